#pragma once

#include "tools/flagc/ColorLibrary.h"
#include "tools/flagc/FlagCatalog.h"
#include "tools/flagc/FlagModel.h"
#include "tools/flagc/Image.h"

#include <optional>
#include <string>

namespace flagc
{
// The shape a member of a layout group must take: its template's regions, in order.
struct LayoutShape
{
    std::string templateName;
    std::vector<double> centreX;
    std::vector<double> centreY;
    std::vector<double> shares;
};

// Turns one flag's artwork into its model: render, snap every pixel to the colour library,
// split into regions (shaped like the layout template for a group member), then anchors,
// neighbours, excluded colours, colour exceptions and the lost region. Wrong colourings are
// planned later, once every flag of its layout group is known.
class FlagAnalyzer
{
public:
    static FlagModel Analyze(const FlagEntry& entry, const std::string& artworkPath, const FlagCatalog& catalog,
                             const ColorLibrary& library, const std::optional<LayoutShape>& layout);

    // Works on an already rendered picture; Analyze renders and calls it.
    static FlagModel AnalyzeImage(const FlagEntry& entry, const Image& image, const FlagCatalog& catalog,
                                  const ColorLibrary& library, const std::optional<LayoutShape>& layout);

    static LayoutShape ShapeOf(const FlagModel& model);

    // The order of the member's regions that best matches the template's: order[i] is the
    // member region that takes the place of template region i.
    static std::vector<int> MatchLayout(const FlagModel& member, const LayoutShape& shape);
};
}
