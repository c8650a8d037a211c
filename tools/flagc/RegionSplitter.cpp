/*
 * Splits a flag, given as a grid of colour indices, into the regions a player colours and the
 * details lying on top of them. Split first marks detail pixels by colour, surroundings and emblem
 * boxes, then fills in the ground beneath them and finds connected parts on it. The parts of each
 * colour are gathered into regions, which are merged or turned into details until the limits hold.
 * Finally every detail is given a region beneath it, areas and centres are measured, and Reorder
 * numbers the regions in reading order. Negative grid colours stand for transparent pixels and
 * belong to no region.
 */
#include "tools/flagc/RegionSplitter.h"

#include <algorithm>
#include <deque>
#include <numeric>
#include <span>

namespace flagc
{
namespace
{
bool Contains(const std::vector<int>& list, int value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Connected parts (4-neighbourhood) of equal colour among the pixels that are not details.
// The pixels of all parts live in one array; each part views its own stretch of it.
struct Parts
{
    // Part index for each pixel of the grid, or -1 for pixels that are transparent or details. The
    // same index selects the entries of color, area and pixels.
    std::vector<int> partOf;
    std::vector<int> color;
    std::vector<int> area;
    std::vector<std::size_t> flat;
    // These spans point into flat. Moving a Parts object keeps them valid, but the spans of a copy
    // would still point into the source's array.
    std::vector<std::span<const std::size_t>> pixels;
};

// Flood fill with its own stack instead of recursion, so large fields cannot exhaust the call
// stack. Parts are numbered by their first pixel in scan order, which makes the numbering
// repeatable.
Parts FindParts(const ColorGrid& grid, const std::vector<std::uint8_t>& detail)
{
    Parts parts;
    parts.partOf.assign(grid.colors.size(), -1);
    parts.flat.reserve(grid.colors.size());
    std::vector<std::size_t> stack;
    std::vector<std::size_t> starts;
    for (std::size_t start = 0; start < grid.colors.size(); ++start)
    {
        if (grid.colors[start] < 0 || detail[start] || parts.partOf[start] >= 0)
        {
            continue;
        }
        const int id = int(parts.color.size());
        const int color = grid.colors[start];
        parts.color.push_back(color);
        starts.push_back(parts.flat.size());
        parts.partOf[start] = id;
        stack.assign(1, start);
        while (!stack.empty())
        {
            const std::size_t p = stack.back();
            stack.pop_back();
            parts.flat.push_back(p);
            const int x = int(p % grid.width);
            const int y = int(p / grid.width);
            // These indices may wrap round or land in another row, so each is used only after its
            // inside test. In a grid 10 wide, pixel 20 has x = 0, and its "left" neighbour 19 is
            // really the end of the row above.
            const std::size_t neighbours[4] = {p - 1, p + 1, p - grid.width, p + grid.width};
            const bool inside[4] = {x > 0, x + 1 < grid.width, y > 0, y + 1 < grid.height};
            for (int k = 0; k < 4; ++k)
            {
                const std::size_t q = neighbours[k];
                if (inside[k] && parts.partOf[q] < 0 && !detail[q] && grid.colors[q] == color)
                {
                    // Marked when pushed, not when popped, so no pixel enters the stack or flat
                    // twice.
                    parts.partOf[q] = id;
                    stack.push_back(q);
                }
            }
        }
        parts.area.push_back(int(parts.flat.size() - starts.back()));
    }
    // The spans are made after the last pixel is stored, when flat can no longer grow and move its
    // memory.
    for (std::size_t i = 0; i < starts.size(); ++i)
    {
        parts.pixels.emplace_back(parts.flat.data() + starts[i], std::size_t(parts.area[i]));
    }
    return parts;
}

// The colours under the details: each detail pixel takes the colour of the nearest pixel that
// is not a detail, so that a field crossed by an emblem stays one connected part.
ColorGrid FillUnder(const ColorGrid& grid, const std::vector<std::uint8_t>& detail)
{
    // Searches breadth first from all uncovered pixels at once, so the first colour to reach a
    // detail pixel comes from the fewest steps away. Equal distances are settled by queue order,
    // which starts as scan order.
    ColorGrid under = grid;
    std::vector<std::uint8_t> done(grid.colors.size(), 0);
    std::deque<std::size_t> queue;
    for (std::size_t p = 0; p < grid.colors.size(); ++p)
    {
        if (grid.colors[p] >= 0 && !detail[p])
        {
            done[p] = 1;
            queue.push_back(p);
        }
    }
    while (!queue.empty())
    {
        const std::size_t p = queue.front();
        queue.pop_front();
        const int x = int(p % grid.width);
        const int y = int(p / grid.width);
        const std::size_t neighbours[4] = {p - 1, p + 1, p - grid.width, p + grid.width};
        const bool inside[4] = {x > 0, x + 1 < grid.width, y > 0, y + 1 < grid.height};
        for (int k = 0; k < 4; ++k)
        {
            const std::size_t q = neighbours[k];
            // The search does not cross transparent pixels. Details with no uncovered pixel
            // connected to them keep their own colour.
            if (inside[k] && !done[q] && grid.colors[q] >= 0)
            {
                done[q] = 1;
                // Copies from under, not from grid, so that the ground colour is passed on through
                // the details instead of a detail's own colour.
                under.colors[q] = under.colors[p];
                queue.push_back(q);
            }
        }
    }
    return under;
}

// Share of a part's outer border that lies against detail pixels.
double DetailBorderShare(const ColorGrid& grid, std::span<const std::size_t> pixels, int part,
                         const std::vector<int>& partOf, const std::vector<std::uint8_t>& detail)
{
    // Counts pixel sides, not pixels. A part of one pixel with details on three sides and a field
    // on the fourth has a share of 3 / 4. Sides at the canvas edge or against transparency count
    // as border but not as detail.
    int border = 0;
    int againstDetail = 0;
    for (const std::size_t p : pixels)
    {
        const int x = int(p % grid.width);
        const int y = int(p / grid.width);
        const std::size_t neighbours[4] = {p - 1, p + 1, p - grid.width, p + grid.width};
        const bool inside[4] = {x > 0, x + 1 < grid.width, y > 0, y + 1 < grid.height};
        for (int k = 0; k < 4; ++k)
        {
            if (inside[k] && partOf[neighbours[k]] == part && !detail[neighbours[k]])
            {
                continue;
            }
            ++border;
            if (inside[k] && detail[neighbours[k]])
            {
                ++againstDetail;
            }
        }
    }
    return border == 0 ? 0.0 : double(againstDetail) / border;
}

// A region while it is being put together, held as indices into Parts. It covers no pixels of the
// map until Split writes its number there.
struct Building
{
    int color = -1;
    std::vector<int> parts;
    // Set when the region gathers small parts or leftover fragments. Such a region is neither
    // counted nor merged when a colour has too many regions.
    bool grouped = false;
    int Area(const Parts& all) const
    {
        int sum = 0;
        for (const int p : parts)
        {
            sum += all.area[std::size_t(p)];
        }
        return sum;
    }
};

// Only marks the pixels; the caller has to remove the region from its list as well.
void Demote(Building& region, const Parts& parts, std::vector<std::uint8_t>& detail)
{
    for (const int p : region.parts)
    {
        for (const std::size_t pixel : parts.pixels[std::size_t(p)])
        {
            detail[pixel] = 1;
        }
    }
}

// Merges every region of the colour that is not a group of small parts; false when that
// would change nothing.
bool CollapseColor(std::vector<Building>& regions, int color)
{
    int target = -1;
    bool merged = false;
    for (std::size_t i = 0; i < regions.size(); ++i)
    {
        if (regions[i].color != color || regions[i].grouped)
        {
            continue;
        }
        if (target < 0)
        {
            target = int(i);
            continue;
        }
        // The first region of the colour takes over the parts of the others and keeps its place in
        // the list.
        auto& into = regions[std::size_t(target)].parts;
        into.insert(into.end(), regions[i].parts.begin(), regions[i].parts.end());
        regions[i].parts.clear();
        merged = true;
    }
    // Emptied regions go only after the loop, which works by index. Indices into regions taken
    // before this call no longer hold.
    regions.erase(std::remove_if(regions.begin(), regions.end(), [](const Building& r) { return r.parts.empty(); }),
                  regions.end());
    return merged;
}

// How many regions of large parts each colour has.
std::vector<std::pair<int, int>> RegionsPerColor(const std::vector<Building>& regions)
{
    std::vector<std::pair<int, int>> counts;
    for (const auto& r : regions)
    {
        if (r.grouped)
        {
            continue;
        }
        auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == r.color; });
        if (it == counts.end())
        {
            counts.emplace_back(r.color, 1);
        }
        else
        {
            ++it->second;
        }
    }
    return counts;
}

// Collapses every colour split into more regions than allowed; false when none is.
bool CollapseOverSplit(std::vector<Building>& regions, int limit)
{
    bool collapsed = false;
    // The counts are a separate list, so regions can shrink while this loop runs.
    for (const auto& [color, count] : RegionsPerColor(regions))
    {
        if (count > limit)
        {
            // The call stands before the "or", so each colour over the limit is collapsed even
            // after an earlier one has been.
            collapsed = CollapseColor(regions, color) || collapsed;
        }
    }
    return collapsed;
}

// The first of equal regions wins. The list must not be empty, since 0 is returned then too.
std::size_t SmallestRegion(const std::vector<Building>& regions, const Parts& parts)
{
    std::size_t smallest = 0;
    for (std::size_t i = 1; i < regions.size(); ++i)
    {
        if (regions[i].Area(parts) < regions[smallest].Area(parts))
        {
            smallest = i;
        }
    }
    return smallest;
}

// Orders regions by centre: rows of nearly equal height from the top, each row from the left;
// regions centred on nearly the same point keep the larger first.
std::vector<int> ReadingOrder(const std::vector<SplitRegion>& regions, int width, int height)
{
    const double rowTolerance = 0.01 * height;
    const double columnTolerance = 0.01 * width;
    std::vector<int> byY(regions.size());
    std::iota(byY.begin(), byY.end(), 0);
    std::stable_sort(byY.begin(), byY.end(),
                     [&](int a, int b) { return regions[std::size_t(a)].centreY < regions[std::size_t(b)].centreY; });
    std::vector<int> order;
    for (std::size_t start = 0; start < byY.size();)
    {
        // A row is measured from its topmost member, not from one member to the next, so small
        // steps cannot chain into a tall row. With height 200 the tolerance is 2: centres at 50
        // and 51.5 share a row, and 53 starts a new one.
        std::size_t end = start + 1;
        while (end < byY.size() &&
               regions[std::size_t(byY[end])].centreY - regions[std::size_t(byY[start])].centreY <= rowTolerance)
        {
            ++end;
        }
        std::vector<int> row(byY.begin() + long(start), byY.begin() + long(end));
        std::stable_sort(row.begin(), row.end(), [&](int a, int b) {
            return regions[std::size_t(a)].centreX < regions[std::size_t(b)].centreX;
        });
        for (std::size_t c = 0; c < row.size();)
        {
            std::size_t cEnd = c + 1;
            while (cEnd < row.size() && regions[std::size_t(row[cEnd])].centreX -
                                                regions[std::size_t(row[c])].centreX <=
                                            columnTolerance)
            {
                ++cEnd;
            }
            // Sorts only the run of nearly equal centres, for instance a disc in the middle of a
            // field: the field comes before the disc. Equal areas fall back to the lower colour
            // index.
            std::stable_sort(row.begin() + long(c), row.begin() + long(cEnd), [&](int a, int b) {
                const auto& ra = regions[std::size_t(a)];
                const auto& rb = regions[std::size_t(b)];
                if (ra.area != rb.area)
                {
                    return ra.area > rb.area;
                }
                return ra.color < rb.color;
            });
            c = cEnd;
        }
        order.insert(order.end(), row.begin(), row.end());
        start = end;
    }
    return order;
}
}

