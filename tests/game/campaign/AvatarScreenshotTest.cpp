/*
 * Renders the avatar popups offscreen over the editor scene, saves the pictures, and checks that
 * the player popup shows the saved avatar's colour. A second test taps the avatar that
 * AddOwnAvatar places and counts the popups it opens. Both save the avatar before loading the
 * scene. Screen() has to succeed before Shoot() can be used, and the picture test is skipped where
 * no renderer can be created.
 */
#include "AvatarTestKit.h"

#include "engine/assets/Image.h"
#include "engine/render/SdlRenderer.h"
#include "game/campaign/OwnAvatar.h"
#include "game/campaign/PlayerPopup.h"
#include "game/frame/PopupIdiom.h"

#include <cstdlib>
#include <filesystem>

namespace pq
{
namespace
{
using avatartest::AvatarTest;

using avatartest::red;

// Offscreen pictures of the avatar popups over the editor, written to the build folder to look
// at, and the own avatar placed by the home screen's helper.
class AvatarScreenshot : public AvatarTest
{
public:
    // The device takes ownership of the renderer, so the returned pointer is borrowed. It is null
    // when no offscreen renderer could be created.
    SdlRenderer* Screen()
    {
        auto renderer = SdlRenderer::Create(GetDevice(), RendererOptions{.offscreen = true, .width = 540, .height = 960});
        return renderer ? &GetDevice().Set<SdlRenderer>(std::move(renderer)) : nullptr;
    }
    // Saves into the folder that holds the assets folder and returns the frame for pixel checks,
    // or null if nothing was captured.
    std::shared_ptr<Image> Shoot(SdlRenderer& screen, const std::string& file)
    {
        auto frame = screen.Capture();
        if (frame)
        {
            frame->SavePng((std::filesystem::path(PENNAQUIL_BUILD_ASSETS).parent_path() / file).string());
        }
        return frame;
    }
    // Allows each colour channel to be off by 3 and ignores alpha.
    static bool Near(Color a, Color b)
    {
        return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
    }
};

TEST_F(AvatarScreenshot, ThePopupsShowTheOwnAvatarOverTheEditor)
{
    Own({FLAG_TYPE::Germany});
    // With all three regions red, the middle of the avatar is red whichever region lies there.
    SaveAvatar(FLAG_TYPE::Armenia, {{"Region0", red}, {"Region1", red}, {"Region2", red}});
    SdlRenderer* screen = Screen();
    if (screen == nullptr)
    {
        GTEST_SKIP() << "no offscreen renderer";
    }
    harness.LoadScene("CustomFlagScene");
    harness.RunFor(1);
    Node* popups = harness.Find("CanvasPopups");
    ASSERT_NE(popups, nullptr);

    struct Shot
    {
        const char* templateName;
        const char* file;
    };
    for (const Shot& shot : {Shot{"Popups/PlayerPopup", "avatar-player-popup.png"}, Shot{"AvatarShopPopup", "avatar-collection.png"},
             Shot{"AvatarInfoPopup", "avatar-collection-info.png"}})
    {
        SCOPED_TRACE(shot.file);
        Node* popup = PopupIdiom::OpenOnce(GetDevice(), shot.templateName, popups);
        ASSERT_NE(popup, nullptr);
        harness.RunFor(1.2);
        auto frame = Shoot(*screen, shot.file);
        ASSERT_NE(frame, nullptr);
        if (std::string(shot.templateName) == "Popups/PlayerPopup")
        {
            const Vec2 avatar = harness.Find("PlayerPopup(Clone)/PopupBg/PlayerAvatar")->WorldRect().Center();
            // The picture has half the resolution of the world units, hence the division: a centre
            // at x 540 is read at pixel 270.
            EXPECT_TRUE(Near(frame->PixelAt(static_cast<int>(avatar.x / 2), static_cast<int>(avatar.y / 2)), red));
        }
        // Closes this popup before the next one opens, so that it does not show up in the next
        // picture.
        GetDevice().Destroy(popup);
        harness.Step();
    }
}

TEST_F(AvatarScreenshot, TheOwnAvatarInItsHolderOpensTheStatisticsOnATap)
{
    SaveAvatar(FLAG_TYPE::Armenia, {{"Region1", red}});
    harness.LoadScene("CustomFlagScene");
    harness.Step();
    Node* holder = harness.Find("TopHelpPath");
    Node* avatar = AddOwnAvatar(*holder);
    ASSERT_NE(avatar, nullptr);
    harness.Step();
    ASSERT_TRUE(harness.Tap(avatar));
    harness.RunFor(0.3);
    EXPECT_NE(harness.Find("CanvasPopups/PlayerPopup(Clone)"), nullptr);
    // Tapping again while the popup is open must not stack a second one.
    ASSERT_TRUE(harness.Tap(avatar));
    EXPECT_EQ(GetDevice().FindObjectsOfType<PlayerPopup>().size(), 1u);
}
}
}
