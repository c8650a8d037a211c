/*
 * Builds a flag's node tree from its compiled data: a root with Flag and Animator, a frame, a
 * group of region nodes and an optional detail picture. Build asks a cache for the loaded flag; on
 * a miss the cache reads the data, decodes the pictures on several threads, crops them and merges
 * the masks into one region map. Pictures and map are shared between flags of the same name, while
 * nodes, tints and colliders belong to one flag. The region's index ties it together: masks,
 * colliders, the lost region and the wrong colourings all count regions in the data's order.
 */
#include "game/stage/FlagTemplateBuilder.h"

#include "engine/anim/Animator.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/physics/MaskCollider.h"
#include "engine/physics/RegionIndexMap.h"
#include "engine/ui/UiImage.h"
#include "game/data/EnumNames.h"
#include "game/data/GameEnumerations.h"
#include "game/stage/Flag.h"
#include "game/stage/FlagTemplateData.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace pq
{
namespace
{
constexpr Color frameColor = Color::White();
// Threads beside the caller's that decode a flag's pictures.
constexpr size_t maxDecodeThreads = 5;
constexpr float frameBorder = 12;

// The frame is a ring around the flag, clear inside: a light outer band that sets every flag,
// sky blue included, apart from the stage's blue, and a dark inner line that sets white fields
// apart from the band. Views that show avatars tint it and draw it over the regions. Made once
// at half the flag's size, so its ring is `frameBorder` wide.
std::shared_ptr<const Image> FrameSprite()
{
    static const std::shared_ptr<const Image> sprite = [] {
        const int ring = static_cast<int>(frameBorder / 2);
        const int innerLine = 2;
        // The frame's node in Build is twice this size on both axes, so the two sizes have to
        // change together or the ring is stretched unevenly.
        const int w = static_cast<int>(FlagTemplateBuilder::flagSize.x / 2) + 2 * ring;
        const int h = static_cast<int>(FlagTemplateBuilder::flagSize.y / 2) + 2 * ring;
        std::vector<uint8_t> pixels(static_cast<size_t>(w * h) * 4, 0);
        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                // Distance to the nearest edge, 0 on the outermost pixels. With a ring of 6 and an
                // inner line of 2, distances 0 to 3 are light, 4 and 5 are dark, and from 6 on the
                // pixel keeps its initial transparent zeros.
                const int fromEdge = std::min(std::min(x, y), std::min(w - 1 - x, h - 1 - y));
                if (fromEdge < ring)
                {
                    const uint8_t shade = fromEdge >= ring - innerLine ? 60 : 245;
                    uint8_t* p = &pixels[static_cast<size_t>(y * w + x) * 4];
                    p[0] = p[1] = p[2] = shade;
                    p[3] = 255;
                }
            }
        }
        return std::make_shared<const Image>(w, h, std::move(pixels), "FlagFrame");
    }();
    return sprite;
}

// A region's mask cut to the bounds of its visible pixels, and where those bounds lie on the
// flag's canvas, in its pixels.
struct CroppedMask
{
    std::shared_ptr<Image> image;
    Rect bounds;
};

// The bounds of a mask's visible pixels; the whole mask when it has none.
Rect VisibleBounds(const Image& mask)
{
    const int w = mask.Width();
    const int h = mask.Height();
    const std::vector<uint8_t>& pixels = mask.Pixels();
    // The bounds start inside out, so the first visible pixel sets all four, and an x1 still at -1
    // after the scan means that none was found.
    int x0 = w;
    int y0 = h;
    int x1 = -1;
    int y1 = -1;
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            // The fourth byte of a pixel is its alpha. Anything above zero counts, so soft edges
            // stay inside the cut.
            if (pixels[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 + 3] != 0)
            {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0)
    {
        // An empty rectangle would give an image of no size and make Build divide by zero when it
        // places the anchor.
        return {0, 0, static_cast<float>(w), static_cast<float>(h)};
    }
    // The last column and row belong to the bounds, hence the + 1: columns 3 to 7 are 5 wide.
    return {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + 1), static_cast<float>(y1 - y0 + 1)};
}

