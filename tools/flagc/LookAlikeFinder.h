#pragma once

#include "tools/flagc/Image.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace flagc
{
// Finds the flags a player cannot tell apart at a glance. Each flag is rendered small in the
// colours the game shows it in, its own body stretched to one size so that proportions do not
// count (Indonesia and Monaco differ only in theirs); two renders that differ in under 2 % of
// their pixels make a look-alike pair. The quiz mechanics never offer one flag of a pair as a
// wrong answer beside the other.
class LookAlikeFinder
{
public:
    static constexpr int width = 60;
    static constexpr int height = 40;
    static constexpr double maxDifferingShare = 0.02;
    // Two pixels differ when their CIEDE2000 distance is above this. Shades closer than that
    // read as one colour on a flag this small; the colour library's two closest colours are
    // 8.4 apart, so flags that differ only by such a pair of shades count as alike.
    static constexpr double colorDistance = 10;

    struct Pair
    {
        int first = 0;
        int second = 0;
        double differingShare = 0;

        friend bool operator==(const Pair&, const Pair&) = default;
    };

    // The picture's opaque bounding box, averaged down to width x height (colours weighted by
    // alpha); an empty image for a picture with nothing opaque.
    static Image SmallRender(const Image& picture);

    // The share of pixels of two small renders that differ; stops counting once `giveUpAbove`
    // is passed and then returns a value above it.
    static double DifferingShare(const Image& first, const Image& second, double giveUpAbove = 1.0);

    // Every pair of renders (by index, first < second) under the threshold, in index order.
    // Empty renders take part in no pair.
    static std::vector<Pair> Find(const std::vector<Image>& renders);

    // The list as the game reads it ("Flags/LookAlikes.json"): the pairs by flag name.
    static nlohmann::ordered_json ToJson(const std::vector<Pair>& pairs, const std::vector<std::string>& names);
};
}
