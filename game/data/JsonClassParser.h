#pragma once

#include "engine/core/Log.h"
#include "engine/json/JsonRecord.h"

#include <string>
#include <string_view>
#include <vector>

namespace pq
{
// Reads a JSON array into a list of records and writes a list back as a JSON array, each element
// going through the record reader and writer on its own. Stateless; never throws.
class JsonClassParser
{
public:
    // Clears the list, then appends one record per element, in order (a top-level object is
    // walked member by member). Empty text and null give the empty list. Text that does not parse
    // leaves the list empty and returns false; an element that does not read as a record is
    // skipped, the others still load, and false is returned. The error names the first problem.
    template <class T>
    static bool ReadDataFromString(std::string_view text, std::vector<T>& list, std::string* error = nullptr)
    {
        list.clear();
        if (IsBlank(text))
        {
            return true;
        }
        std::string parseProblem;
        const std::optional<json::Json> parsed = json::ParseOutsideText(text, &parseProblem);
        if (!parsed)
        {
            SetError(error, parseProblem);
            return false;
        }
        const json::Json& tree = *parsed;
        if (!tree.is_array() && !tree.is_object())
        {
            return true;
        }
        bool complete = true;
        size_t index = 0;
        for (const auto& element : tree)
        {
            T record{};
            std::string problem;
            if (json::FromJsonValue(element, record, problem))
            {
                list.push_back(std::move(record));
            }
            else if (complete)
            {
                SetError(error, "element " + std::to_string(index) + ": " + problem);
                complete = false;
            }
            ++index;
        }
        return complete;
    }

    template <class T>
    static json::Json SaveDataFromString(const std::vector<T>& list)
    {
        json::Json array = json::Json::array();
        for (const T& record : list)
        {
            array.push_back(json::ToJson(record));
        }
        return array;
    }

    template <class T>
    static void DebugData(const std::vector<T>& list)
    {
        Log::Debug(json::Dump(SaveDataFromString(list)));
    }

private:
    static bool IsBlank(std::string_view text)
    {
        return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
    }

    static void SetError(std::string* error, std::string text)
    {
        if (error != nullptr)
        {
            *error = std::move(text);
        }
    }
};
}