RegionMap RegionSplitter::Split(const ColorGrid& grid, const SplitOptions& options)
{
    RegionMap map;
    map.width = grid.width;
    map.height = grid.height;
    const std::size_t count = grid.colors.size();
    map.region.assign(count, -1);
    map.detail.assign(count, 0);

    int colorCount = 0;
    for (const int c : grid.colors)
    {
        // One past the highest colour in use, the size needed by the arrays indexed by colour.
        colorCount = std::max(colorCount, c + 1);
        map.flagArea += c >= 0 ? 1 : 0;
    }
    // Leaves before any division by the flag's area; the result has no regions, only a note.
    if (map.flagArea == 0)
    {
        map.notes.push_back("the artwork drew nothing");
        return map;
    }
    std::vector<int> colorArea(std::size_t(colorCount), 0);
    for (const int c : grid.colors)
    {
        if (c >= 0)
        {
            ++colorArea[std::size_t(c)];
        }
    }
    const double flagArea = map.flagArea;
    // The largest colour is protected below, so that at least one colour remains as ground. Equal
    // areas give the lower index.
    const int largestColor = int(std::max_element(colorArea.begin(), colorArea.end()) - colorArea.begin());
    std::vector<bool> detailColor(std::size_t(colorCount), false);
    for (int c = 0; c < colorCount; ++c)
    {
        const bool tiny = colorArea[std::size_t(c)] < options.detailColorShare * flagArea;
        // A listed detail colour becomes detail whatever its size, unless it is the largest. Other
        // colours do so only when they are tiny and not asked for as region or whole colours: at a
        // share of 0.01, a flag of 10000 pixels loses colours under 100 pixels.
        detailColor[std::size_t(c)] =
            c != largestColor && (Contains(options.detailColors, c) ||
                                  (tiny && !Contains(options.regionColors, c) && !Contains(options.wholeColors, c)));
    }
    for (std::size_t p = 0; p < count; ++p)
    {
        map.detail[p] = grid.colors[p] >= 0 && detailColor[std::size_t(grid.colors[p])];
    }

    // Emblem material: small parts that sit among details join them, a few rounds deep.
    const int smallArea = int(options.smallPartShare * flagArea);
    Parts parts = FindParts(grid, map.detail);
    // Parts keep their numbers through the rounds, and a part turned into detail counts as detail
    // for its neighbours at once. Each round can therefore carry the emblem further outward; the
    // loop ends early when nothing changes.
    for (int round = 0; round < 4; ++round)
    {
        bool changed = false;
        for (std::size_t part = 0; part < parts.area.size(); ++part)
        {
            const int color = parts.color[part];
            // A part turns into detail as a whole, so its first pixel tells whether that has
            // already happened.
            if (parts.area[part] >= smallArea || color == largestColor || Contains(options.regionColors, color) ||
                Contains(options.wholeColors, color) || map.detail[parts.pixels[part].front()])
            {
                continue;
            }
            if (DetailBorderShare(grid, parts.pixels[part], int(part), parts.partOf, map.detail) >
                options.emblemBorderShare)
            {
                for (const std::size_t p : parts.pixels[part])
                {
                    map.detail[p] = 1;
                }
                changed = true;
            }
        }
        if (!changed)
        {
            break;
        }
    }
    // The parts turned into details above are still in the old list, so it is built anew.
    parts = FindParts(grid, map.detail);
    if (!options.emblemBoxes.empty())
    {
        bool changed = false;
        for (std::size_t part = 0; part < parts.area.size(); ++part)
        {
            // Size does not matter here, and the largest colour is not exempt: a part of any area
            // turns into detail when it lies wholly within a box, unless its colour is listed.
            if (Contains(options.wholeColors, parts.color[part]) || Contains(options.regionColors, parts.color[part]))
            {
                continue;
            }
            for (const auto& box : options.emblemBoxes)
            {
                const bool inside = std::all_of(parts.pixels[part].begin(), parts.pixels[part].end(), [&](std::size_t p) {
                    // Boxes are given as fractions of the canvas and tested against pixel centres.
                    // At width 300, column 149 lies at 149.5 / 300 = 0.498 and fits a right edge
                    // of 0.5, while column 150 does not.
                    const double x = (double(p % grid.width) + 0.5) / grid.width;
                    const double y = (double(p / grid.width) + 0.5) / grid.height;
                    return x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
                });
                if (inside)
                {
                    for (const std::size_t p : parts.pixels[part])
                    {
                        map.detail[p] = 1;
                    }
                    changed = true;
                    break;
                }
            }
        }
        if (changed)
        {
            parts = FindParts(grid, map.detail);
        }
    }

    // From here on parts are taken on the colours under the details.
    const ColorGrid under = FillUnder(grid, map.detail);
    // Nothing is left out this time, so parts include the ground hidden by details, and the areas
    // below are larger than what is visible.
    const std::vector<std::uint8_t> noDetail(count, 0);
    parts = FindParts(under, noDetail);

    std::vector<Building> regions;
    // Each colour is settled by itself in index order; the final numbering is made later by
    // Reorder.
    for (int color = 0; color < colorCount; ++color)
    {
        std::vector<int> large;
        std::vector<int> small;
        int smallTotal = 0;
        for (std::size_t part = 0; part < parts.area.size(); ++part)
        {
            if (parts.color[part] != color)
            {
                continue;
            }
            if (parts.area[part] >= smallArea)
            {
                large.push_back(int(part));
            }
            else
            {
                small.push_back(int(part));
                smallTotal += parts.area[part];
            }
        }
        if (large.empty() && small.empty())
        {
            continue;
        }
        // A whole colour becomes a single region, however its parts are spread, and skips the
        // choices below.
        if (Contains(options.wholeColors, color))
        {
            Building whole{color, large, false};
            whole.parts.insert(whole.parts.end(), small.begin(), small.end());
            regions.push_back(whole);
            continue;
        }
        // Fragments of a field cut off by an emblem (much smaller than the colour's largest
        // part) and the small parts belong to the largest part's region when that part
        // dominates its colour. Where it does not (stripes of equal size), they make one region
        // of their own rather than join one stripe at random.
        int largestPart = -1;
        int secondArea = 0;
        for (const int part : large)
        {
            const int area = parts.area[std::size_t(part)];
            if (largestPart < 0 || area > parts.area[std::size_t(largestPart)])
            {
                // The old leader becomes the runner-up. Areas 50, 80 and 60 end with 80 as the
                // largest and 60 as the second.
                secondArea = largestPart < 0 ? 0 : parts.area[std::size_t(largestPart)];
                largestPart = part;
            }
            else
            {
                secondArea = std::max(secondArea, area);
            }
        }
        // At least twice the next largest: 80 against 60 is not dominant, 120 against 60 is. A
        // single large part always is, as the second area is then 0.
        const bool dominant = largestPart >= 0 && parts.area[std::size_t(largestPart)] >= 2 * secondArea;
        // Several like pieces none of which is a field (the stars of a constellation) make
        // one region together.
        if (largestPart >= 0 && !dominant && parts.area[std::size_t(largestPart)] < options.fragmentShare * flagArea)
        {
            Building together{color, large, false};
            together.parts.insert(together.parts.end(), small.begin(), small.end());
            regions.push_back(together);
            continue;
        }
        std::size_t largestOfColor = regions.size();
        std::vector<int> minor;
        for (const int part : large)
        {
            const int area = parts.area[std::size_t(part)];
            // A fragment must be small both beside its colour's largest part and beside the flag.
            // With limits of 0.2 and 0.05, a largest part of 4000 and a flag of 10000, a part of
            // 300 is a fragment, but one of 600 stays a region because it is over 500.
            if (part != largestPart && area < options.fragmentRatio * parts.area[std::size_t(largestPart)] &&
                area < options.fragmentShare * flagArea)
            {
                minor.push_back(part);
                continue;
            }
            if (part == largestPart)
            {
                // Remembers where the largest part's region will stand, since other parts of the
                // colour may come before or after it.
                largestOfColor = regions.size();
            }
            regions.push_back(Building{color, {part}, false});
        }
        const bool hasFragments = !minor.empty();
        int minorArea = 0;
        for (const int part : minor)
        {
            minorArea += parts.area[std::size_t(part)];
        }
        // Small parts that add up to enough area, such as many little stars, earn a region of
        // their own instead of joining the leftovers.
        const bool smallGroup = !small.empty() && smallTotal >= options.groupShare * flagArea;
        if (smallGroup)
        {
            regions.push_back(Building{color, small, true});
        }
        else
        {
            minor.insert(minor.end(), small.begin(), small.end());
            minorArea += smallTotal;
        }
        if (minor.empty())
        {
            continue;
        }
        if (largestPart < 0)
        {
            // The colour has small parts only, and too little of them for a group. It still
            // becomes a region when it was asked for or is the flag's largest colour; otherwise it
            // turns into detail.
            if (Contains(options.regionColors, color) || color == largestColor)
            {
                regions.push_back(Building{color, minor, true});
            }
            else
            {
                Building tiny{color, minor, true};
                Demote(tiny, parts, map.detail);
            }
        }
        else if (dominant || (!hasFragments && minorArea < options.smallPartShare * flagArea))
        {
            // Reached without dominance as well, when there are no fragments and the small parts
            // together are below the small part limit: too little for a region of their own.
            auto& into = regions[largestOfColor].parts;
            into.insert(into.end(), minor.begin(), minor.end());
        }
        else
        {
            regions.push_back(Building{color, minor, true});
        }
    }

    // Stripes of one colour are treated alike: a colour in too many pieces, or the most split
    // colours of a flag with too many regions, become one region each.
    CollapseOverSplit(regions, options.maxRegionsPerColor);
    // Each pass merges regions or removes one, so the loop comes to an end. With three red and two
    // white regions over the limit, the first pass merges red and the next, if still needed,
    // white. Only when no colour has more than one countable region does the smallest region turn
    // into detail.
    while (int(regions.size()) > options.maxRegions)
    {
        int most = 1;
        for (const auto& [color, pieces] : RegionsPerColor(regions))
        {
            most = std::max(most, pieces);
        }
        if (most > 1 && CollapseOverSplit(regions, most - 1))
        {
            continue;
        }
        const std::size_t smallest = SmallestRegion(regions, parts);
        map.notes.push_back("too many regions: a region of " + std::to_string(regions[smallest].Area(parts)) +
                            " pixels became detail");
        // The region has to be demoted before it is erased, because its list of parts is lost with
        // it.
        Demote(regions[smallest], parts, map.detail);
        regions.erase(regions.begin() + long(smallest));
    }
    // A member of a layout group gives up its smallest regions to reach its template's count.
    while (options.exactRegions && int(regions.size()) > std::max(*options.exactRegions, 1))
    {
        const std::size_t smallest = SmallestRegion(regions, parts);
        // Regions of 5 % of the flag or more are never given up: of 10000 pixels, one of 500 ends
        // the loop even if the count is still above the template's.
        if (regions[smallest].Area(parts) >= 0.05 * flagArea)
        {
            break;
        }
        map.notes.push_back("a region of " + std::to_string(regions[smallest].Area(parts)) +
                            " pixels became detail to match the layout group");
        Demote(regions[smallest], parts, map.detail);
        regions.erase(regions.begin() + long(smallest));
    }
    // Too few regions are only noted; nothing is split to reach the count.
    if (options.exactRegions && int(regions.size()) < *options.exactRegions)
    {
        map.notes.push_back("has " + std::to_string(regions.size()) + " regions where its layout group has " +
                            std::to_string(*options.exactRegions));
    }

    // Regions under the details: every detail pixel joins the nearest region, growing outward
    // from the regions' own pixels in scan order.
    std::deque<std::size_t> queue;
    for (std::size_t i = 0; i < regions.size(); ++i)
    {
        for (const int part : regions[i].parts)
        {
            for (const std::size_t p : parts.pixels[std::size_t(part)])
            {
                // Region numbers are stored in a signed byte, so there can be no more than 128
                // regions. The parts include ground beneath details, so many detail pixels receive
                // their region here already.
                map.region[p] = std::int8_t(i);
            }
        }
    }
    // Starting in scan order settles equal distances the same way on every run.
    for (std::size_t p = 0; p < count; ++p)
    {
        if (map.region[p] >= 0)
        {
            queue.push_back(p);
        }
    }
    // Pixels of parts that ended in no region (demoted) are details now.
    for (std::size_t p = 0; p < count; ++p)
    {
        // Transparent pixels are left out and keep region -1.
        if (grid.colors[p] >= 0 && map.region[p] < 0)
        {
            map.detail[p] = 1;
        }
    }
    while (!queue.empty())
    {
        const std::size_t p = queue.front();
        queue.pop_front();
        const int x = int(p % grid.width);
        const int y = int(p / grid.width);
        const std::size_t neighbours[4] = {p - 1, p + 1, p - grid.width, p + grid.width};
        const bool inside[4] = {x > 0, x + 1 < grid.width, y > 0, y + 1 < grid.height};
        for (int k = 0; k < 4; ++k)
        {
            const std::size_t q = neighbours[k];
            // Only details still without a region are taken, so no pixel changes its region or
            // enters the queue twice.
            if (inside[k] && map.detail[q] && map.region[q] < 0)
            {
                map.region[q] = map.region[p];
                queue.push_back(q);
            }
        }
    }

    map.regions.resize(regions.size());
    std::vector<double> sumX(regions.size(), 0.0);
    std::vector<double> sumY(regions.size(), 0.0);
    for (std::size_t i = 0; i < regions.size(); ++i)
    {
        map.regions[i].color = regions[i].color;
        map.regions[i].partCount = int(regions[i].parts.size());
        map.regions[i].grouped = regions[i].grouped;
    }
    for (std::size_t p = 0; p < count; ++p)
    {
        const int r = map.region[p];
        if (r < 0)
        {
            continue;
        }
        auto& region = map.regions[std::size_t(r)];
        // The area includes the ground beneath details, and visibleArea leaves it out. An emblem
        // therefore does not shift the centre of the field it lies on.
        ++region.area;
        region.visibleArea += map.detail[p] ? 0 : 1;
        map.detailArea += map.detail[p] ? 1 : 0;
        // Half a pixel is added to measure from pixel centres: a region over columns 0 to 3 has
        // its centre at 2.
        sumX[std::size_t(r)] += double(p % grid.width) + 0.5;
        sumY[std::size_t(r)] += double(p / grid.width) + 0.5;
    }
    for (std::size_t i = 0; i < regions.size(); ++i)
    {
        // Keeps the division defined for a region that has no pixels.
        const double area = std::max(1, map.regions[i].area);
        map.regions[i].centreX = sumX[i] / area;
        map.regions[i].centreY = sumY[i] / area;
    }
    // Comes last because it renumbers both the list and the map, while the sums above are still
    // indexed by the old numbers.
    Reorder(map, ReadingOrder(map.regions, map.width, map.height));
    return map;
}

// order[i] is the old index of the region that moves to place i, and it must name every region
// exactly once. Areas, centres and detail flags stay as they are.
void RegionSplitter::Reorder(RegionMap& map, const std::vector<int>& order)
{
    std::vector<std::int8_t> newIndex(order.size(), -1);
    std::vector<SplitRegion> regions;
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        // Turns the order round for the pixel map: with order 2, 0, 1 the old region 2 becomes 0,
        // region 0 becomes 1 and region 1 becomes 2.
        newIndex[std::size_t(order[i])] = std::int8_t(i);
        regions.push_back(map.regions[std::size_t(order[i])]);
    }
    for (auto& r : map.region)
    {
        if (r >= 0)
        {
            r = newIndex[std::size_t(r)];
        }
    }
    map.regions = std::move(regions);
}
}
