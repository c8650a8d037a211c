/*
 * Picks the point of a region that lies deepest inside it. Find crops the mask to the region's
 * bounding box, keeps the largest connected part, has SquaredDistances measure how far each pixel
 * is from the outside, and takes the pixel with the greatest distance. The distance transform runs
 * a one-dimensional pass over the columns and then over the rows of that result. Nothing is kept
 * between calls; the working buffers are local, and box coordinates are turned back into canvas
 * coordinates only when the anchor is stored.
 */
#include "tools/flagc/AnchorFinder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace flagc
{
namespace
{
// Large against any squared distance on a canvas, small enough that sums stay exact in a double.
constexpr double infinity = 1e12;

// One dimension of the lower envelope of parabolas (Felzenszwalb and Huttenlocher).
void Transform1D(const std::vector<double>& f, std::vector<double>& d, std::vector<int>& v, std::vector<double>& z)
{
    // Sets d[q] to the minimum over p of (q - p)² + f[p]. v lists the positions of the parabolas
    // on the envelope and z[k] is where the k-th takes over, so v needs n entries, z needs n + 1,
    // and n must be at least 1. With f = {0, infinity, infinity, 0} the result is {0, 1, 1, 0}.
    const int n = int(f.size());
    int k = 0;
    v[0] = 0;
    z[0] = -infinity;
    z[1] = infinity;
    for (int q = 1; q < n; ++q)
    {
        // Where the parabola at q crosses the last one kept. q is always greater than v[k], so the
        // divisor is positive.
        double s = ((f[q] + double(q) * q) - (f[v[k]] + double(v[k]) * v[k])) / (2.0 * q - 2.0 * v[k]);
        // A crossing at or before the last parabola's start means that parabola is hidden, so it
        // is dropped. With canvas-sized inputs s cannot go much below -infinity / 2, so the test
        // fails at z[0] and k stays at 0 or above.
        while (s <= z[k])
        {
            --k;
            s = ((f[q] + double(q) * q) - (f[v[k]] + double(v[k]) * v[k])) / (2.0 * q - 2.0 * v[k]);
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = infinity;
    }
    k = 0;
    for (int q = 0; q < n; ++q)
    {
        // Both q and the boundaries rise, so k only moves forward and the pass stays linear. The
        // infinity stored after the last boundary ends the search.
        while (z[k + 1] < q)
        {
            ++k;
        }
        d[q] = (q - v[k]) * double(q - v[k]) + f[v[k]];
    }
}

// Flood-fills each part through its four side neighbours, so pixels touching only at a corner are
// separate parts. The strict size comparison keeps the first part in scan order when sizes are
// equal.
std::vector<std::uint8_t> LargestPart(const std::vector<std::uint8_t>& mask, int width, int height)
{
    std::vector<int> label(mask.size(), -1);
    std::vector<std::size_t> stack;
    int bestLabel = -1;
    std::size_t bestSize = 0;
    int next = 0;
    for (std::size_t start = 0; start < mask.size(); ++start)
    {
        if (!mask[start] || label[start] >= 0)
        {
            continue;
        }
        std::size_t size = 0;
        label[start] = next;
        stack.assign(1, start);
        while (!stack.empty())
        {
            const std::size_t p = stack.back();
            stack.pop_back();
            ++size;
            const int x = int(p % width);
            const int y = int(p / width);
            // At an edge these indices wrap to another row or out of range, so the matching inside
            // flag must be tested before one is used.
            const std::size_t neighbours[4] = {p - 1, p + 1, p - width, p + width};
            const bool inside[4] = {x > 0, x + 1 < width, y > 0, y + 1 < height};
            for (int k = 0; k < 4; ++k)
            {
                if (inside[k] && mask[neighbours[k]] && label[neighbours[k]] < 0)
                {
                    // Labelling on push, not on pop, keeps a pixel from entering the stack twice.
                    label[neighbours[k]] = next;
                    stack.push_back(neighbours[k]);
                }
            }
        }
        if (size > bestSize)
        {
            bestSize = size;
            bestLabel = next;
        }
        ++next;
    }
    std::vector<std::uint8_t> part(mask.size(), 0);
    for (std::size_t p = 0; p < mask.size(); ++p)
    {
        // Unset pixels carry label -1, which equals bestLabel when the mask is empty; the second
        // test keeps them out of the part.
        part[p] = label[p] == bestLabel && bestLabel >= 0;
    }
    return part;
}
}

std::vector<double> AnchorFinder::SquaredDistances(const std::vector<std::uint8_t>& mask, int width, int height)
{
    // One pixel of outside all round, so the canvas border is an edge.
    const int w = width + 2;
    const int h = height + 2;
    std::vector<double> grid(std::size_t(w) * h, 0.0);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            grid[std::size_t(y + 1) * w + x + 1] = mask[std::size_t(y) * width + x] ? infinity : 0.0;
        }
    }
    const auto longest = static_cast<std::size_t>(std::max(w, h));
    std::vector<double> f(longest);
    std::vector<double> d(longest);
    std::vector<int> v(longest);
    std::vector<double> z(longest + 1);
    // Transform1D takes the line length from f, so f and d are cut to the current line, while v
    // and z can stay at the longer size.
    f.resize(static_cast<std::size_t>(h));
    d.resize(static_cast<std::size_t>(h));
    // The column pass leaves squared vertical distances, and the row pass adds the squared
    // horizontal offset and takes the minimum. For a full 3 by 3 mask the centre gets 4 and the
    // other pixels 1. The zero border must be there for each line to have an outside pixel to
    // measure from.
    for (int x = 0; x < w; ++x)
    {
        for (int y = 0; y < h; ++y)
        {
            f[std::size_t(y)] = grid[std::size_t(y) * w + x];
        }
        Transform1D(f, d, v, z);
        for (int y = 0; y < h; ++y)
        {
            grid[std::size_t(y) * w + x] = d[std::size_t(y)];
        }
    }
    f.resize(std::size_t(w));
    d.resize(std::size_t(w));
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            f[std::size_t(x)] = grid[std::size_t(y) * w + x];
        }
        Transform1D(f, d, v, z);
        for (int x = 0; x < w; ++x)
        {
            grid[std::size_t(y) * w + x] = d[std::size_t(x)];
        }
    }
    std::vector<double> result(std::size_t(width) * height);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            result[std::size_t(y) * width + x] = grid[std::size_t(y + 1) * w + x + 1];
        }
    }
    return result;
}

