/*
 * Checks how the avatar widget draws a flag from a type, a custom flag, a painted flag or a text,
 * and how two popups put the player's stats on radar charts. A widget test makes the widget, hands
 * it a source, steps the harness and reads Drawing(), comparing its region colours with grey or
 * true colours taken from a separate flag of the same type. The popup tests write counts into the
 * shared StorageManager before the popup is made, then compare texts and chart corners with those
 * counts.
 */
#include "AvatarTestKit.h"

#include "engine/anim/Animator.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/RadarChart.h"
#include "engine/ui/Text.h"
#include "game/campaign/PlayerAvatarUI.h"
#include "game/campaign/PlayerPopup.h"
#include "game/campaign/UserProfilePopup.h"
#include "game/data/SaveRecordReader.h"
#include "game/data/TextCase.h"
#include "game/frame/PopupIdiom.h"
#include "game/stage/FlagFactory.h"

#include <functional>
#include <string>

namespace pq
{
namespace
{
using avatartest::AvatarTest;
using avatartest::Shown;
using avatartest::StartColors;
using avatartest::TrueColors;

using avatartest::red;
using avatartest::blue;
constexpr Color green{0, 154, 68, 255};

class AvatarViewsTest : public AvatarTest
{
protected:
    // Both switches are set between Instantiate and the first step. A widget that starts with
    // mainFlag on draws the stored avatar by itself, which would mix with the drawing a test asks
    // for.
    PlayerAvatarUI* Widget(bool bigSize = false)
    {
        Node* node = GetDevice().Instantiate(PlayerAvatarUI::templateName);
        auto* widget = node->GetComponent<PlayerAvatarUI>();
        widget->mainFlag = false;
        widget->bigSize = bigSize;
        harness.Step();
        return widget;
    }
};

TEST_F(AvatarViewsTest, EachEntryDrawsItsColoursOverTheGreyTemplate)
{
    Device& device = GetDevice();
    const std::vector<Color> grey = StartColors(device, FLAG_TYPE::Germany);
    const std::vector<Color> truth = TrueColors(device, FLAG_TYPE::Germany);
    // The expected lists below index grey up to 2, so the test stops here if the flag has another
    // number of regions.
    ASSERT_EQ(grey.size(), 3u);
    struct Case
    {
        const char* name;
        std::function<void(PlayerAvatarUI&)> setup;
        std::vector<Color> expected;
    };
    // Each expected list holds one colour per region, in region order. In the second case both
    // paths name Region0, so blue overwrites red, and the two regions no path names keep grey[1]
    // and grey[2].
    const Case cases[] = {
        {"a custom flag without paths stays grey", [](PlayerAvatarUI& w) { w.SetupAvatar(CustomFlagDO{FLAG_TYPE::Germany, {}}); }, grey},
        {"of two paths naming one region the last wins",
            [](PlayerAvatarUI& w) { w.SetupAvatar(CustomFlagDO{FLAG_TYPE::Germany, {{"Region0", red}, {"Region0", blue}}}); },
            {blue, grey[1], grey[2]}},
        {"a path naming no region is ignored",
            [](PlayerAvatarUI& w) { w.SetupAvatar(CustomFlagDO{FLAG_TYPE::Germany, {{"../Region9", red}, {"Region1", green}}}); },
            {grey[0], green, grey[2]}},
        {"a flag partly painted, one region erased",
            [&device](PlayerAvatarUI& w) {
                Flag* painted = FlagFactory::Create(device, FLAG_TYPE::Germany);
                painted->SetupStartColor(false);
                // Only the target colours are written: red for region 0 and Clear, the mark of an
                // erased region, for region 1. Region 2 is left alone. Both unpainted kinds must
                // come out grey in the avatar.
                painted->ColorMap()[0].targetedColor = red;
                painted->ColorMap()[1].targetedColor = Color::Clear();
                w.SetupAvatar(*painted);
                // The source flag is destroyed before the drawing is looked at, so the avatar must
                // not depend on it afterwards.
                device.Destroy(&painted->GetNode());
            },
            {red, grey[1], grey[2]}},
        {"a flag type in its true colours", [](PlayerAvatarUI& w) { w.SetupAvatar(FLAG_TYPE::Germany); }, truth},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new widget for each case keeps colours of the case before from showing through.
        PlayerAvatarUI* widget = Widget();
        c.setup(*widget);
        harness.Step();
        ASSERT_NE(widget->Drawing(), nullptr);
        EXPECT_EQ(widget->Drawing()->flagType, FLAG_TYPE::Germany);
        EXPECT_EQ(Shown(*widget->Drawing()), c.expected);
        device.Destroy(&widget->GetNode());
    }
}

TEST_F(AvatarViewsTest, TheDrawingIsSmallWithItsFrameOnTopOrTheTemplateAtNinetyPercent)
{
    for (bool big : {false, true})
    {
        SCOPED_TRACE(big ? "big" : "small");
        PlayerAvatarUI* widget = Widget(big);
        widget->SetupAvatar(FLAG_TYPE::Italy);
        harness.Step();
        Node& drawing = widget->Drawing()->GetNode();
        Node* frame = drawing.Child("FlagFrame_Image");
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(drawing.GetComponent<Animator>(), nullptr) << "no stage clip plays on an avatar";
        // The big drawing keeps the frame as first child, beneath the other parts, and is scaled
        // to 0.9. The small one is fitted to a fixed size and has its frame moved to the last
        // child index, ChildCount() - 1, so that it lies over the regions.
        if (big)
        {
            EXPECT_EQ(drawing.rect.localScale, (Vec2{0.9f, 0.9f}));
            EXPECT_EQ(frame->SiblingIndex(), 0u);
            EXPECT_GT(frame->rect.sizeDelta.x, 900);
        }
        else
        {
            // The world rectangle includes the scaling, so this measures the size on screen
            // whatever mix of scale and size produced it.
            const Rect shown = drawing.WorldRect();
            EXPECT_NEAR(shown.w, PlayerAvatarUI::smallWidth, 0.5f);
            EXPECT_NEAR(shown.h, PlayerAvatarUI::smallHeight, 0.5f);
            EXPECT_EQ(frame->SiblingIndex(), drawing.ChildCount() - 1);
            EXPECT_EQ(frame->GetComponent<UiImage>()->color, Color::White());
        }
        // The drawing takes no touches.
        EXPECT_EQ(Physics2D::Probe(GetDevice(), drawing.WorldRect().Center()), nullptr);
        GetDevice().Destroy(&widget->GetNode());
    }
}

// Regions and the detail layer cover only their own part of the flag: a small drawing keeps each
// where the full flag has it. Abkhazia's canton, with its hand and stars, sat far off the drawing.
TEST_F(AvatarViewsTest, ASmallDrawingKeepsEveryPartWhereTheFullFlagHasIt)
{
    PlayerAvatarUI* widget = Widget(false);
    widget->SetupAvatar(FLAG_TYPE::Abkhazia);
    // The reference comes straight from the factory at full size. The widget does not own it, so
    // the test destroys it at the end.
    Flag* full = FlagFactory::Create(GetDevice(), FLAG_TYPE::Abkhazia);
    harness.Step();
    Node& small = widget->Drawing()->GetNode();
    // Measured against the frame, which is what the eye reads as the flag's edge.
    ASSERT_NE(small.Child("FlagFrame_Image"), nullptr);
    ASSERT_NE(full->GetNode().Child("FlagFrame_Image"), nullptr);
    const Rect smallRect = small.Child("FlagFrame_Image")->WorldRect();
    const Rect fullRect = full->GetNode().Child("FlagFrame_Image")->WorldRect();
    // Where a part's centre lies on its flag and how wide it is, as fractions of the frame.
    const auto place = [](const Node& part, Rect flag) {
        const Rect at = part.WorldRect();
        // The y of the result carries the width, not a height. A part centred at x 150 and 50
        // wide, on a frame that starts at x 100 and is 200 wide, gives {0.25, 0.25}. Being
        // fractions, the values of the small and the full flag can be compared directly.
        return Vec2{(at.Center().x - flag.x) / flag.w, at.w / flag.w};
    };
    size_t compared = 0;
    // The empty name stands for the flag node itself, so the second pass compares the parts that
    // hang directly under it, outside the group.
    for (const char* group : {"FlagMapingItems_Group", ""})
    {
        const Node* smallParts = *group != '\0' ? small.Child(group) : &small;
        const Node* fullParts = *group != '\0' ? full->GetNode().Child(group) : &full->GetNode();
        ASSERT_NE(smallParts, nullptr);
        ASSERT_NE(fullParts, nullptr);
        for (const auto& part : smallParts->Children())
        {
            const Node* same = fullParts->Child(part->Name());
            // The group's own children were compared in the first pass, so the group node is
            // passed over in the second. A part without a namesake on the full flag has nothing to
            // be measured against.
            if (same == nullptr || part->Name() == "FlagMapingItems_Group")
            {
                continue;
            }
            const Vec2 a = place(*part, smallRect);
            const Vec2 b = place(*same, fullRect);
            EXPECT_NEAR(a.x, b.x, 0.02f) << part->Name();
            EXPECT_NEAR(a.y, b.y, 0.02f) << part->Name();
            ++compared;
        }
    }
    // Parts without a namesake are skipped silently, so without this check the test would pass
    // even if no names matched. At least four parts must have been compared.
    EXPECT_GT(compared, 3u);
    GetDevice().Destroy(&full->GetNode());
}

TEST_F(AvatarViewsTest, ASecondCallReplacesTheFirstDrawing)
{
    PlayerAvatarUI* widget = Widget();
    widget->SetupAvatar(FLAG_TYPE::Germany);
    // No step runs between the two calls, so the first drawing is replaced within the frame that
    // made it. After one step a single child may remain.
    widget->SetupAvatar(CustomFlagDO{FLAG_TYPE::France, {}});
    harness.Step();
    ASSERT_EQ(widget->GetNode().ChildCount(), 1u);
    EXPECT_EQ(widget->Drawing()->flagType, FLAG_TYPE::France);
}

TEST_F(AvatarViewsTest, TheOwnAvatarIsDrawnAtTheStartWithMainFlagOn)
{
    // The avatar has to be stored before the widget starts, because here nobody calls SetupAvatar:
    // mainFlag is left as the template has it and the widget fetches the drawing itself.
    SaveAvatar(FLAG_TYPE::Armenia, {{"Region2", blue}});
    Node* node = GetDevice().Instantiate(PlayerAvatarUI::templateName);
    harness.Step();
    const Flag* drawing = node->GetComponent<PlayerAvatarUI>()->Drawing();
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(drawing->flagType, FLAG_TYPE::Armenia);
    EXPECT_EQ(Shown(*drawing)[2], blue);
}

TEST_F(AvatarViewsTest, AHostileAvatarTextIsRefusedOrTrimmedAndLogged)
{
    const std::string longName(65, 'R');
    std::string manyPaths = R"({"flagType":66,"flagPaths":[)";
    // Each of the 65 entries is well formed and names the same region, so their number is the one
    // thing left to object to. The comma goes before every entry but the first.
    for (int i = 0; i < 65; ++i)
    {
        manyPaths += std::string(i > 0 ? "," : "") + R"({"imagePath":"Region0","color":{"r":1,"g":2,"b":3,"a":255}})";
    }
    manyPaths += "]}";
    // Valid JSON with a type that other cases show is accepted. The 17 * 1024 = 17408 padding
    // characters make its length the reason for the refusal.
    std::string huge = R"({"flagType":66,"flagPaths":[],"pad":")" + std::string(17 * 1024, 'x') + R"("})";
    struct Case
    {
        const char* name;
        std::string text;
        bool accepted;
        size_t pathsKept;
        const char* logged;
    };
    // A refusal concerns the whole text, a trim just one path. The overlong name is dropped while
    // Region1 beside it stays, which leaves 1 path. The channel of 300 costs the text its single
    // path, yet the avatar is still accepted with 0 paths.
    const Case cases[] = {
        {"type 229", R"({"flagType":229,"flagPaths":[]})", false, 0, "refused"},
        {"type -1", R"({"flagType":-1,"flagPaths":[]})", false, 0, "refused"},
        {"65 paths", manyPaths, false, 0, "65 regions"},
        {"65-character name", R"({"flagType":66,"flagPaths":[{"imagePath":")" + longName + R"(","color":{"r":1,"g":2,"b":3,"a":255}},{"imagePath":"Region1","color":{"r":1,"g":2,"b":3,"a":255}}]})", true, 1, "65 characters dropped"},
        {"channel 300", R"({"flagType":66,"flagPaths":[{"imagePath":"Region0","color":{"r":300,"g":2,"b":3,"a":255}}]})", true, 0, "dropped"},
        {"17 KiB", huge, false, 0, "bytes is over"},
        {"not JSON", "{flagType: Germany", false, 0, "refused"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the message found below cannot be one that an earlier case
        // logged.
        harness.Log().Clear();
        CustomFlagDO out;
        std::string problem;
        EXPECT_EQ(SaveRecordReader::ReadOtherAvatar(c.text, out, problem), c.accepted);
        EXPECT_TRUE(harness.Log().Contains(c.logged));
        if (c.accepted)
        {
            EXPECT_EQ(out.flagPaths.size(), c.pathsKept);
        }

        PlayerAvatarUI* widget = Widget();
        // Italy is drawn first so that a refused text has something to leave alone. Comparing the
        // pointers afterwards shows that the drawing was not even rebuilt.
        widget->SetupAvatar(FLAG_TYPE::Italy);
        const Flag* before = widget->Drawing();
        EXPECT_EQ(widget->SetupAvatarFromText(c.text), c.accepted);
        if (!c.accepted)
        {
            EXPECT_EQ(widget->Drawing(), before) << "a refused text leaves the widget as it was";
        }
        GetDevice().Destroy(&widget->GetNode());
        harness.Step();
    }
}

class PlayerPopupTest : public AvatarTest
{
protected:
    // The counts go into the stats in the order StatsData() holds them, and before the popup
    // opens, since the popup takes its values from there.
    PlayerPopup* Open(const std::vector<int>& counts)
    {
        StorageManager& store = Store();
        for (size_t i = 0; i < counts.size(); ++i)
        {
            store.userStats.StatsData()[i].SetCount(counts[i]);
        }
        Node* node = PopupIdiom::OpenOnce(GetDevice(), PlayerPopup::templateName, nullptr);
        harness.Step();
        return node->GetComponent<PlayerPopup>();
    }
};

TEST_F(PlayerPopupTest, ValuesReadCountLessTheFloorAndTheCornersEaseInTheirOrder)
{
    // Endurance, Intuition, Knowledge, Memory, MentalAgility.
    PlayerPopup* popup = Open({1000, 2000, 3000, 4000, 5000});
    // The texts show the count less a floor of 1000, so 1000 reads as 0 and 5000 as 4000. The
    // radar below has no such floor and shows the share of 5000.
    EXPECT_EQ(popup->enduranceText->text, "0");
    EXPECT_EQ(popup->intuitionText->text, "1000");
    EXPECT_EQ(popup->knowledgeText->text, "2000");
    EXPECT_EQ(popup->memoryText->text, "3000");
    EXPECT_EQ(popup->mentalAgilityText->text, "4000");
    EXPECT_TRUE(popup->memoryText->GetNode().ActiveSelf());
    // Compares the text with its own upper case form, so the check holds for whatever wording the
    // label has.
    EXPECT_EQ(popup->statsText->text, TextCase::ToUpper(popup->statsText->text));

    harness.RunFor(0.5);
    EXPECT_FLOAT_EQ(popup->mainPlayerRadar1->Value(0), 0) << "nothing eases in the first 0.6 s";
    // Brings the total to 6.2 seconds, by which time all five corners must have reached their end
    // values.
    harness.RunFor(5.7);
    // Corners clockwise from the top: MentalAgility, Knowledge, Endurance, Intuition, Memory.
    const float expected[] = {1.0f, 0.6f, 0.2f, 0.4f, 0.8f};
    // The chart's corners do not follow the stats order. Corner 0 is MentalAgility with 5000 /
    // 5000 = 1.0, corner 1 Knowledge with 3000 / 5000 = 0.6, and corner 2 Endurance with 1000 /
    // 5000 = 0.2.
    for (size_t corner = 0; corner < 5; ++corner)
    {
        EXPECT_FLOAT_EQ(popup->mainPlayerRadar1->Value(corner), expected[corner]) << corner;
        EXPECT_FLOAT_EQ(popup->mainPlayerRadar2->Value(corner), expected[corner]) << corner;
    }
}

TEST_F(PlayerPopupTest, ClosingWithinTheWaitStopsTheEasingAndActsOnce)
{
    PlayerPopup* popup = Open({3000, 3000, 3000, 3000, 3000});
    Handle<RadarChart> radar = popup->mainPlayerRadar1;
    ASSERT_TRUE(harness.Tap("PlayerPopup(Clone)/ButtonsGroup/CloseButton"));
    // The tap's own result is left unchecked, because what matters is that it has no effect after
    // closing has begun.
    harness.Tap("PlayerPopup(Clone)/PopupBg/ButtonsGroup/EditAvatarButton");
    harness.RunFor(0.2);
    EXPECT_FLOAT_EQ(radar->Value(0), 0);
    EXPECT_NE(Scene(), "CustomFlagScene") << "the edit button was inert once closing began";
    // With the 0.2 seconds before, this makes 0.8 since the close tap, enough for the popup to be
    // gone.
    harness.RunFor(0.6);
    EXPECT_EQ(harness.Find("PlayerPopup(Clone)"), nullptr);
}

TEST_F(PlayerPopupTest, TheProfilePopupSetsItsCornersInStatsOrderAtOnce)
{
    StorageManager& store = Store();
    const int counts[] = {1000, 2000, 2500, 4000, 5000};
    for (size_t i = 0; i < 5; ++i)
    {
        store.userStats.StatsData()[i].SetCount(counts[i]);
    }
    Node* node = GetDevice().Instantiate(UserProfilePopup::templateName);
    harness.Step();
    auto* popup = node->GetComponent<UserProfilePopup>();
    for (size_t i = 0; i < 5; ++i)
    {
        // Here corner i is simply stat i, with no reordering, and the value stands after a single
        // step instead of easing in. A count of 2500 gives 2500 / 5000 = 0.5.
        EXPECT_FLOAT_EQ(popup->radarPolygon1->Value(i), static_cast<float>(counts[i]) / 5000) << i;
        EXPECT_FLOAT_EQ(popup->radarPolygon2->Value(i), static_cast<float>(counts[i]) / 5000) << i;
    }
}
}
}
