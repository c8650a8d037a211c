#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// What the content tests share: the language ids and a JSON reader that reports a file it
// cannot open or parse as a test failure naming that file.
namespace content
{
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
}
