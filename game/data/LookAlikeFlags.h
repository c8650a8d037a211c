#pragma once

#include "game/data/GameEnumerations.h"

#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace pq
{
class Device;
class Resources;

// The flags a player cannot tell apart at a glance, as the flag compiler found them
// ("Flags/LookAlikes"). A per-device object read once, on first use; a missing or unreadable
// list is logged and Chad and Romania, whose pictures are the same, stay paired. The quiz
// mechanics never offer a flag as a wrong answer beside one that looks like it.
class LookAlikeFlags
{
public:
    static constexpr std::string_view dataPath = "Flags/LookAlikes";

    // Only Chad and Romania.
    LookAlikeFlags();
    explicit LookAlikeFlags(Device& device);

    // The current device's list; with no device current, the built-in one.
    static const LookAlikeFlags& Current();

    static LookAlikeFlags Load(const Resources& resources);
    // Entries that name no flag, or one flag twice, are logged and skipped; a text that does
    // not read as a list gives the built-in pair.
    static LookAlikeFlags FromText(std::string_view text);

    // Symmetric; a flag does not look like itself.
    bool LookAlike(FLAG_TYPE first, FLAG_TYPE second) const;
    // The flags that look like `flag`, in value order.
    std::vector<FLAG_TYPE> Of(FLAG_TYPE flag) const;
    // Each pair once, the lower value first, in value order.
    std::span<const std::pair<FLAG_TYPE, FLAG_TYPE>> Pairs() const { return pairs; }

private:
    void Add(FLAG_TYPE first, FLAG_TYPE second);

    std::vector<std::pair<FLAG_TYPE, FLAG_TYPE>> pairs;
};
}