Anchor AnchorFinder::Find(const std::vector<std::uint8_t>& mask, int width, int height)
{
    // Work on the part's bounding box only, with a pixel of outside around it.
    int left = width;
    int top = height;
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            if (mask[std::size_t(y) * width + x])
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
        return Anchor{};
    }
    // Keep the canvas border an edge: the box grows by one pixel only where the canvas goes on.
    const int x0 = std::max(0, left - 1);
    const int y0 = std::max(0, top - 1);
    // right + 2 is the exclusive end including the extra pixel. With width 10 and a region in
    // columns 3 to 5, x0 is 2 and w is 5; with right at 9 the end is clipped to 10.
    const int w = std::min(width, right + 2) - x0;
    const int h = std::min(height, bottom + 2) - y0;
    std::vector<std::uint8_t> box(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            box[std::size_t(y) * w + x] = mask[std::size_t(y + y0) * width + x + x0];
        }
    }
    const std::vector<std::uint8_t> part = LargestPart(box, w, h);
    double sumX = 0;
    double sumY = 0;
    double count = 0;
    for (std::size_t p = 0; p < part.size(); ++p)
    {
        if (part[p])
        {
            sumX += double(p % w);
            sumY += double(p / w);
            ++count;
        }
    }
    // The box holds at least one region pixel, so count is not zero here.
    const double centreX = sumX / count;
    const double centreY = sumY / count;
    const std::vector<double> distances = SquaredDistances(part, w, h);
    double best = -1;
    double bestToCentre = std::numeric_limits<double>::max();
    Anchor anchor;
    for (std::size_t p = 0; p < part.size(); ++p)
    {
        if (!part[p] || distances[p] < best)
        {
            continue;
        }
        const int x = int(p % w);
        const int y = int(p / w);
        const double toCentre = (x - centreX) * (x - centreX) + (y - centreY) * (y - centreY);
        // The squared distances are whole numbers, so comparing them exactly is sound. A greater
        // distance wins even when it lies farther from the centre; if both values tie, the earlier
        // pixel in scan order stays.
        if (distances[p] > best || toCentre < bestToCentre)
        {
            best = distances[p];
            bestToCentre = toCentre;
            anchor = Anchor{x + x0, y + y0, std::sqrt(distances[p])};
        }
    }
    return anchor;
}
}
