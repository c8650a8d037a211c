/*
 * Turns a flag's artwork into the model the rest of the compiler works with. Pixels are snapped to
 * pool colours, rare colours are merged, and the resulting grid is split into regions; anchors,
 * neighbours, excluded colours, the visible palette and the lost region are then derived from that
 * split. Each step reads what earlier ones left in the model, so their order matters. Problems are
 * collected in the model's errors, and analysis goes on where it still can. A layout, when given,
 * fixes the number and order of the regions, so that flags sharing a template number them alike.
 */
#include "tools/flagc/FlagAnalyzer.h"

#include "tools/flagc/FlagDesigner.h"
#include "tools/flagc/SvgRasterizer.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <unordered_map>

namespace flagc
{
namespace
{
// Stops at the first unknown name, but indices found before it stay in the output. The recorded
// error is what tells the caller's user about it.
bool ResolveNames(const std::vector<std::string>& names, const ColorLibrary& library, std::vector<int>& out,
                  std::vector<std::string>& errors)
{
    for (const auto& name : names)
    {
        const int index = library.Find(name);
        if (index < 0)
        {
            errors.push_back("the override names the unknown pool colour \"" + name + "\"");
            return false;
        }
        out.push_back(index);
    }
    return true;
}

// Gives each pixel a pool index, or -1 where the flag is transparent. An override for an exact
// source colour wins over the nearest pool colour. The work is done once per distinct colour,
// since a CIEDE2000 search of the pool for every pixel would be slow.
ColorGrid Snap(const Image& image, const FlagOverrides& overrides, const ColorLibrary& library, FlagModel& model)
{
    std::unordered_map<std::uint32_t, int> forced;
    for (const auto& [hex, name] : overrides.snap)
    {
        const auto color = ParseHexColor(hex);
        const int index = library.Find(name);
        // A bad entry is reported and skipped, and the remaining overrides still apply.
        if (!color || index < 0)
        {
            model.errors.push_back("cannot snap \"" + hex + "\" to \"" + name + "\"");
            continue;
        }
        // Alpha is set to 255 to match the solid colours looked up below; with another alpha the
        // key would not be found.
        forced[Rgba{color->r, color->g, color->b, 255}.Key()] = index;
    }
    ColorGrid grid;
    grid.width = image.Width();
    grid.height = image.Height();
    grid.colors.assign(image.Pixels().size(), -1);
    std::unordered_map<std::uint32_t, int> cache;
    std::map<std::uint32_t, int> areas;
    int opaque = 0;
    for (std::size_t p = 0; p < image.Pixels().size(); ++p)
    {
        const Rgba pixel = image.Pixels()[p];
        // Alpha 127 leaves the pixel empty, while 128 makes it fully solid. Edge pixels are thus
        // either in the flag or out of it, never half.
        if (pixel.a < 128)
        {
            continue;
        }
        const Rgba solid{pixel.r, pixel.g, pixel.b, 255};
        auto it = cache.find(solid.Key());
        if (it == cache.end())
        {
            const auto f = forced.find(solid.Key());
            it = cache.emplace(solid.Key(), f != forced.end() ? f->second : library.Nearest(solid)).first;
        }
        grid.colors[p] = it->second;
        ++areas[solid.Key()];
        ++opaque;
    }
    for (const auto& [key, area] : areas)
    {
        // Source colours under 0.3% of the opaque pixels, such as blends along smooth edges, do
        // not count towards the worst snap. With 1000 opaque pixels, 2 are skipped (2000 < 3000)
        // and 3 count.
        if (area * 1000 < opaque * 3)
        {
            continue;
        }
        // Unpacks the key with red in the top byte, then green, then blue, so it depends on the
        // layout that Rgba::Key uses.
        const Rgba color{std::uint8_t(key >> 24), std::uint8_t(key >> 16), std::uint8_t(key >> 8), 255};
        model.worstSnap = std::max(model.worstSnap, ColorDistance(color, library[cache[key]].color));
    }
    return grid;
}

// Keeps at most maxColors colours, none of them below minShare of the flag: a colour that goes
// is drawn in the nearest colour that stays, the rarest going first.
void ReduceColors(ColorGrid& grid, const ColorLibrary& library, int maxColors, double minShare)
{
    std::vector<int> area(std::size_t(library.Size()), 0);
    int total = 0;
    for (const int c : grid.colors)
    {
        if (c >= 0)
        {
            ++area[std::size_t(c)];
            ++total;
        }
    }
    // Maps each pool index to the colour that now stands for it, at first itself. Pixels are
    // rewritten only once, after all merges are settled.
    std::vector<int> into(std::size_t(library.Size()));
    std::iota(into.begin(), into.end(), 0);
    for (;;)
    {
        int kept = 0;
        int rarest = -1;
        for (int c = 0; c < library.Size(); ++c)
        {
            if (area[std::size_t(c)] == 0)
            {
                continue;
            }
            ++kept;
            // With equal areas the lowest pool index goes first, which keeps the result
            // repeatable.
            if (rarest < 0 || area[std::size_t(c)] < area[std::size_t(rarest)])
            {
                rarest = c;
            }
        }
        // Both limits must hold before merging stops, though the last colour always stays. With a
        // minimum share of 0.01 and 10000 pixels, a colour of 80 goes even if the count is within
        // the limit. The first test also covers a fully transparent grid, where rarest is -1 and
        // must not be used as an index.
        if (kept <= 1 || (kept <= maxColors && area[std::size_t(rarest)] >= minShare * total))
        {
            break;
        }
        // At least two colours are left at this point, so a nearest one is always found.
        int nearest = -1;
        for (int c = 0; c < library.Size(); ++c)
        {
            if (c != rarest && area[std::size_t(c)] > 0 &&
                (nearest < 0 || library.Distance(rarest, c) < library.Distance(rarest, nearest)))
            {
                nearest = c;
            }
        }
        // The survivor takes over the area, so later rounds judge it by its new size and may keep
        // it for that reason.
        area[std::size_t(nearest)] += area[std::size_t(rarest)];
        area[std::size_t(rarest)] = 0;
        // Redirects everything that had already been merged into the rarest colour as well. If 5
        // went to 3 and 3 now goes to 1, both end at 1, and a single lookup per pixel is enough at
        // the end.
        for (auto& target : into)
        {
            if (target == rarest)
            {
                target = nearest;
            }
        }
    }
    for (auto& c : grid.colors)
    {
        if (c >= 0)
        {
            c = into[std::size_t(c)];
        }
    }
}

// Counts touching pixel pairs between regions in an n by n table, then lists for each region those
// it really borders. Pixels outside any region take no part.
std::vector<std::vector<int>> Neighbours(const RegionMap& map)
{
    const std::size_t n = map.regions.size();
    std::vector<int> contacts(n * n, 0);
    for (int y = 0; y < map.height; ++y)
    {
        for (int x = 0; x < map.width; ++x)
        {
            const int here = map.region[map.Index(x, y)];
            if (here < 0)
            {
                continue;
            }
            // Looking only right and down visits each pair once. Both directions are counted, so
            // the table is symmetric and neighbourhood is always mutual.
            if (x + 1 < map.width)
            {
                const int right = map.region[map.Index(x + 1, y)];
                if (right >= 0 && right != here)
                {
                    ++contacts[std::size_t(here) * n + right];
                    ++contacts[std::size_t(right) * n + here];
                }
            }
            if (y + 1 < map.height)
            {
                const int below = map.region[map.Index(x, y + 1)];
                if (below >= 0 && below != here)
                {
                    ++contacts[std::size_t(here) * n + below];
                    ++contacts[std::size_t(below) * n + here];
                }
            }
        }
    }
    // A few pixels of contact (diagonal corners of a saltire) do not make neighbours.
    std::vector<std::vector<int>> neighbours(n);
    // Three touching pairs are ignored and four are enough. Each list comes out in ascending
    // region order.
    for (std::size_t a = 0; a < n; ++a)
    {
        for (std::size_t b = 0; b < n; ++b)
        {
            if (a != b && contacts[a * n + b] >= 4)
            {
                neighbours[a].push_back(int(b));
            }
        }
    }
    return neighbours;
}

// The flag's own shares win over the catalogue's rules where they are set. Fragment and region
// limits come from the rules alone, so no flag can change them here.
SplitOptions OptionsFor(const FlagEntry& entry, const FlagCatalog& catalog, const ColorLibrary& library,
                        FlagModel& model)
{
    const FlagRules& rules = catalog.rules;
    const FlagOverrides& o = entry.overrides;
    SplitOptions options;
    options.detailColorShare = o.detailColorShare.value_or(rules.detailColorShare);
    options.smallPartShare = o.smallPartShare.value_or(rules.smallPartShare);
    options.groupShare = o.groupShare.value_or(rules.groupShare);
    options.emblemBorderShare = o.emblemBorderShare.value_or(rules.emblemBorderShare);
    options.fragmentRatio = rules.fragmentRatio;
    options.fragmentShare = rules.fragmentShare;
    options.maxRegions = rules.maxRegions;
    options.maxRegionsPerColor = rules.maxRegionsPerColor;
    for (const auto& box : o.emblemBoxes)
    {
        options.emblemBoxes.push_back(ShareBox{box[0], box[1], box[2], box[3]});
    }
    // The results are not checked: an unknown name leaves an error in the model, and the split
    // still runs with the names that were found.
    ResolveNames(o.detailColors, library, options.detailColors, model.errors);
    ResolveNames(o.regionColors, library, options.regionColors, model.errors);
    ResolveNames(o.wholeColors, library, options.wholeColors, model.errors);
    return options;
}
}

// Renders at the catalogue's size and hands the picture to AnalyzeImage. If rendering fails, the
// model still carries name, index and size beside the error, which lets the contact sheet draw a
// placeholder of the right size.
FlagModel FlagAnalyzer::Analyze(const FlagEntry& entry, const std::string& artworkPath, const FlagCatalog& catalog,
                                const ColorLibrary& library, const std::optional<LayoutShape>& layout)
{
    std::string error;
    const auto image = SvgRasterizer::RenderFile(artworkPath, catalog.width, catalog.height, error);
    if (!image)
    {
        FlagModel model;
        model.name = entry.name;
        model.index = entry.index;
        model.width = catalog.width;
        model.height = catalog.height;
        model.errors.push_back(error);
        return model;
    }
    return AnalyzeImage(entry, *image, catalog, library, layout);
}

// Separate from rendering, so it also works on a picture that is already in memory; the model's
// size comes from that picture and not from the catalogue.
FlagModel FlagAnalyzer::AnalyzeImage(const FlagEntry& entry, const Image& image, const FlagCatalog& catalog,
                                     const ColorLibrary& library, const std::optional<LayoutShape>& layout)
{
    FlagModel model;
    model.name = entry.name;
    model.index = entry.index;
    model.width = image.Width();
    model.height = image.Height();
    model.layoutTemplate = layout ? layout->templateName : catalog.TemplateOf(entry.name);
    model.grid = Snap(image, entry.overrides, library, model);
    // Must come before the split, because regions are formed from the colours in this grid.
    ReduceColors(model.grid, library, entry.overrides.maxColors.value_or(catalog.rules.maxColors),
                 catalog.rules.minColorShare);

    SplitOptions options = OptionsFor(entry, catalog, library, model);
    if (layout)
    {
        // A member of a template has to end up with as many regions as the template, so the
        // splitter is asked for exactly that number.
        options.exactRegions = int(layout->shares.size());
    }
    model.map = RegionSplitter::Split(model.grid, options);
    model.notes = model.map.notes;
    // A reference and not a copy, so the reordering of model.map further down is seen through it.
    const RegionMap& map = model.map;
    if (map.regions.empty())
    {
        // Everything below needs at least one region, so the model is returned without anchors,
        // palette or lost region.
        model.errors.push_back("no region");
        return model;
    }

    const double canvasArea = double(map.width) * map.height;
    // At least 1, to keep the shares from dividing by zero, and a double, so that the integer
    // areas are not divided as integers.
    const double flagArea = std::max(1, map.flagArea);
    for (const auto& split : map.regions)
    {
        RegionModel region;
        region.color = split.color;
        // The two shares have different bases. With 5000 pixels on a canvas of 20000 and a flag
        // area of 10000, they are 0.25 and 0.5.
        region.canvasShare = split.area / canvasArea;
        region.flagShare = split.area / flagArea;
        region.partCount = split.partCount;
        region.centreX = split.centreX;
        region.centreY = split.centreY;
        model.regions.push_back(region);
    }
    if (layout)
    {
        if (model.regions.size() == layout->shares.size())
        {
            // The map and the region models are put in the same order, since region numbers in the
            // map are used as indices into the models from here on.
            const std::vector<int> order = MatchLayout(model, *layout);
            RegionSplitter::Reorder(model.map, order);
            std::vector<RegionModel> reordered;
            for (const int i : order)
            {
                reordered.push_back(model.regions[std::size_t(i)]);
            }
            model.regions = std::move(reordered);
        }
        else
        {
            model.errors.push_back("has " + std::to_string(model.regions.size()) + " regions where its template " +
                                   layout->templateName + " has " + std::to_string(layout->shares.size()));
        }
    }

    // Anchors go on the region's own visible colour, not under a detail.
    std::vector<std::uint8_t> mask(map.region.size());
    for (std::size_t r = 0; r < model.regions.size(); ++r)
    {
        bool any = false;
        for (std::size_t p = 0; p < mask.size(); ++p)
        {
            mask[p] = map.region[p] == int(r) && !map.detail[p];
            any = any || mask[p];
        }
        // A region covered entirely by detail has no visible pixel of its own. Its full area is
        // used instead, so that the anchor search does not get an empty mask.
        if (!any)
        {
            for (std::size_t p = 0; p < mask.size(); ++p)
            {
                mask[p] = map.region[p] == int(r);
            }
        }
        model.regions[r].anchor = AnchorFinder::Find(mask, map.width, map.height);
    }
    const auto neighbours = Neighbours(map);
    // Facts are gathered for all regions first, because the excluded colours of one region are
    // worked out from the whole list.
    std::vector<RegionFacts> facts;
    for (std::size_t r = 0; r < model.regions.size(); ++r)
    {
        model.regions[r].neighbours = neighbours[r];
        facts.push_back(RegionFacts{model.regions[r].color, model.regions[r].flagShare, model.regions[r].anchor.radius,
                                    neighbours[r]});
    }
    for (std::size_t r = 0; r < model.regions.size(); ++r)
    {
        model.regions[r].excludedColors =
            FlagDesigner::ExcludedColors(facts, int(r), library, catalog.rules.excludedDistance);
    }

    std::vector<int> areaOfColor(std::size_t(library.Size()), 0);
    std::vector<int> detailAreaOfColor(std::size_t(library.Size()), 0);
    for (std::size_t p = 0; p < map.region.size(); ++p)
    {
        const int color = model.grid.colors[p];
        if (color < 0)
        {
            continue;
        }
        // Counts what the eye sees: detail pixels keep their own colour, while others show the
        // colour of their region, even if the grid holds another. A coloured pixel that is not
        // detail must therefore belong to a region, as its number is used as an index.
        const int shown = map.detail[p] ? color : model.regions[std::size_t(map.region[p])].color;
        ++areaOfColor[std::size_t(shown)];
        detailAreaOfColor[std::size_t(color)] += map.detail[p] ? 1 : 0;
    }
    std::vector<int> colors(std::size_t(library.Size()));
    std::iota(colors.begin(), colors.end(), 0);
    // The largest area comes first. The sort is stable and starts in pool order, so equal areas
    // stay in ascending pool index and the output is repeatable.
    std::stable_sort(colors.begin(), colors.end(),
                     [&](int a, int b) { return areaOfColor[std::size_t(a)] > areaOfColor[std::size_t(b)]; });
    for (const int c : colors)
    {
        if (areaOfColor[std::size_t(c)] > 0)
        {
            model.trueColors.push_back(c);
            model.trueColorAreas.push_back(areaOfColor[std::size_t(c)]);
        }
        // Detail colours follow the same order, by their total visible area and not by the area of
        // their detail alone.
        if (detailAreaOfColor[std::size_t(c)] > 0)
        {
            model.detailColors.push_back(c);
        }
    }
    std::vector<int> regionColors;
    for (const auto& r : model.regions)
    {
        regionColors.push_back(r.color);
    }
    // Needs the finished list of true colours, so it has to follow the loop above.
    model.exceptions =
        FlagDesigner::ColorExceptions(regionColors, model.trueColors, library, catalog.rules.exceptionDistance);
    model.detailShare = map.detailArea / flagArea;

    if (entry.overrides.lostRegion)
    {
        // The override counts regions in their final order, after any matching to a layout. A
        // number out of range is reported and replaced by 0, which is valid because there is at
        // least one region.
        model.lostRegion = *entry.overrides.lostRegion;
        if (model.lostRegion < 0 || model.lostRegion >= int(model.regions.size()))
        {
            model.errors.push_back("the lost region override is not a region");
            model.lostRegion = 0;
        }
    }
    else
    {
        model.lostRegion = FlagDesigner::ChooseLostRegion(facts, library);
    }
    return model;
}

// Stores positions as fractions of the picture, so flags can be compared whatever their pixel
// size: a centre at 100 of 400 becomes 0.25. The order of the regions here becomes the slot order
// that members are matched to.
LayoutShape FlagAnalyzer::ShapeOf(const FlagModel& model)
{
    LayoutShape shape;
    shape.templateName = model.name;
    for (const auto& r : model.regions)
    {
        shape.centreX.push_back(r.centreX / model.width);
        shape.centreY.push_back(r.centreY / model.height);
        shape.shares.push_back(r.canvasShare);
    }
    return shape;
}

// Finds which region of the member belongs in each slot of the template by trying every order and
// keeping the cheapest; entry i of the result is the region for slot i. The shape needs a slot for
// each region, which AnalyzeImage checks first. The work grows as a factorial, 720 orders for 6
// regions but 3628800 for 10, so the region limit must stay small.
std::vector<int> FlagAnalyzer::MatchLayout(const FlagModel& member, const LayoutShape& shape)
{
    std::vector<int> order(member.regions.size());
    // Starting in ascending order is required: next_permutation only goes forward and stops after
    // the last order, so another start would miss some.
    std::iota(order.begin(), order.end(), 0);
    std::vector<int> best = order;
    double bestCost = 1e300;
    do
    {
        double cost = 0;
        // Gives up on an order once its partial cost reaches the best one, as the terms are
        // squares and can only add to it.
        for (std::size_t slot = 0; slot < order.size() && cost < bestCost; ++slot)
        {
            const auto& r = member.regions[std::size_t(order[slot])];
            const double dx = r.centreX / member.width - shape.centreX[slot];
            const double dy = r.centreY / member.height - shape.centreY[slot];
            const double ds = r.canvasShare - shape.shares[slot];
            // Position weighs more than size: being off by 0.2 in x costs 0.04, the same
            // difference in area only 0.02.
            cost += dx * dx + dy * dy + 0.5 * ds * ds;
        }
        // On a tie the earlier order stays, so regions keep their original numbering where the
        // layout does not decide.
        if (cost < bestCost)
        {
            bestCost = cost;
            best = order;
        }
    } while (std::next_permutation(order.begin(), order.end()));
    return best;
}
}
