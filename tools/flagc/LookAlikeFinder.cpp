/*
 * Shrinks flag pictures to a common size and compares them pixel by pixel to list pairs that look
 * nearly the same. SmallRender crops and stretches a picture, Find compares the resulting renders
 * two by two, and ToJson replaces indices with names. Renders and names must therefore be in the
 * same order. Comparing needs L*a*b* values, which are worked out once per render because each
 * render meets all the others.
 */
#include "tools/flagc/LookAlikeFinder.h"

#include "tools/flagc/ColorScience.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace flagc
{
namespace
{
// Lowest alpha at which a pixel counts as shown, both for the bounding box and for the comparison.
constexpr std::uint8_t opaque = 128;

// A small render ready for comparing: each pixel's alpha and its colour in L*a*b*.
struct Prepared
{
    std::vector<Rgba> pixels;
    std::vector<Lab> lab;
};

Prepared Prepare(const Image& render)
{
    Prepared prepared{render.Pixels(), {}};
    prepared.lab.reserve(prepared.pixels.size());
    for (const Rgba& p : prepared.pixels)
    {
        prepared.lab.push_back(ToLab(p));
    }
    return prepared;
}

// The cheap tests come first: shown against hidden differs, while two hidden or two identical
// pixels do not. The costly colour formula runs only for what is left.
bool Differ(const Prepared& first, const Prepared& second, std::size_t p)
{
    const Rgba& a = first.pixels[p];
    const Rgba& b = second.pixels[p];
    const bool aShown = a.a >= opaque;
    if (aShown != (b.a >= opaque))
    {
        return true;
    }
    if (!aShown || (a.r == b.r && a.g == b.g && a.b == b.b))
    {
        return false;
    }
    return Ciede2000(first.lab[p], second.lab[p]) > LookAlikeFinder::colorDistance;
}

double DifferingShareOf(const Prepared& first, const Prepared& second, double giveUpAbove)
{
    const std::size_t total = first.pixels.size();
    // Renders without pixels or of unequal size cannot be matched pixel by pixel and count as
    // wholly different.
    if (total == 0 || second.pixels.size() != total)
    {
        return 1.0;
    }
    // For 60 x 40 pixels and a limit of 0.02 this is 48, so counting stops at the 49th differing
    // pixel, with a share just above the limit.
    const auto budget = std::size_t(giveUpAbove * double(total));
    std::size_t differing = 0;
    for (std::size_t p = 0; p < total; ++p)
    {
        if (Differ(first, second, p) && ++differing > budget)
        {
            break;
        }
    }
    return double(differing) / double(total);
}
}

Image LookAlikeFinder::SmallRender(const Image& picture)
{
    // The box starts inside out, so the first opaque pixel sets all four sides and right stays -1
    // when there is none.
    int left = picture.Width();
    int top = picture.Height();
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < picture.Height(); ++y)
    {
        for (int x = 0; x < picture.Width(); ++x)
        {
            if (picture.At(x, y).a >= opaque)
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0)
    {
        return {};
    }
    const int boxWidth = right - left + 1;
    const int boxHeight = bottom - top + 1;
    struct Sum
    {
        std::uint64_t r = 0, g = 0, b = 0, a = 0, count = 0;
    };
    std::vector<Sum> sums(std::size_t(width) * height);
    for (int y = top; y <= bottom; ++y)
    {
        // A body smaller than the render repeats its pixels; a larger one is averaged.
        const int cellY = (y - top) * height / boxHeight;
        for (int x = left; x <= right; ++x)
        {
            const Rgba& p = picture.At(x, y);
            // Whole-number scaling never reaches past the last cell: in a box 90 wide, offset 89
            // lands in 89 * 60 / 90 = 59.
            Sum& sum = sums[std::size_t(cellY) * width + std::size_t((x - left) * width / boxWidth)];
            sum.r += std::uint64_t(p.r) * p.a;
            sum.g += std::uint64_t(p.g) * p.a;
            sum.b += std::uint64_t(p.b) * p.a;
            sum.a += p.a;
            ++sum.count;
        }
    }
    Image render(width, height);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // A body narrower than the render leaves cells without a pixel of their own: they
            // take the pixel the stretch maps onto them.
            const Sum* sum = &sums[std::size_t(y) * width + x];
            Sum nearest;
            if (sum->count == 0)
            {
                // In a box 30 wide, offsets 0 to 29 fill only the even cells; cell 3 takes the
                // pixel at offset 3 * 30 / 60 = 1.
                const Rgba& p = picture.At(left + x * boxWidth / width, top + y * boxHeight / height);
                nearest = Sum{std::uint64_t(p.r) * p.a, std::uint64_t(p.g) * p.a, std::uint64_t(p.b) * p.a, p.a, 1};
                sum = &nearest;
            }
            Rgba& out = render.At(x, y);
            if (sum->a == 0)
            {
                continue;
            }
            out.r = std::uint8_t((sum->r + sum->a / 2) / sum->a);
            out.g = std::uint8_t((sum->g + sum->a / 2) / sum->a);
            out.b = std::uint8_t((sum->b + sum->a / 2) / sum->a);
            // Alpha is averaged over all pixels of the cell, unlike the colours. One opaque and
            // one empty pixel give (255 + 1) / 2 = 128, which still counts as shown.
            out.a = std::uint8_t((sum->a + sum->count / 2) / sum->count);
        }
    }
    return render;
}

double LookAlikeFinder::DifferingShare(const Image& first, const Image& second, double giveUpAbove)
{
    return DifferingShareOf(Prepare(first), Prepare(second), giveUpAbove);
}

std::vector<LookAlikeFinder::Pair> LookAlikeFinder::Find(const std::vector<Image>& renders)
{
    std::vector<Prepared> prepared;
    prepared.reserve(renders.size());
    for (const Image& render : renders)
    {
        prepared.push_back(Prepare(render));
    }
    std::vector<Pair> pairs;
    for (std::size_t i = 0; i < prepared.size(); ++i)
    {
        for (std::size_t j = i + 1; j < prepared.size(); ++j)
        {
            // Empty renders stay in the list, so that indices keep matching the caller's names.
            if (prepared[i].pixels.empty() || prepared[j].pixels.empty())
            {
                continue;
            }
            const double share = DifferingShareOf(prepared[i], prepared[j], maxDifferingShare);
            // The limit itself is not a pair: of 2400 pixels, 47 differing ones make a pair and 48
            // do not.
            if (share < maxDifferingShare)
            {
                pairs.push_back(Pair{int(i), int(j), share});
            }
        }
    }
    return pairs;
}

// Every index in the pairs needs an entry in names. The size and limits used are stored beside the
// pairs.
nlohmann::ordered_json LookAlikeFinder::ToJson(const std::vector<Pair>& pairs, const std::vector<std::string>& names)
{
    using nlohmann::ordered_json;
    ordered_json list = ordered_json::array();
    for (const Pair& pair : pairs)
    {
        ordered_json entry;
        entry["first"] = names[std::size_t(pair.first)];
        entry["second"] = names[std::size_t(pair.second)];
        entry["differingShare"] = std::round(pair.differingShare * 10000) / 10000;
        list.push_back(entry);
    }
    ordered_json file;
    file["width"] = width;
    file["height"] = height;
    file["maxDifferingShare"] = maxDifferingShare;
    file["colorDistance"] = colorDistance;
    file["pairs"] = list;
    return file;
}
}
