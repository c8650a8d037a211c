#pragma once

#include "game/data/GameEnumerations.h"

#include <cstdint>
#include <optional>
#include <string>

namespace pq
{
class Device;
class Flag;
class Node;

// Creates flags by flag type. A type read from a save file or sent by the other device is only
// a number: it is checked against the flag types before any template is looked up, and a number
// outside them is logged and creates nothing.
class FlagFactory
{
public:
    // "Flags/<name>" for a flag type, or none (logged) for a number that is no flag type.
    static std::optional<std::string> TemplateName(int64_t flagType);
    // The new flag under `parent`, or null when the number is no flag type.
    static Flag* Create(Device& device, int64_t flagType, Node* parent = nullptr);
    static Flag* Create(Device& device, FLAG_TYPE flagType, Node* parent = nullptr)
    {
        return Create(device, static_cast<int64_t>(flagType), parent);
    }
};
}
