#pragma once

#include "tools/flagc/ColorLibrary.h"
#include "tools/flagc/FlagModel.h"
#include "tools/flagc/Image.h"

#include <nlohmann/json.hpp>

#include <string>

namespace flagc
{
// Writes a compiled flag into the assets folder in the form the game reads: Flags/<Name>/ with
// flag.json, one white mask per region, the detail layer and a preview, and the coloured and
// grey mini flags. Stale files of an earlier run in the flag's folder are removed first.
class FlagWriter
{
public:
    static constexpr int miniWidth = 96;
    static constexpr int miniHeight = 64;

    static bool WritePictures(const FlagModel& model, const ColorLibrary& library, const std::string& assetsDir,
                              std::string& error);
    static bool WriteJson(const FlagModel& model, const ColorLibrary& library, const std::string& assetsDir,
                          std::string& error);

    static nlohmann::ordered_json ToJson(const FlagModel& model, const ColorLibrary& library);

    // The flag in its true colours, as the game shows it complete.
    static Image Preview(const FlagModel& model, const ColorLibrary& library);
    // The flag in its grey start colours; details keep their colours unless greyDetails is set.
    static Image GreyStart(const FlagModel& model, const ColorLibrary& library, bool greyDetails);
};
}
