/*
 * Turns records into JSON text and back through one field list. PQ_RECORD gives a struct a
 * VisitFields method that hands each field's name and reference to a visitor; the writer and the
 * reader are both such visitors. ToText goes through ToJson and ToJsonValue to Dump, while
 * FromText parses the text and goes through FromJsonValue and FromJsonRecord. Both directions
 * choose a branch by the field's type at compile time and recurse for vectors and nested records,
 * so a new field type needs a branch in each.
 */
#pragma once

#include "engine/core/Math.h"
#include "engine/json/OutsideText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// Records list their fields once, in declaration order:
//
//     struct StageStorageDO
//     {
//         std::string id;
//         int stars = 0;
//         PQ_RECORD(id, stars)
//     };
//
// The field names are the JSON keys. Output is compact and keeps that order; on reading, absent
// keys keep their defaults and unknown keys are ignored; a value of the wrong type is an error.
// Enumerations are integers, colours {"r","g","b","a"} integers.

#define PQ_RECORD_FIELD(field) visit(#field, field);
// Forces another scan, for preprocessors that pass __VA_ARGS__ on as a single argument; without it
// they would not split the list into fields again.
#define PQ_RECORD_EXPAND(x) x
// Yields its 33rd argument. PQ_RECORD_FIELDS puts the fields in front of the names PQ_R32 down to
// PQ_R1, so every field shifts the names by one place.
#define PQ_RECORD_GET(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19, _20, \
    _21, _22, _23, _24, _25, _26, _27, _28, _29, _30, _31, _32, NAME, ...) NAME
// The end of the chain: each larger macro visits its first field and passes the rest to the next
// smaller one, which keeps declaration order.
#define PQ_R1(f) PQ_RECORD_FIELD(f)
#define PQ_R2(f, ...) PQ_RECORD_FIELD(f) PQ_RECORD_EXPAND(PQ_R1(__VA_ARGS__))
#define PQ_R3(f, ...) PQ_RECORD_FIELD(f) PQ_RECORD_EXPAND(PQ_R2(__VA_ARGS__))
#define PQ_R4(f, ...) PQ_RECORD_FIELD(f) PQ_RECORD_EXPAND(PQ_R3(__VA_ARGS__))
#define PQ_R5(f, ...) PQ_RECORD_FIELD(f) PQ_RECORD_EXPAND(PQ_R4(__VA_ARGS__))
#define PQ_R6(f, ...) PQ_RECORD_FIELD(f) PQ_RECORD_EXPAND(PQ_R5(__VA_ARGS__))
#define PQ_R7(f, ...) PQ_RECORD_FIELD(f) PQ_RECORD_EXPAND(PQ_R6(__VA_ARGS__))
#define PQ_R8(f, ...) PQ_RECORD_FIELD(f) PQ_RECORD_EXPAND(PQ_R7(__VA_ARGS__))
#define PQ_R9(f, ...) PQ_RECORD_FIELD(f) PQ_RECORD_EXPAND(PQ_R8(__VA_ARGS__))
#define PQ_R10(f, ...) PQ_RECORD_FIELD(f) PQ_RECORD_EXPAND(PQ_R9(__VA_ARGS__))
#define PQ_R11(f, ...) PQ_RECORD_FIELD(f) PQ_RECORD_EXPAND(PQ_R10(__VA_ARGS__))
#define PQ_R12(f, ...) PQ_RECORD_FIELD(f) PQ_RECORD_EXPAND(PQ_R11(__VA_ARGS__))
#define PQ_R13(f, ...) PQ_RECORD_FIELD(f) PQ_RECORD_EXPAND(PQ_R12(__VA_ARGS__))
#define PQ_R14(f, ...) PQ_RECORD_FIELD(f) PQ_RECORD_EXPAND(PQ_R13(__VA_ARGS__))
#define PQ_R15(f, ...) PQ_RECORD_FIELD(f) PQ_RECORD_EXPAND(PQ_R14(__VA_ARGS__))
#define PQ_R16(f, ...) PQ_RECORD_FIELD(f) PQ_RECORD_EXPAND(PQ_R15(__VA_ARGS__))
#define PQ_R17(f, ...) PQ_RECORD_FIELD(f) PQ_RECORD_EXPAND(PQ_R16(__VA_ARGS__))
#define PQ_R18(f, ...) PQ_RECORD_FIELD(f) PQ_RECORD_EXPAND(PQ_R17(__VA_ARGS__))
#define PQ_R19(f, ...) PQ_RECORD_FIELD(f) PQ_RECORD_EXPAND(PQ_R18(__VA_ARGS__))
#define PQ_R20(f, ...) PQ_RECORD_FIELD(f) PQ_RECORD_EXPAND(PQ_R19(__VA_ARGS__))
#define PQ_R21(f, ...) PQ_RECORD_FIELD(f) PQ_RECORD_EXPAND(PQ_R20(__VA_ARGS__))
#define PQ_R22(f, ...) PQ_RECORD_FIELD(f) PQ_RECORD_EXPAND(PQ_R21(__VA_ARGS__))
#define PQ_R23(f, ...) PQ_RECORD_FIELD(f) PQ_RECORD_EXPAND(PQ_R22(__VA_ARGS__))
#define PQ_R24(f, ...) PQ_RECORD_FIELD(f) PQ_RECORD_EXPAND(PQ_R23(__VA_ARGS__))
#define PQ_R25(f, ...) PQ_RECORD_FIELD(f) PQ_RECORD_EXPAND(PQ_R24(__VA_ARGS__))
#define PQ_R26(f, ...) PQ_RECORD_FIELD(f) PQ_RECORD_EXPAND(PQ_R25(__VA_ARGS__))
#define PQ_R27(f, ...) PQ_RECORD_FIELD(f) PQ_RECORD_EXPAND(PQ_R26(__VA_ARGS__))
#define PQ_R28(f, ...) PQ_RECORD_FIELD(f) PQ_RECORD_EXPAND(PQ_R27(__VA_ARGS__))
#define PQ_R29(f, ...) PQ_RECORD_FIELD(f) PQ_RECORD_EXPAND(PQ_R28(__VA_ARGS__))
#define PQ_R30(f, ...) PQ_RECORD_FIELD(f) PQ_RECORD_EXPAND(PQ_R29(__VA_ARGS__))
#define PQ_R31(f, ...) PQ_RECORD_FIELD(f) PQ_RECORD_EXPAND(PQ_R30(__VA_ARGS__))
#define PQ_R32(f, ...) PQ_RECORD_FIELD(f) PQ_RECORD_EXPAND(PQ_R31(__VA_ARGS__))
// With two fields, id and stars, PQ_R32 stands third and PQ_R2 lands in the 33rd place, so
// PQ_R2(id, stars) is expanded. The list must hold 1 to 32 fields; raising the limit means
// extending PQ_RECORD_GET, the PQ_R chain and this list together.
#define PQ_RECORD_FIELDS(...) PQ_RECORD_EXPAND(PQ_RECORD_GET(__VA_ARGS__, PQ_R32, PQ_R31, PQ_R30, PQ_R29, PQ_R28, \
    PQ_R27, PQ_R26, PQ_R25, PQ_R24, PQ_R23, PQ_R22, PQ_R21, PQ_R20, PQ_R19, PQ_R18, PQ_R17, PQ_R16, PQ_R15, PQ_R14, \
    PQ_R13, PQ_R12, PQ_R11, PQ_R10, PQ_R9, PQ_R8, PQ_R7, PQ_R6, PQ_R5, PQ_R4, PQ_R3, PQ_R2, PQ_R1)(__VA_ARGS__))