// Copies one row at a time, four bytes per pixel. In a mask 10 wide with bounds starting at x 3, y
// 2, the first row begins at pixel 2 * 10 + 3 = 23, byte 92. The bounds must be whole numbers
// inside the mask, as VisibleBounds returns them.
std::vector<uint8_t> CropPixels(const Image& mask, Rect bounds)
{
    const auto x0 = static_cast<size_t>(bounds.x);
    const auto y0 = static_cast<size_t>(bounds.y);
    const auto cw = static_cast<size_t>(bounds.w);
    const auto ch = static_cast<size_t>(bounds.h);
    const auto w = static_cast<size_t>(mask.Width());
    const std::vector<uint8_t>& pixels = mask.Pixels();
    std::vector<uint8_t> cropped(cw * ch * 4);
    for (size_t y = 0; y < ch; ++y)
    {
        const auto from = pixels.begin() + static_cast<std::ptrdiff_t>(((y0 + y) * w + x0) * 4);
        std::copy(from, from + static_cast<std::ptrdiff_t>(cw * 4), cropped.begin() + static_cast<std::ptrdiff_t>(y * cw * 4));
    }
    return cropped;
}

// Most regions cover a small part of the flag: kept whole, each would cost the full canvas.
CroppedMask CropToVisible(const Image& mask)
{
    const Rect bounds = VisibleBounds(mask);
    return {std::make_shared<Image>(static_cast<int>(bounds.w), static_cast<int>(bounds.h), CropPixels(mask, bounds), mask.Name()), bounds};
}

