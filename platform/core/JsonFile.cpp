/*
 * Reads and writes whole JSON documents through the atomic file helper. A read first recovers what
 * an interrupted write left, then loads and parses the text; a caller sees the same empty result
 * for an absent file and for a damaged one, and only the damaged one is logged here.
 */
#include "platform/core/JsonFile.h"

#include "engine/core/Log.h"
#include "engine/json/JsonRecord.h"
#include "engine/store/AtomicFile.h"

namespace pq::platform
{
std::optional<nlohmann::ordered_json> JsonFile::Read(const std::filesystem::path& path)
{
    // This has to come before the read, so that a recovered file is the one loaded. The predicate
    // lets only contents that parse as JSON count as complete.
    AtomicFile::RecoverLeftovers(path, AtomicFile::Backup::None,
        [](std::string_view contents) { return json::ParseOutsideText(contents).has_value(); });
    std::optional<std::string> text = AtomicFile::Read(path);
    if (!text)
    {
        return std::nullopt;
    }
    std::string problem;
    std::optional<nlohmann::ordered_json> json = json::ParseOutsideText(*text, &problem);
    if (json)
    {
        return json;
    }
    std::string error;
    if (std::optional<std::filesystem::path> aside = AtomicFile::MoveAside(path, &error))
    {
        Log::Warning("File ", path.string(), " is not valid JSON (", problem, "); moved it to ", aside->string(),
            " and went on with defaults");
    }
    else
    {
        Log::Warning("File ", path.string(), " is not valid JSON (", problem, ") and could not be moved aside (",
            error, "); went on with defaults");
    }
    return std::nullopt;
}

bool JsonFile::Write(const std::filesystem::path& path, const nlohmann::ordered_json& json)
{
    std::string error;
    if (!AtomicFile::Write(path, json::Dump(json), AtomicFile::Backup::None, &error))
    {
        Log::Error("Could not write ", path.string(), ": ", error);
        return false;
    }
    return true;
}
}