// Two overloads, since reading needs references it can write to and writing visits a const record.
// The visitor is called once per field with the name as a string literal.
#define PQ_RECORD(...)                                   \
    template <class Visitor>                             \
    void VisitFields(Visitor&& visit)                    \
    {                                                    \
        PQ_RECORD_FIELDS(__VA_ARGS__)                    \
    }                                                    \
    template <class Visitor>                             \
    void VisitFields(Visitor&& visit) const              \
    {                                                    \
        PQ_RECORD_FIELDS(__VA_ARGS__)                    \
    }

namespace pq::json
{
using Json = nlohmann::ordered_json;

// An enumeration may declare its value count (template specialisation) so that reading rejects
// values out of range.
template <class E>
struct EnumCount
{
    // A negative count means none was declared, and reading then checks only for 0 to INT32_MAX. A
    // specialisation with 3 accepts 0, 1 and 2.
    static constexpr int value = -1;
};

// Satisfied by a type whose VisitFields takes a visitor of a name and a field reference, which is
// what PQ_RECORD generates.
template <class T>
concept Record = requires(T t) { t.VisitFields([](const char*, auto&) {}); };

template <class T>
struct IsVector : std::false_type
{
};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type
{
};

// Declared ahead because ToJsonValue calls it for nested records, while its own definition below
// calls ToJsonValue.
template <class T>
Json ToJson(const T& value);

// The double with the shortest decimal text that reads back as the same float, so that 0.1f is
// written "0.1" and a record read from text writes the same text again.
inline double ShortestDouble(float value)
{
    // Infinities and NaN have no decimal digits to shorten.
    if (!std::isfinite(value))
    {
        return static_cast<double>(value);
    }
    // Ample room: the shortest form of a float, with sign and exponent, takes about half of this.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    double shortest = static_cast<double>(value);
    // Reads the float's short text as a double. Plain widening of 0.1f would give
    // 0.10000000149011612, and that is what would be written.
    std::from_chars(text, result.ptr, shortest);
    return shortest;
}

// Converts one field's value, picking the branch by type. Vectors call it again for each item, and
// a type that fits no branch must be a record or compilation stops.
template <class T>
Json ToJsonValue(const T& value)
{
    if constexpr (std::is_same_v<T, bool>)
    {
        return value;
    }
    else if constexpr (std::is_enum_v<T>)
    {
        return static_cast<int>(value);
    }
    else if constexpr (std::is_same_v<T, float>)
    {
        return ShortestDouble(value);
    }
    else if constexpr (std::is_integral_v<T> || std::is_floating_point_v<T>)
    {
        return value;
    }
    else if constexpr (std::is_same_v<T, std::string>)
    {
        return value;
    }
    else if constexpr (std::is_same_v<T, Color>)
    {
        return Json{{"r", value.r}, {"g", value.g}, {"b", value.b}, {"a", value.a}};
    }
    else if constexpr (std::is_same_v<T, Vec2>)
    {
        // The coordinates are floats, so they get the same shortening as a lone float field.
        return Json{{"x", ShortestDouble(value.x)}, {"y", ShortestDouble(value.y)}};
    }
    else if constexpr (IsVector<T>::value)
    {
        Json array = Json::array();
        for (const auto& item : value)
        {
            array.push_back(ToJsonValue(item));
        }
        return array;
    }
    else
    {
        // Depends on T, so it fires only when this branch is instantiated with an unsupported
        // type.
        static_assert(Record<T>, "not a record type");
        return ToJson(value);
    }
}

template <class T>
Json ToJson(const T& record)
{
    if constexpr (Record<T>)
    {
        Json object = Json::object();
        // The ordered JSON type keeps insertion order, so the keys come out in the order of the
        // PQ_RECORD list.
        record.VisitFields([&](const char* key, const auto& field) { object[key] = ToJsonValue(field); });
        return object;
    }
    else
    {
        // Lets ToText also take a plain value or a vector at the top level.
        return ToJsonValue(record);
    }
}

// Compact text. Invalid UTF-8 in a string is replaced rather than thrown.
inline std::string Dump(const Json& json)
{
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

template <class T>
std::string ToText(const T& record)
{
    return Dump(ToJson(record));
}

// Reading reports the first problem as "key: what" and leaves the record partly filled.
template <class T>
bool FromJsonValue(const Json& json, T& out, std::string& error);

// Fills the record field by field from an object and stops storing at the first failure. Fields
// visited before it keep their new values, so a caller that needs all or nothing should read into
// a fresh record, as Parse does.
template <class T>
bool FromJsonRecord(const Json& json, T& record, std::string& error)
{
    if (!json.is_object())
    {
        error = "expected an object";
        return false;
    }
    bool ok = true;
    record.VisitFields([&](const char* key, auto& field) {
        // VisitFields cannot be left early, so after a failure the remaining calls do nothing and
        // the first error stands.
        if (!ok)
        {
            return;
        }
        auto it = json.find(key);
        if (it == json.end())
        {
            // An absent key leaves whatever the field held before the call, which is the default
            // only in a fresh record.
            return;
        }
        std::string inner;
        if (!FromJsonValue(*it, field, inner))
        {
            // The path is built from the inside out: a bad stars value in the third item of stages
            // reads "stages: [2] stars: expected an integer".
            error = std::string(key) + (inner.empty() ? "" : ": " + inner);
            ok = false;
        }
    });
    return ok;
}

// Reads one value by type, the counterpart of ToJsonValue. Types are matched strictly: a string
// holding digits is no number, and null is refused by every branch.
template <class T>
bool FromJsonValue(const Json& json, T& out, std::string& error)
{
    // Must come before the integer branch, because bool counts as an integral type and would then
    // demand a number.
    if constexpr (std::is_same_v<T, bool>)
    {
        if (!json.is_boolean())
        {
            error = "expected a boolean";
            return false;
        }
        out = json.get<bool>();
        return true;
    }
    else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>)
    {
        // A number written with a fraction or exponent, such as 1.0, is a floating-point value to
        // the parser and is refused here.
        if (!json.is_number_integer())
        {
            error = "expected an integer";
            return false;
        }
        if constexpr (std::is_enum_v<T>)
        {
            constexpr int count = EnumCount<T>::value;
            // The library stores large positive numbers as unsigned, so they are compared as such
            // first; read as int64 they could turn negative. Negative values fail even when no
            // count is declared.
            const bool inRange = json.is_number_unsigned() ? json.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX)
                                                           : std::in_range<int32_t>(json.get<int64_t>()) && json.get<int64_t>() >= 0;
            if (!inRange || (count >= 0 && json.get<int64_t>() >= count))
            {
                error = "enumeration value " + json.dump() + " out of range";
                return false;
            }
            out = static_cast<T>(json.get<int64_t>());
        }
        else
        {
            // Compares the stored number with T's limits before any narrowing: 300 does not fit a
            // uint8_t and -1 does not fit an unsigned type, so neither wraps round silently.
            const bool inRange = json.is_number_unsigned() ? std::in_range<T>(json.get<uint64_t>())
                                                           : std::in_range<T>(json.get<int64_t>());
            if (!inRange)
            {
                error = "integer " + json.dump() + " out of range";
                return false;
            }
            out = json.is_number_unsigned() ? static_cast<T>(json.get<uint64_t>()) : static_cast<T>(json.get<int64_t>());
        }
        return true;
    }
    else if constexpr (std::is_floating_point_v<T>)
    {
        // Integers pass too, so 3 is accepted for a float field.
        if (!json.is_number())
        {
            error = "expected a number";
            return false;
        }
        out = json.get<T>();
        return true;
    }
    else if constexpr (std::is_same_v<T, std::string>)
    {
        if (!json.is_string())
        {
            error = "expected a string";
            return false;
        }
        out = json.get<std::string>();
        return true;
    }
    else if constexpr (std::is_same_v<T, Color>)
    {
        if (!json.is_object())
        {
            error = "expected a colour";
            return false;
        }
        // Pointers and names are paired by index, so both lists must keep the same order.
        uint8_t* channels[] = {&out.r, &out.g, &out.b, &out.a};
        const char* names[] = {"r", "g", "b", "a"};
        for (int i = 0; i < 4; ++i)
        {
            auto it = json.find(names[i]);
            if (it == json.end())
            {
                // A missing channel keeps its present value, as a missing key does in a record.
                continue;
            }
            // An unsigned number too large for int64 converts to a negative one, so the test
            // against zero refuses it as well.
            if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > 255)
            {
                error = std::string(names[i]) + ": colour channel must be an integer from 0 to 255";
                return false;
            }
            *channels[i] = static_cast<uint8_t>(it->get<int64_t>());
        }
        return true;
    }
    else if constexpr (std::is_same_v<T, Vec2>)
    {
        if (!json.is_object())
        {
            error = "expected a point";
            return false;
        }
        // Either coordinate may be missing and then stays as it was.
        for (auto [name, field] : {std::pair{"x", &out.x}, std::pair{"y", &out.y}})
        {
            auto it = json.find(name);
            if (it != json.end())
            {
                if (!it->is_number())
                {
                    error = std::string(name) + ": expected a number";
                    return false;
                }
                *field = it->template get<float>();
            }
        }
        return true;
    }
    else if constexpr (IsVector<T>::value)
    {
        if (!json.is_array())
        {
            error = "expected an array";
            return false;
        }
        // Items are gathered aside, so a bad one leaves the old vector untouched and success
        // replaces it instead of appending.
        T items;
        items.reserve(json.size());
        for (size_t i = 0; i < json.size(); ++i)
        {
            // Each item starts from its type's defaults, so keys absent from it do not pick up
            // values from its neighbours.
            typename T::value_type item{};
            std::string inner;
            if (!FromJsonValue(json[i], item, inner))
            {
                error = "[" + std::to_string(i) + "] " + inner;
                return false;
            }
            items.push_back(std::move(item));
        }
        out = std::move(items);
        return true;
    }
    else
    {
        static_assert(Record<T>, "not a record type");
        return FromJsonRecord(json, out, error);
    }
}

// Parses a text into a record (or any supported value). Never throws.
template <class T>
bool FromText(std::string_view text, T& out, std::string* error = nullptr)
{
    // Receives the message of whichever step fails, parsing or conversion; the caller's string is
    // written only on failure.
    std::string problem;
    std::optional<Json> json = ParseOutsideText(text, &problem);
    const bool ok = json && FromJsonValue(*json, out, problem);
    if (!ok && error != nullptr)
    {
        *error = problem;
    }
    return ok;
}

// Reads into a new value and returns it only when the whole text was accepted, so a partly filled
// one does not reach the caller. FromText, in contrast, may leave its output partly changed.
template <class T>
std::optional<T> Parse(std::string_view text, std::string* error = nullptr)
{
    T value{};
    if (!FromText(text, value, error))
    {
        return std::nullopt;
    }
    return value;
}
}
