#pragma once

#include "tools/flagc/ColorLibrary.h"
#include "tools/flagc/FlagModel.h"
#include "tools/flagc/Image.h"

#include <string>
#include <vector>

namespace flagc
{
// The review picture of every compiled flag: per flag its true colours beside its grey start
// with the region outlines, each region's anchor and number, and the lost region ringed.
// Cells are made while flags are compiled (the pixel maps are dropped afterwards) and laid out
// in flag order at the end.
class ContactSheet
{
public:
    struct Cell
    {
        Image trueColors;
        Image greyStart;
        std::vector<std::pair<double, double>> anchors;
        int lostRegion = 0;
        std::string label;
        bool failed = false;
    };

    static constexpr int scale = 4;

    static Cell MakeCell(const FlagModel& model, const ColorLibrary& library);
    static bool Write(const std::vector<Cell>& cells, const std::string& path, std::string& error);
};
}
