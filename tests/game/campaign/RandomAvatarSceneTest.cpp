/*
 * Checks the scene that draws a random flag as the player's avatar, and above all what Continue
 * saves. Tests tap the change and continue buttons and then compare the store with the type and
 * colours noted from the current flag before Continue. The collection decides the outcome: when it
 * is empty, Continue saves the flag, its colouring and a collection of that one flag; otherwise it
 * leaves them alone and stores only the default avatar mark.
 */
#include "AvatarTestKit.h"

#include "game/campaign/AvatarSceneController.h"
#include "game/data/EnumNames.h"
#include "game/data/StoredSettings.h"


namespace pq
{
namespace
{
using avatartest::AvatarTest;

class RandomAvatarSceneTest : public AvatarTest
{
protected:
    AvatarSceneController& Open()
    {
        harness.LoadScene("RandomAvatarScene");
        // The button may not be there right after loading, so the scene runs for up to 2 seconds
        // until it appears.
        EXPECT_TRUE(harness.RunUntil([&] { return harness.Find("ContinueButton") != nullptr; }, 2));
        return *harness.FindComponent<AvatarSceneController>();
    }
    std::vector<Flag*> FlagsShown(AvatarSceneController& controller)
    {
        std::vector<Flag*> flags;
        for (const auto& child : controller.flagParent->Children())
        {
            // A flag queued for destruction is still listed among the children, so it is left out.
            // Otherwise a replaced flag would be counted beside its successor.
            if (auto* flag = child->GetComponent<Flag>(); flag != nullptr && !child->DestroyQueued())
            {
                flags.push_back(flag);
            }
        }
        return flags;
    }
};

TEST_F(RandomAvatarSceneTest, AFreshInstallSavesTheDrawnFlagItsColouringAndAOneFlagCollection)
{
    AvatarSceneController& controller = Open();
    Flag* shown = controller.currentFlag->GetComponent<Flag>();
    ASSERT_NE(shown, nullptr);
    // Draws are limited to the types up to Georgia in the order of the enum.
    EXPECT_LE(static_cast<int>(shown->flagType), static_cast<int>(FLAG_TYPE::Georgia));
    // Taken before Continue, so that the saved avatar is compared with what was on screen at the
    // tap.
    const PaintedFlag painted = shown->ToPaintedFlag();
    const FLAG_TYPE drawn = shown->flagType;

    ASSERT_TRUE(harness.Tap("ContinueButton"));
    const StorageManager& store = *StorageManager::Instance();
    EXPECT_EQ(store.CustomFlag().flagType, drawn) << "the drawn type, not its editor template";
    ASSERT_EQ(store.CustomFlag().flagPaths.size(), painted.regions.size());
    for (size_t i = 0; i < painted.regions.size(); ++i)
    {
        // Saved paths keep the order of the painted regions, so they are compared index by index.
        EXPECT_EQ(store.CustomFlag().flagPaths[i].imagePath, painted.regions[i].imageName);
        EXPECT_EQ(store.CustomFlag().flagPaths[i].color, painted.regions[i].targetedColor);
        EXPECT_NE(painted.regions[i].targetedColor, Color::Clear());
    }
    ASSERT_EQ(store.FlagsStorage().Size(), 1u);
    // The collection is keyed by the name of the type, not by its number.
    EXPECT_TRUE(store.FlagsStorage().Contains(EnumName(drawn)));
    EXPECT_EQ(GetDevice().Settings().GetInt(StoredSettings::DefaultAvatar), 1);

    // A second Continue starts no second change of scene.
    harness.RunFor(0.4);
    ASSERT_NE(harness.Find("loadingPopup(Clone)"), nullptr);
    // Calling the handlers directly gets past the loading popup. The second call even names
    // another scene, and the first destination must still win.
    controller.OnContinueButtonClick();
    controller.ShowLoading("StageScene");
    ASSERT_TRUE(harness.RunUntil([&] { return Scene() == "WorldSelectionScene"; }, 5));
}

TEST_F(RandomAvatarSceneTest, ANonEmptyCollectionSavesNothingButStoresTheMark)
{
    // The collection and the avatar are stored before the scene opens, so Continue finds a player
    // who already owns a flag.
    Own({FLAG_TYPE::Italy});
    SaveAvatar(FLAG_TYPE::Italy, {{"Region0", Color{1, 2, 3, 255}}});
    Open();
    ASSERT_TRUE(harness.Tap("ContinueButton"));
    const StorageManager& store = *StorageManager::Instance();
    EXPECT_EQ(store.CustomFlag().flagType, FLAG_TYPE::Italy);
    EXPECT_EQ(store.FlagsStorage().Size(), 1u);
    EXPECT_TRUE(StoredSettings::Has(GetDevice().Settings(), StoredSettings::DefaultAvatar));
}

TEST_F(RandomAvatarSceneTest, TwoQuickChangesLeaveOneFlagAndContinueDuringAChangeSavesTheFlagShown)
{
    AvatarSceneController& controller = Open();
    ASSERT_TRUE(harness.Tap("ChangeButton"));
    // Only 0.2 seconds pass, so the second tap comes while the first change is still under way.
    harness.RunFor(0.2);
    ASSERT_TRUE(harness.Tap("ChangeButton"));
    harness.RunFor(1.0);
    EXPECT_EQ(FlagsShown(controller).size(), 1u);

    ASSERT_TRUE(harness.Tap("ChangeButton"));
    // Right after the tap this is still the flag from before it. The change would replace it
    // later, unless Continue comes first.
    const Flag* hidden = controller.currentFlag->GetComponent<Flag>();
    const FLAG_TYPE hiddenType = hidden->flagType;
    const PaintedFlag hiddenColours = hidden->ToPaintedFlag();
    ASSERT_TRUE(harness.Tap("ContinueButton"));
    // Leaves enough time for the pending change to draw a new flag if Continue had not called it
    // off.
    harness.RunFor(0.8);
    const StorageManager& store = *StorageManager::Instance();
    EXPECT_EQ(store.CustomFlag().flagType, hiddenType);
    ASSERT_EQ(store.CustomFlag().flagPaths.size(), hiddenColours.regions.size());
    EXPECT_EQ(store.CustomFlag().flagPaths[0].color, hiddenColours.regions[0].targetedColor);
    ASSERT_EQ(FlagsShown(controller).size(), 1u);
    // Compares the objects and not their types, since a new draw could happen to give the same
    // type.
    EXPECT_EQ(FlagsShown(controller)[0], hidden) << "the pending change drew nothing after Continue";
}
}
}
