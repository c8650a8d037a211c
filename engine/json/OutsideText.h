#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace pq::json
{
// The one parse for every text that comes from outside the program: settings, save files,
// remote settings, language and content files, payloads from the other device. The nesting
// depth is checked on the raw text before any tree is built, so a deeply nested text is refused
// as damaged instead of exhausting the stack. Never throws; a refusal says why.
constexpr int MaxOutsideDepth = 64;

std::optional<nlohmann::ordered_json> ParseOutsideText(std::string_view text, std::string* problem = nullptr);
}
