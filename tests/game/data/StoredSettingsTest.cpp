/*
 * Checks that settings keys map to plain string names in the store, and that each write reaches
 * the JSON file at once, where a second store opened on the same path can read it.
 */
#include "SaveTestSupport.h"

#include "engine/store/SettingsStore.h"
#include "game/data/StoredSettings.h"

namespace pq
{
TEST(StoredSettings, KeysAreTheValueNamesAndEveryWriteIsFlushed)
{
    testing::TempDir dir;
    const auto file = dir.Path() / "settings.json";
    SettingsStore store(file);
    EXPECT_FALSE(StoredSettings::Has(store, PREFSKEYS::colorPoints));
    EXPECT_EQ(StoredSettings::GetInt(store, PREFSKEYS::colorPoints), 0);

    StoredSettings::SetInt(store, PREFSKEYS::colorPoints, 120);
    StoredSettings::SetInt(store, StoredSettings::LevelReachKey(25), 25);
    StoredSettings::SetInt(store, StoredSettings::Language, 22);

    // The first store is still alive here, so nothing written at its destruction can account for
    // these values.
    SettingsStore reread(file);
    EXPECT_EQ(reread.GetInt("colorPoints"), 120);
    EXPECT_EQ(reread.GetInt("LevelReach25"), 25);
    EXPECT_EQ(reread.GetInt("Language"), 22);
    EXPECT_TRUE(StoredSettings::Has(reread, PREFSKEYS::colorPoints));
    EXPECT_EQ(StoredSettings::Key(PREFSKEYS::tryLoginCount), "tryLoginCount");
}
}
