// imagegen: paints the game's generated images into the assets folder: the share banner
// "Banners/ZukAndroid" and one header image per mechanic colour under "Headers/".
// Usage: imagegen ASSETS_DIR FONT_FILE

#include "tools/images/BannerPainter.h"
#include "tools/images/FontFace.h"
#include "tools/images/HeaderPainter.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace
{
struct Header
{
    // A view, not a copy, so it must point at text that outlives the table, as string literals do.
    std::string_view name;
    pq::images::Colour colour;
};

// The colour library's header images by field name, one colour each.
constexpr std::array<Header, 11> kHeaders = {{
    {"yellowButtonSprite", pq::images::Colour::Hex(0xF2B705)},
    {"orangeButtonSprite", pq::images::Colour::Hex(0xF2791C)},
    {"redButtonSprite", pq::images::Colour::Hex(0xE0393E)},
    {"pinkButtonSprite", pq::images::Colour::Hex(0xE8559A)},
    {"purpleButtonSprite", pq::images::Colour::Hex(0x8C46B8)},
    {"blueButtonSprite", pq::images::Colour::Hex(0x2E86E8)},
    {"blueHardButtonSprite", pq::images::Colour::Hex(0x1C3F94)},
    {"turquoiseButtonSprite", pq::images::Colour::Hex(0x17B3A3)},
    {"greenButtonSprite", pq::images::Colour::Hex(0x4DB848)},
    {"greenHardButtonSprite", pq::images::Colour::Hex(0x1D7A3C)},
    {"blackButtonSprite", pq::images::Colour::Hex(0x2E3038)},
}};

// Paints into a temporary file and renames it, so a stopped build leaves no half-written image.
bool WriteImage(const std::filesystem::path& path, const std::function<bool(const std::string&, std::string&)>& paint)
{
    std::filesystem::path temporary = path;
    // Appends to the whole name, giving for example ZukAndroid.png.tmp. Staying in the same folder
    // keeps the rename within one file system.
    temporary += ".tmp";
    std::string error;
    std::error_code code;
    if (!paint(temporary.string(), error))
    {
        std::fprintf(stderr, "imagegen: %s\n", error.c_str());
        // The painter may have failed before creating the file; removing a missing file is not an
        // error, and the paint failure is the one reported.
        std::filesystem::remove(temporary, code);
        return false;
    }
    std::filesystem::rename(temporary, path, code);
    if (code)
    {
        std::fprintf(stderr, "imagegen: cannot rename %s: %s\n", temporary.c_str(), code.message().c_str());
        return false;
    }
    return true;
}
}

// Exits with 2 for wrong usage, 1 when a folder, the font or an image fails, and 0 only if every
// image was written.
int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: imagegen ASSETS_DIR FONT_FILE\n");
        return 2;
    }
    const std::filesystem::path assets = argv[1];
    std::error_code code;
    for (const char* folder : {"Banners", "Headers"})
    {
        // Folders that already exist do not set the error code, so the tool can run again over the
        // same assets.
        std::filesystem::create_directories(assets / folder, code);
        if (code)
        {
            std::fprintf(stderr, "imagegen: cannot create %s: %s\n", (assets / folder).c_str(), code.message().c_str());
            return 1;
        }
    }
    // The font is checked before painting starts, so a bad font path leaves existing images
    // untouched.
    const pq::images::FontFace font(argv[2]);
    if (!font.Loaded())
    {
        std::fprintf(stderr, "imagegen: %s\n", font.Error().c_str());
        return 1;
    }
    // The lambda adapts the painter to the signature WriteImage expects. Capturing by reference is
    // enough, as it is called before WriteImage returns.
    bool ok = WriteImage(assets / "Banners" / "ZukAndroid.png", [&](const std::string& path, std::string& error)
        { return pq::images::BannerPainter::Paint(font, path, error); });
    for (const Header& header : kHeaders)
    {
        // WriteImage stands to the left of && so that it runs even when ok is already false: one
        // failed image does not stop the others, yet the failure still reaches the exit code.
        ok = WriteImage(assets / "Headers" / (std::string(header.name) + ".png"),
                 [&](const std::string& path, std::string& error)
                 { return pq::images::HeaderPainter::Paint(header.colour, path, error); })
            && ok;
    }
    return ok ? 0 : 1;
}
