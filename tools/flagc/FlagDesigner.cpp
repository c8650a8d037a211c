/*
 * Ranks library colours and regions by colour distance and returns plain indices, changing nothing
 * it is given. The functions share no state and need no order of calls, but they index straight
 * into the regions and the library, so colours and neighbours must be valid. Ties go to the lower
 * index, which keeps results repeatable.
 */
#include "tools/flagc/FlagDesigner.h"

#include <algorithm>

namespace flagc
{
namespace
{
void AddOnce(std::vector<int>& list, int value)
{
    if (std::find(list.begin(), list.end(), value) == list.end())
    {
        list.push_back(value);
    }
}
}

std::vector<int> FlagDesigner::ExcludedColors(const std::vector<RegionFacts>& regions, int region,
                                              const ColorLibrary& library, double distance)
{
    const int own = regions[std::size_t(region)].color;
    std::vector<std::pair<double, int>> near;
    for (int c = 0; c < library.Size(); ++c)
    {
        if (c != own && library.Distance(own, c) < distance)
        {
            near.emplace_back(library.Distance(own, c), c);
        }
    }
    // Nearest first; equal distances fall back to the lower library index, the second value of the
    // pair.
    std::sort(near.begin(), near.end());
    std::vector<int> excluded;
    for (const auto& [d, c] : near)
    {
        excluded.push_back(c);
    }
    // A neighbour colour already listed as near keeps its earlier place, and the region's own
    // colour stays out even when a neighbour shares it.
    for (const int n : regions[std::size_t(region)].neighbours)
    {
        const int color = regions[std::size_t(n)].color;
        if (color != own)
        {
            AddOnce(excluded, color);
        }
    }
    return excluded;
}

std::vector<int> FlagDesigner::ColorExceptions(const std::vector<int>& regionColors, const std::vector<int>& trueColors,
                                               const ColorLibrary& library, double distance)
{
    std::vector<int> exceptions;
    for (int c = 0; c < library.Size(); ++c)
    {
        if (std::find(regionColors.begin(), regionColors.end(), c) != regionColors.end())
        {
            continue;
        }
        for (const int t : trueColors)
        {
            if (library.Distance(c, t) < distance)
            {
                exceptions.push_back(c);
                break;
            }
        }
    }
    return exceptions;
}

int FlagDesigner::ChooseLostRegion(const std::vector<RegionFacts>& regions, const ColorLibrary& library)
{
    int best = 0;
    double bestScore = -1;
    for (std::size_t i = 0; i < regions.size(); ++i)
    {
        bool shared = false;
        // Stays at 100 when no other region has a different colour, which makes the distance
        // factor below 1.
        double apart = 100;
        for (std::size_t j = 0; j < regions.size(); ++j)
        {
            if (j == i)
            {
                continue;
            }
            shared = shared || regions[j].color == regions[i].color;
            if (regions[j].color != regions[i].color)
            {
                apart = std::min(apart, library.Distance(regions[i].color, regions[j].color));
            }
        }
        // Radius 40, a shared colour, the nearest other colour 15 away and 0.5 % of the flag give
        // 40 * 0.25 * 0.5 * 0.5 = 2.5. Distances of 30 and more all count the same.
        const double score = regions[i].radius * (shared ? 0.25 : 1.0) * std::min(1.0, apart / 30.0) *
                             (regions[i].share >= 0.01 ? 1.0 : 0.5);
        // Strictly greater, so the first of equal regions wins.
        if (score > bestScore)
        {
            bestScore = score;
            best = int(i);
        }
    }
    return best;
}
}
