/*
 * Plans decoys by listing candidate recolourings, scoring them and picking greedily. Plan asks
 * Candidates for a list, first under strict limits and then under relaxed ones, and turns each
 * candidate into a full colour vector with Apply. DiffersVisibly then compares that vector with
 * the truth and with every earlier pick. The picks, their colour vectors and the use count per
 * region carry over from the strict pass to the relaxed one. Chance enters through a hash of the
 * seed, so equal requests give equal plans.
 */
#include "tools/flagc/WrongColoringPlanner.h"

#include <algorithm>
#include <cmath>

namespace flagc
{
namespace
{
// Both limits are inclusive: regions whose colour moves by a distance of 20 or more must together
// cover at least 0.01 of the share total.
constexpr double visibleShare = 0.01;
constexpr double visibleDistance = 20;

struct Candidate
{
    WrongColoring changes;
    double score = 0;
};

// Alternating shifts and multiplications spread every input bit over the word; unsigned arithmetic
// wraps, so overflow is harmless. Zero maps to zero, which is why Jitter adds 1 to the value it
// mixes in.
std::uint32_t Mix(std::uint32_t h)
{
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

// A small deterministic jitter so that flags of the same shape do not all get the same decoys.
double Jitter(std::uint32_t seed, const WrongColoring& changes)
{
    // The hash is chained through the changes, so their order matters. The result runs from 0 to
    // 0.34965, enough to reorder candidates of similar score without swamping a large difference.
    std::uint32_t h = seed;
    for (const auto& change : changes)
    {
        h = Mix(h ^ std::uint32_t(change.region * 131 + change.color * 7919 + 1));
    }
    return (h % 1000) / 1000.0 * 0.35;
}

double Plausibility(const WrongColoringPlanner::Request& request, std::size_t k)
{
    // The plausibility list runs parallel to plausibleColors and may be shorter; colours past its
    // end count as fully plausible.
    return k < request.plausibility.size() ? request.plausibility[k] : 1.0;
}

// True when the region could take the colour without vanishing into a neighbour.
bool FitsAmongNeighbours(const std::vector<RegionFacts>& regions, const std::vector<int>& colors, int region,
                         int color, const ColorLibrary& library, bool strict)
{
    for (const int n : regions[std::size_t(region)].neighbours)
    {
        const int neighbourColor = colors[std::size_t(n)];
        // Neighbours are judged by the colours passed in, which Candidates fills with the true
        // ones. An equal colour is refused in both modes, since the border between the two regions
        // would vanish; a merely similar one is refused in strict mode.
        if (neighbourColor == color || (strict && library.Distance(neighbourColor, color) < 20))
        {
            return false;
        }
    }
    return true;
}

std::vector<Candidate> Candidates(const WrongColoringPlanner::Request& request, const ColorLibrary& library,
                                  bool strict)
{
    const auto& regions = request.regions;
    std::vector<int> colors;
    for (const auto& r : regions)
    {
        colors.push_back(r.color);
    }
    // The strict pass skips regions under 2% of the share and colour moves under 25. The relaxed
    // pass admits every size and moves from 15 up, for flags that offer too few good decoys.
    const double minShare = strict ? 0.02 : 0.0;
    const double minDistance = strict ? 25 : 15;
    std::vector<Candidate> candidates;

    // One region in another colour.
    for (std::size_t r = 0; r < regions.size(); ++r)
    {
        if (regions[r].share < minShare)
        {
            continue;
        }
        for (std::size_t k = 0; k < request.plausibleColors.size(); ++k)
        {
            const int c = request.plausibleColors[k];
            const double d = library.Distance(c, regions[r].color);
            if (d < minDistance || !FitsAmongNeighbours(regions, colors, int(r), c, library, strict))
            {
                continue;
            }
            Candidate candidate{{{int(r), c}}, 0};
            // The square root keeps big regions from dominating, and distances above 50 earn
            // nothing extra. A share of 0.25, a distance of 25 and a plausibility of 1 give 0.5 *
            // 25 / 50 = 0.25.
            candidate.score = std::sqrt(regions[r].share) * std::min(d, 50.0) / 50.0 * Plausibility(request, k);
            candidates.push_back(candidate);
        }
    }
    // Two regions of different colours trade colours.
    for (std::size_t a = 0; a < regions.size(); ++a)
    {
        for (std::size_t b = a + 1; b < regions.size(); ++b)
        {
            if (regions[a].share < minShare || regions[b].share < minShare ||
                library.Distance(regions[a].color, regions[b].color) < minDistance)
            {
                continue;
            }
            Candidate candidate{{{int(a), regions[b].color}, {int(b), regions[a].color}}, 0};
            // Both colours are already on the flag, so a flat 0.9 stands in for the distance and
            // plausibility factors. Shares of 0.36 and 0.28 give 0.8 * 0.9 = 0.72.
            candidate.score = std::sqrt(regions[a].share + regions[b].share) * 0.9;
            candidates.push_back(candidate);
        }
    }
    // The two regions of a colour that has exactly two take another colour together.
    for (std::size_t a = 0; a < regions.size(); ++a)
    {
        for (std::size_t b = a + 1; b < regions.size(); ++b)
        {
            const int color = regions[a].color;
            // A count of exactly two means a and b are the whole set for this colour, so changing
            // both keeps them matching. Each must fit among its own neighbours.
            if (regions[b].color != color || std::count(colors.begin(), colors.end(), color) != 2 ||
                regions[a].share < minShare || regions[b].share < minShare)
            {
                continue;
            }
            for (std::size_t k = 0; k < request.plausibleColors.size(); ++k)
            {
                const int c = request.plausibleColors[k];
                const double d = library.Distance(c, color);
                if (d < minDistance || !FitsAmongNeighbours(regions, colors, int(a), c, library, strict) ||
                    !FitsAmongNeighbours(regions, colors, int(b), c, library, strict))
                {
                    continue;
                }
                Candidate candidate{{{int(a), c}, {int(b), c}}, 0};
                candidate.score =
                    std::sqrt(regions[a].share + regions[b].share) * std::min(d, 50.0) / 50.0 * Plausibility(request, k);
                candidates.push_back(candidate);
            }
        }
    }
    for (auto& candidate : candidates)
    {
        // The jitter depends on the seed and the changes alone, so a candidate found in both
        // passes gets the same amount each time.
        candidate.score += Jitter(request.seed, candidate.changes);
    }
    return candidates;
}
}

std::vector<int> WrongColoringPlanner::Apply(const std::vector<RegionFacts>& regions, const WrongColoring& coloring)
{
    std::vector<int> colors;
    for (const auto& r : regions)
    {
        colors.push_back(r.color);
    }
    for (const auto& change : coloring)
    {
        // Changes to regions that do not exist are ignored, and if a region appears twice the
        // later change wins.
        if (change.region >= 0 && change.region < int(colors.size()))
        {
            colors[std::size_t(change.region)] = change.color;
        }
    }
    return colors;
}

bool WrongColoringPlanner::DiffersVisibly(const std::vector<int>& first, const std::vector<int>& second,
                                          const std::vector<RegionFacts>& regions, const ColorLibrary& library)
{
    double share = 0;
    for (std::size_t r = 0; r < regions.size(); ++r)
    {
        // Shares add up across regions, so two small changes of 0.006 and 0.005 pass together
        // although neither would alone. Both vectors need an entry for every region.
        if (library.Distance(first[r], second[r]) >= visibleDistance)
        {
            share += regions[r].share;
        }
    }
    return share >= visibleShare;
}

std::vector<WrongColoring> WrongColoringPlanner::Plan(const Request& request, const ColorLibrary& library)
{
    std::vector<int> truth;
    for (const auto& r : request.regions)
    {
        truth.push_back(r.color);
    }
    std::vector<WrongColoring> chosen;
    std::vector<std::vector<int>> chosenColors;
    std::vector<int> regionUses(request.regions.size(), 0);
    // The relaxed pass fills the places the strict one left open. If count is already reached, or
    // is zero or less, the loop below does not run.
    for (const bool strict : {true, false})
    {
        std::vector<Candidate> candidates = Candidates(request, library, strict);
        while (int(chosen.size()) < request.count)
        {
            int best = -1;
            double bestScore = -1;
            for (std::size_t i = 0; i < candidates.size(); ++i)
            {
                const auto colors = Apply(request.regions, candidates[i].changes);
                // The forbidden check compares whole vectors exactly, so an entry with a different
                // number of regions never matches.
                if (!DiffersVisibly(colors, truth, request.regions, library) ||
                    std::find(request.forbidden.begin(), request.forbidden.end(), colors) != request.forbidden.end())
                {
                    continue;
                }
                bool distinct = true;
                for (const auto& other : chosenColors)
                {
                    // Picked candidates stay in the list; this comparison with earlier picks is
                    // what keeps them from being chosen again.
                    distinct = distinct && DiffersVisibly(colors, other, request.regions, library);
                }
                if (!distinct)
                {
                    continue;
                }
                // Spread the colourings over the flag: a region already recoloured counts less.
                int uses = 0;
                for (const auto& change : candidates[i].changes)
                {
                    uses += regionUses[std::size_t(change.region)];
                }
                // Every earlier use of a region multiplies the score by 0.6, and a two-region
                // change adds up the uses of both. A score of 0.5 with two uses falls to 0.18.
                const double score = candidates[i].score * std::pow(0.6, uses);
                // The strict comparison leaves ties with the earliest candidate, which keeps the
                // result repeatable.
                if (score > bestScore)
                {
                    bestScore = score;
                    best = int(i);
                }
            }
            // Nothing usable is left in this pass. The break leaves the while loop alone, so the
            // relaxed pass still follows; after that one the plan may hold fewer than count
            // entries.
            if (best < 0)
            {
                break;
            }
            const auto& pick = candidates[std::size_t(best)];
            for (const auto& change : pick.changes)
            {
                ++regionUses[std::size_t(change.region)];
            }
            chosen.push_back(pick.changes);
            chosenColors.push_back(Apply(request.regions, pick.changes));
        }
    }
    return chosen;
}
}