// The region map covers the regions' bounds together, not the whole canvas.
Rect UnionOf(const std::vector<CroppedMask>& masks)
{
    if (masks.empty())
    {
        return {};
    }
    float x0 = masks[0].bounds.x;
    float y0 = masks[0].bounds.y;
    float x1 = x0 + masks[0].bounds.w;
    float y1 = y0 + masks[0].bounds.h;
    for (const CroppedMask& mask : masks)
    {
        // Works on far edges, not sizes: bounds (10, 0, 20, 5) and (25, 3, 10, 10) reach to 35 and
        // 13, which gives (10, 0, 25, 13).
        x0 = std::min(x0, mask.bounds.x);
        y0 = std::min(y0, mask.bounds.y);
        x1 = std::max(x1, mask.bounds.x + mask.bounds.w);
        y1 = std::max(y1, mask.bounds.y + mask.bounds.h);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// A compiled flag read once, with its decoded images.
struct LoadedFlag
{
    // Empty when loading failed, and `error` then holds the reason. Build decides by this field
    // alone.
    std::optional<FlagTemplateData> data;
    std::string error;
    // One per region, in the order of the data's regions; empty after a failure.
    std::vector<CroppedMask> masks;
    // Which regions cover each pixel of `mapBounds` on the canvas: touches read it, not the masks.
    std::shared_ptr<const RegionIndexMap> regionMap;
    // In canvas pixels. Subtracting its origin from a mask's bounds gives the mask's place in the
    // map.
    Rect mapBounds;
    // Empty when the data names no detail or its picture cannot be loaded; the flag is then built
    // without one.
    std::optional<CroppedMask> detail;
};

// The last few compiled flags of a device. Full-canvas masks are large, so they are decoded here
// rather than kept by the device's resources for the whole run.
class FlagTemplateCache
{
public:
    // A hit moves the name to the recent end of `order`; a miss loads it, appends it and drops
    // names from the old end. Failed loads are kept too, so a broken flag is not read again while
    // it stays cached. A caller's shared pointer keeps its flag alive after eviction.
    std::shared_ptr<const LoadedFlag> Get(Resources& resources, const std::string& name)
    {
        if (auto it = loaded.find(name); it != loaded.end())
        {
            Touch(name);
            return it->second;
        }
        auto flag = Load(resources, name);
        loaded[name] = flag;
        order.push_back(name);
        while (order.size() > FlagTemplateBuilder::cachedFlags)
        {
            loaded.erase(order.front());
            order.pop_front();
        }
        return flag;
    }

private:
    // The name must already be in `order`, because erasing the end iterator is undefined. Get
    // ensures this by adding to and removing from both containers together.
    void Touch(const std::string& name)
    {
        order.erase(std::find(order.begin(), order.end(), name));
        order.push_back(name);
    }

    // Decoded here, not kept by the resources: only the cropped masks stay. Decoding is most of a
    // new flag's cost, so the files decode side by side, shared by a few threads and this one.
    // Images added in memory (tests, generated content) come from the resources, or none, logged.
    static std::vector<std::shared_ptr<const Image>> LoadImages(Resources& resources, const std::vector<std::string>& paths)
    {
        // Slot i belongs to paths[i] throughout. `decoding` lists the slots that have a file, so
        // each thread writes to a different element and no lock is needed.
        std::vector<std::shared_ptr<const Image>> images(paths.size());
        std::vector<std::string> files(paths.size());
        std::vector<size_t> decoding;
        for (size_t i = 0; i < paths.size(); ++i)
        {
            if (auto file = resources.Resolve(paths[i], {".png"}))
            {
                files[i] = file->string();
                decoding.push_back(i);
            }
            else
            {
                // The resources are used only in this loop, on the calling thread and before any
                // helper starts.
                images[i] = resources.LoadImage(paths[i]);
            }
        }
        // The process's first picture decodes alone: the decoder sets itself up on first use.
        static std::atomic<bool> decoderReady = false;
        // Position in `decoding` where the shared work begins: 1 once the first picture has been
        // decoded here, otherwise 0.
        size_t first = 0;
        if (!decoderReady && !decoding.empty())
        {
            images[decoding[0]] = Image::LoadPng(files[decoding[0]]);
            decoderReady = true;
            first = 1;
        }
        // The shared work counter. Each next++ hands out an index once, so no picture is decoded
        // twice and a thread that finishes early takes another.
        std::atomic<size_t> next = first;
        const auto decodeRest = [&] {
            for (size_t n = next++; n < decoding.size(); n = next++)
            {
                images[decoding[n]] = Image::LoadPng(files[decoding[n]]);
            }
        };
        const size_t left = decoding.size() - first;
        // The calling thread decodes too, so helpers number at most one less than the pictures
        // left and one less than the hardware threads. Nine pictures on 8 hardware threads give
        // min(8, 5, 7) = 5 helpers; a single picture gives none. hardware_concurrency may return
        // 0, which is raised to 1 so the unsigned subtraction cannot wrap.
        const size_t helpers = std::min<size_t>({left > 1 ? left - 1 : 0, maxDecodeThreads,
            std::max(1u, std::thread::hardware_concurrency()) - 1});
        std::vector<std::thread> threads;
        for (size_t t = 0; t < helpers; ++t)
        {
            threads.emplace_back(decodeRest);
        }
        decodeRest();
        // The helpers use this function's locals by reference, so they must end before it returns.
        // The joins also make their results visible to this thread.
        for (std::thread& thread : threads)
        {
            thread.join();
        }
        // Reported after the joins, from one thread and in path order. The slot stays null, and
        // Load decides what that means.
        for (size_t i : decoding)
        {
            if (!images[i])
            {
                Log::Error("Image \"", files[i], "\" cannot be decoded");
            }
        }
        return images;
    }

    // LoadImages passes the extension to Resolve separately, so it is removed here: "a.png"
    // becomes "a", and a name without it is unchanged.
    static std::string Stem(const std::string& file)
    {
        return file.ends_with(".png") ? file.substr(0, file.size() - 4) : file;
    }

    // Never returns null: a failure is an object without data. The steps depend on each other,
    // from text to data, pictures, cropped masks, region map and last the detail.
    static std::shared_ptr<const LoadedFlag> Load(Resources& resources, const std::string& name)
    {
        auto flag = std::make_shared<LoadedFlag>();
        const std::string folder = std::string(FlagTemplateBuilder::family) + name + "/";
        std::optional<std::string> text = resources.LoadText(folder + "flag");
        if (!text)
        {
            flag->error = "its flag data is missing";
            return flag;
        }
        flag->data = FlagTemplateData::Read(*text, name, flag->error);
        if (!flag->data)
        {
            return flag;
        }
        std::vector<std::string> paths;
        for (const FlagRegionData& region : flag->data->regions)
        {
            paths.push_back(folder + Stem(region.mask));
        }
        if (!flag->data->detail.empty())
        {
            // Added after the regions, so images[r] is region r's mask and the detail is the last
            // picture.
            paths.push_back(folder + Stem(flag->data->detail));
        }
        const std::vector<std::shared_ptr<const Image>> images = LoadImages(resources, paths);
        for (size_t r = 0; r < flag->data->regions.size(); ++r)
        {
            const FlagRegionData& region = flag->data->regions[r];
            const std::shared_ptr<const Image>& mask = images[r];
            // All masks must have the data's canvas size, since bounds measured in mask pixels are
            // later scaled by that canvas; another size would misplace the region.
            if (!mask || mask->Width() != flag->data->width || mask->Height() != flag->data->height)
            {
                flag->error = "the mask of " + region.name + " is " +
                              (mask ? std::to_string(mask->Width()) + " x " + std::to_string(mask->Height()) + ", not the canvas's " +
                                          std::to_string(flag->data->width) + " x " + std::to_string(flag->data->height)
                                    : std::string("missing"));
                // One bad mask rejects the whole flag. The masks already cut are dropped with the
                // data, so no partial list remains.
                flag->data.reset();
                flag->masks.clear();
                return flag;
            }
            flag->masks.push_back(CropToVisible(*mask));
            // Touches read the region map instead of the mask, so the pixels are needed only for
            // building that map, just below, and for drawing.
            flag->masks.back().image->ReleasePixelsPackedOnceDrawn();
        }
        if (!BuildRegionMap(*flag))
        {
            return flag;
        }
        if (!flag->data->detail.empty())
        {
            const std::shared_ptr<const Image>& detail = images.back();
            if (detail)
            {
                flag->detail = CropToVisible(*detail);
                flag->detail->image->ReleasePixelsPackedOnceDrawn();
            }
        }
        return flag;
    }

    // Needs every mask cropped first, as it reads their bounds and pixels. On failure it clears
    // data and masks the way Load does, so Load can return the flag at once.
    static bool BuildRegionMap(LoadedFlag& flag)
    {
        if (flag.masks.size() > static_cast<size_t>(RegionIndexMap::maxRegions))
        {
            flag.error = "it has " + std::to_string(flag.masks.size()) + " regions, more than " +
                         std::to_string(RegionIndexMap::maxRegions);
            flag.data.reset();
            flag.masks.clear();
            return false;
        }
        flag.mapBounds = UnionOf(flag.masks);
        auto map = std::make_shared<RegionIndexMap>(static_cast<int>(flag.mapBounds.w), static_cast<int>(flag.mapBounds.h));
        for (size_t i = 0; i < flag.masks.size(); ++i)
        {
            const CroppedMask& mask = flag.masks[i];
            // The index given here is the number the region's collider carries in Build. A mask at
            // x 40 in a map starting at x 10 is added at 30. The crop kept every pixel with some
            // alpha, while the map is given the collider's own threshold.
            map->Add(static_cast<int>(i), *mask.image, static_cast<int>(mask.bounds.x - flag.mapBounds.x),
                static_cast<int>(mask.bounds.y - flag.mapBounds.y), MaskCollider::defaultAlphaThreshold);
        }
        flag.regionMap = std::move(map);
        return true;
    }

    std::map<std::string, std::shared_ptr<const LoadedFlag>, std::less<>> loaded;
    // Holds the same names as `loaded`, from the least to the most recently used.
    std::deque<std::string> order;
};

// Both anchors sit on the parent's centre, so sizeDelta is the node's full size and not an
// addition to the parent's.
void SetFlagRect(Node& node, Vec2 size)
{
    node.rect.anchorMin = {0.5f, 0.5f};
    node.rect.anchorMax = {0.5f, 0.5f};
    node.rect.pivot = {0.5f, 0.5f};
    node.rect.anchoredPosition = {0, 0};
    node.rect.sizeDelta = size;
}

// The node covers a cut image's bounds on the flag's canvas, so the image lands where it was.
void PlaceOnFlag(Node& node, Rect bounds, Vec2 canvas)
{
    // Flag units per canvas pixel, taken per axis because the canvas may have other proportions
    // than flagSize.
    const Vec2 unit{FlagTemplateBuilder::flagSize.x / canvas.x, FlagTemplateBuilder::flagSize.y / canvas.y};
    SetFlagRect(node, {bounds.w * unit.x, bounds.h * unit.y});
    // Set after SetFlagRect, which zeroes the position. It is the distance between the centres of
    // bounds and canvas: on a canvas 600 wide at one unit per pixel, bounds at x 100 and 200 wide
    // have their centre at 200, so the node moves by -100.
    node.rect.anchoredPosition = {(bounds.x + bounds.w / 2 - canvas.x / 2) * unit.x, (bounds.y + bounds.h / 2 - canvas.y / 2) * unit.y};
}

// The sprite may be shared with other flags, but the tint is the node's own, so recolouring one
// flag leaves the others as they are.
UiImage* AddImage(Node& node, std::shared_ptr<const Image> sprite, Color color)
{
    auto* image = node.AddComponent<UiImage>();
    image->sprite = std::move(sprite);
    image->color = color;
    // Regions take touches through their colliders; as pointer targets they would swallow the
    // clicks of the buttons that hold answer flags.
    image->raycastTarget = false;
    return image;
}

// Key times are fractions of the clip's duration. Hide and Succes end fully transparent and last
// 0.3 and 0.7 seconds, less than Flag::exitDelay, so they can finish before the flag is
// deactivated or destroyed. Keep them shorter than that delay.
void AddClips(Animator& animator)
{
    AnimationClip hide;
    hide.duration = 0.3f;
    hide.tracks = {AnimationTrack::Fade(1, 0), AnimationTrack::Scale({1, 1}, {0.85f, 0.85f})};
    animator.AddClip("Hide", hide);

    AnimationClip succes;
    succes.duration = 0.7f;
    AnimationTrack grow{AnimatedProperty::Scale, {{0, {1, 1}}, {0.35f, {1.12f, 1.12f}}, {1, {0.9f, 0.9f}}}, Easing::OutQuad};
    // Stays opaque for the first 0.6 of the clip, about 0.42 seconds, so the growth is seen before
    // the flag fades.
    AnimationTrack fade{AnimatedProperty::Fade, {{0, {1, 0}}, {0.6f, {1, 0}}, {1, {0, 0}}}, Easing::Linear};
    succes.tracks = {grow, fade};
    animator.AddClip("Succes", succes);

    // Touch and Shake return to their starting values, so the flag looks unchanged once they end.
    AnimationClip touch;
    touch.duration = 0.25f;
    touch.tracks = {AnimationTrack{AnimatedProperty::Scale, {{0, {1, 1}}, {0.5f, {1.05f, 1.05f}}, {1, {1, 1}}}, Easing::OutQuad}};
    animator.AddClip("Touch", touch);

    AnimationClip shake;
    shake.duration = 0.4f;
    shake.tracks = {AnimationTrack{AnimatedProperty::Offset,
        {{0, {0, 0}}, {0.15f, {-18, 0}}, {0.35f, {18, 0}}, {0.55f, {-12, 0}}, {0.75f, {12, 0}}, {1, {0, 0}}}, Easing::Linear}};
    animator.AddClip("Shake", shake);
}
}

// The Flag, its clips, the frame and the group are made before anything can fail, so both early
// returns leave a usable flag that merely has no regions.
void FlagTemplateBuilder::Build(Node& root, std::string_view templateName)
{
    Device& device = root.GetDevice();
    // The prefix is optional: "Flags/Abkhazia" and "Abkhazia" give the same name, which also
    // serves as cache key and folder name.
    const std::string name(templateName.starts_with(family) ? templateName.substr(family.size()) : templateName);
    SetFlagRect(root, flagSize);

    auto* flag = root.AddComponent<Flag>();
    AddClips(*root.AddComponent<Animator>());
    Node* frame = root.CreateChild("FlagFrame_Image");
    SetFlagRect(*frame, {flagSize.x + 2 * frameBorder, flagSize.y + 2 * frameBorder});
    AddImage(*frame, FrameSprite(), frameColor);
    Node* group = root.CreateChild("FlagMapingItems_Group");
    SetFlagRect(*group, flagSize);

    const std::optional<FLAG_TYPE> type = EnumFromName<FLAG_TYPE>(name);
    if (!type)
    {
        // Not a flag of the game: the caller gets a flag without regions rather than nothing.
        flag->flagType = static_cast<FLAG_TYPE>(-1);
        Log::Error("Flag template \"", templateName, "\": \"", name, "\" is no flag type; an empty flag is built");
        return;
    }
    flag->flagType = *type;

    // Held until the build ends, because `data` and `mask` below are references into it.
    std::shared_ptr<const LoadedFlag> loaded = device.Get<FlagTemplateCache>().Get(device.GetResources(), name);
    if (!loaded->data)
    {
        Log::Error("Flag template \"", templateName, "\" cannot be built: ", loaded->error, "; an empty flag is built");
        return;
    }
    const FlagTemplateData& data = *loaded->data;
    const Vec2 canvas{static_cast<float>(data.width), static_cast<float>(data.height)};
    for (size_t i = 0; i < data.regions.size(); ++i)
    {
        const FlagRegionData& regionData = data.regions[i];
        const CroppedMask& mask = loaded->masks[i];
        Node* regionNode = group->CreateChild(regionData.name);
        PlaceOnFlag(*regionNode, mask.bounds, canvas);
        regionNode->tag = "Coloreable";
        UiImage* image = AddImage(*regionNode, mask.image, regionData.color);
        // The regions share one map. `region` picks this collider's entries in it and
        // `regionBounds` says which part of the map its node covers, with the same origin shift as
        // in BuildRegionMap.
        auto* collider = regionNode->AddComponent<MaskCollider>();
        collider->regions = loaded->regionMap;
        collider->region = static_cast<int>(i);
        collider->regionBounds = {mask.bounds.x - loaded->mapBounds.x, mask.bounds.y - loaded->mapBounds.y, mask.bounds.w, mask.bounds.h};

        Node* anchor = regionNode->CreateChild("Anchor");
        // Turns the anchor from a canvas pixel into a fraction of the region's rectangle, with 0.5
        // added to aim at the pixel's centre. Anchor x 30 in bounds starting at 20 and 40 wide
        // gives 10.5 / 40 = 0.2625. The clamp holds an anchor outside the bounds on their edge.
        const Vec2 at{std::clamp((regionData.anchor.x + 0.5f - mask.bounds.x) / mask.bounds.w, 0.0f, 1.0f),
            std::clamp((regionData.anchor.y + 0.5f - mask.bounds.y) / mask.bounds.h, 0.0f, 1.0f)};
        anchor->rect.anchorMin = at;
        anchor->rect.anchorMax = at;
        anchor->rect.sizeDelta = {0, 0};

        ColorMapping mapping;
        mapping.image = image;
        mapping.color = regionData.color;
        mapping.target3d = anchor;
        mapping.excludedColors = regionData.excludedColors;
        // Added for every region in data order, so colorMap[i] is region i; the lost region and
        // the wrong colourings below rely on that.
        flag->colorMap.push_back(std::move(mapping));
    }
    if (loaded->detail)
    {
        // Has no collider and no entry in colorMap, so it takes no touches and is not recoloured
        // as a region. White leaves its own colours unchanged.
        Node* detail = root.CreateChild("FlagDetail_Image");
        PlaceOnFlag(*detail, loaded->detail->bounds, canvas);
        AddImage(*detail, loaded->detail->image, Color::White());
    }

    flag->colorsExceptions = data.colorExceptions;
    // A negative index means the flag has no lost region, and the handle stays empty. Any other
    // index must be below the number of regions.
    if (data.lostRegion >= 0)
    {
        flag->losedColorImage = flag->colorMap[static_cast<size_t>(data.lostRegion)].image;
    }
    for (const auto& coloring : data.wrongColorings)
    {
        FakeMappings fake;
        for (const FlagColoringChange& change : coloring)
        {
            // Lists only the regions that differ: a change of region 2 to red pairs region 2's
            // image with red and says nothing about the rest.
            fake.colorMaps.push_back({flag->colorMap[static_cast<size_t>(change.region)].image, change.color});
        }
        flag->fakeMaps.push_back(std::move(fake));
    }
}
}
