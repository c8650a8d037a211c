#pragma once

#include "game/data/LookAlikeFlags.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// What the content tests share: the language ids, a JSON reader that reports a file it cannot
// open or parse as a test failure naming that file, a PNG reader and the compiled look-alike
// list.
namespace content
{
// The assets folder the build made, which the game reads.
inline const std::filesystem::path builtAssets = PENNAQUIL_BUILD_ASSETS;

inline const std::array<std::string, 9> Languages = {"EN", "ES", "FR", "DE", "NO", "PT", "IT", "JP", "KO"};

inline nlohmann::json ReadJson(const std::filesystem::path& file)
{
    std::ifstream in(file);
    if (!in)
    {
        ADD_FAILURE() << "cannot open " << file;
        return nlohmann::json();
    }
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json parsed = nlohmann::json::parse(text.str(), nullptr, false);
    if (parsed.is_discarded())
    {
        ADD_FAILURE() << file << " is not valid JSON (or not valid UTF-8)";
    }
    return parsed;
}

inline std::string ReadText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The list as the game reads it from the build's assets folder.
inline pq::LookAlikeFlags ShippedLookAlikes()
{
    return pq::LookAlikeFlags::FromText(ReadText(std::filesystem::path(PENNAQUIL_BUILD_ASSETS) / "Flags" / "LookAlikes.json"));
}

// A picture's pixels as RGBA bytes, row by row; empty when it cannot be read.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    const std::uint8_t* At(int x, int y) const { return &rgba[(std::size_t(y) * width + x) * 4]; }
};

inline Picture ReadPicture(const std::filesystem::path& file)
{
    const auto free = [](SDL_Surface* surface) { SDL_FreeSurface(surface); };
    std::unique_ptr<SDL_Surface, decltype(free)> loaded(IMG_Load(file.string().c_str()), free);
    if (!loaded)
    {
        return {};
    }
    std::unique_ptr<SDL_Surface, decltype(free)> converted(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), free);
    if (!converted)
    {
        return {};
    }
    Picture picture{converted->w, converted->h, {}};
    picture.rgba.resize(std::size_t(picture.width) * picture.height * 4);
    for (int y = 0; y < picture.height; ++y)
    {
        const auto* row = static_cast<const std::uint8_t*>(converted->pixels) + std::size_t(y) * converted->pitch;
        std::copy(row, row + std::size_t(picture.width) * 4, picture.rgba.begin() + std::ptrdiff_t(y) * picture.width * 4);
    }
    return picture;
}
}
