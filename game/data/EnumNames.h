#pragma once

#include "engine/json/JsonRecord.h"

#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>

// Name tables of the game's enumerations. Records and save files store the values as integers,
// while templates, tables and files are keyed by the value's name, so the two must never drift:
// each enumeration is declared once as a list of names and both the values and the table are
// generated from it.
//
//     #define PQ_STATS(X) X(Endurance) X(Intuition)
//     enum class STATS : int32_t { PQ_STATS(PQ_ENUM_VALUE) };
//     template <> struct EnumNames<STATS> { static constexpr std::string_view names[] = {PQ_STATS(PQ_ENUM_NAME)}; };

#define PQ_ENUM_VALUE(name) name,
#define PQ_ENUM_NAME(name) #name,

namespace pq
{
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::names; };

template <NamedEnum E>
constexpr int EnumSize()
{
    return static_cast<int>(std::size(EnumNames<E>::names));
}

template <NamedEnum E>
constexpr bool IsValidEnum(E value)
{
    const auto index = static_cast<int64_t>(value);
    return index >= 0 && index < EnumSize<E>();
}

// The empty text for a value outside the enumeration.
template <NamedEnum E>
constexpr std::string_view EnumName(E value)
{
    return IsValidEnum(value) ? EnumNames<E>::names[static_cast<int>(value)] : std::string_view{};
}

template <NamedEnum E>
constexpr std::optional<E> EnumFromInt(int64_t value)
{
    if (value < 0 || value >= EnumSize<E>())
    {
        return std::nullopt;
    }
    return static_cast<E>(value);
}

// Names are matched letter for letter, case included.
template <NamedEnum E>
constexpr std::optional<E> EnumFromName(std::string_view name)
{
    for (int i = 0; i < EnumSize<E>(); ++i)
    {
        if (EnumNames<E>::names[i] == name)
        {
            return static_cast<E>(i);
        }
    }
    return std::nullopt;
}
}

namespace pq::json
{
// Record reading rejects values outside a named enumeration.
template <pq::NamedEnum E>
struct EnumCount<E>
{
    static constexpr int value = pq::EnumSize<E>();
};
}
