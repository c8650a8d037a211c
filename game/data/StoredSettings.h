#pragma once

#include "game/data/EnumNames.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace pq
{
class SettingsStore;

// Keys of the stored settings; the stored key is the value's name. Positions 10, 16 and 18 are
// used by no key and keep their place so that the numbers stay as they are.
#define PQ_PREFSKEYS(X) \
    X(ligue1) X(ligue2) X(ligue3) X(ligue4) X(ligue5) X(privacyPolicy) X(enableNotifications) \
    X(victoryCount) X(drawCount) X(defeatCount) X(unusedKey10) X(firstOpen) X(avatarViewed) \
    X(avatarShopViewed) X(tryLoginCount) X(tryShareCount) X(unusedKey16) X(likeView) X(unusedKey18) \
    X(freeVideoView) X(colorPoints) X(colorPointsView)
enum class PREFSKEYS : int32_t
{
    PQ_PREFSKEYS(PQ_ENUM_VALUE)
};

template <>
struct EnumNames<PREFSKEYS>
{
    static constexpr std::string_view names[] = {PQ_PREFSKEYS(PQ_ENUM_NAME)};
};

// The one table of the game's stored settings: every value is an integer under a text key, reads
// as 0 when absent, and every write is flushed at once (a failed flush is logged; the value stays
// in memory and goes out with the next flush).
class StoredSettings
{
public:
    static constexpr std::string_view Language = "Language";
    static constexpr std::string_view Rate = "Rate";
    static constexpr std::string_view DefaultAvatar = "DefaultAvatar";
    static constexpr std::string_view CustomFxVolume = "CustomFxVolume";
    static constexpr std::string_view CustomMusicVolume = "CustomMusicVolume";

    static std::string_view Key(PREFSKEYS key) { return EnumName(key); }
    // "LevelReach" followed by the stage number in decimal.
    static std::string LevelReachKey(int stageNumber);

    static bool Has(const SettingsStore& store, std::string_view key);
    static bool Has(const SettingsStore& store, PREFSKEYS key) { return Has(store, Key(key)); }
    static int GetInt(const SettingsStore& store, std::string_view key);
    static int GetInt(const SettingsStore& store, PREFSKEYS key) { return GetInt(store, Key(key)); }
    static void SetInt(SettingsStore& store, std::string_view key, int value);
    static void SetInt(SettingsStore& store, PREFSKEYS key, int value) { SetInt(store, Key(key), value); }
};
}
