/*
 * Builds the node trees of the home screen and the stage map in code and connects them to their
 * controllers. Both builders start from BuildScreen, create the controller next, and then hand it
 * the texts, badges and buttons as they are made, so the controller has to exist before the
 * widgets. Clicks go back to the controller through handles. The stage map also reads its list of
 * entries from a JSON resource, and the summed height of those entries sizes the scrolling column.
 * Nothing is built until the registered scene builders are run.
 */
#include "game/scenes/CampaignScenes.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ClipCulling.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "game/campaign/MiniFlagImage.h"
#include "game/campaign/MissionController.h"
#include "game/campaign/OwnAvatar.h"
#include "game/campaign/RewardBar.h"
#include "game/campaign/StageButtonUI.h"
#include "game/campaign/StagesMapController.h"
#include "game/campaign/WorldButtonUI.h"
#include "game/campaign/WorldSceneController.h"
#include "game/campaign/WorldSelectionSceneController.h"
#include "game/data/StageDataManager.h"
#include "game/frame/QuitOnEscapeOrBack.h"
#include "game/online/AutoPlay.h"
#include "game/scenes/CampaignKit.h"
#include "game/scenes/HudTemplates.h"
#include "game/scenes/IconGlyphs.h"
#include "game/scenes/OnlineScenes.h"
#include "game/scenes/PersistentManagers.h"
#include "game/scenes/SceneKit.h"
#include "game/scenes/ServiceTemplates.h"

#include <nlohmann/json.hpp>

// "WorldSelectionScene", the home screen, and "StageSelectionScene", the stage map. The map's
// entries come from the scene data "Scenes/StageMap".
namespace pq
{
namespace
{
using CampaignKit::Call;
using CampaignKit::FromTop;
using CampaignKit::RoleButton;


// Sizes are in units of a 1080 by 1920 layout. The two bars leave 1920 - 170 - 230 = 1520 for the
// list between them, so changing a bar's height also changes the viewport and its scrollbar.
constexpr float topBarHeight = 170;
constexpr float bottomBarHeight = 230;
// Besides being the width of a full row, this is the threshold for the compact layout:
// BuildStageButton treats anything narrower as a half-width button.
constexpr float entryWidth = 1000;
constexpr float stageHeight = 236;
constexpr float separatorHeight = 70;
constexpr float entrySpacing = 18;

// The coins: a gold coin and the count beside it.
Text* CoinsLabel(Node& parent, Vec2 centre)
{
    UiImage* pill = SceneKit::Card(parent, "Coins", Color{0, 0, 0, 90}, {220, 90}, centre, 45);
    pill->raycastTarget = false;
    CampaignKit::Glyph(pill->GetNode(), "CoinIcon", glyphCoin, 56, SceneKit::gold, {-70, 0});
    return SceneKit::Label(pill->GetNode(), "UserCoinsText", "0", 52, Color::White(), {130, 80}, {30, 0}, Alignment::MiddleCenter,
        "Fonts/DefaultBold");
}

// What both screens start with: their managers (made when the scene is entered directly), the
// scene's services, the sky behind everything and the popups' canvas.
struct Screen
{
    // Both members are references to nodes, so copying a Screen still refers to the same canvases.
    Node& canvas;
    Node& popups;
};

Screen BuildScreen(Device& device)
{
    EnsurePersistentManagers(device);
    BuildSceneServices(device);
    Node& canvas = Canvas::Create(device, "Canvas", 0)->GetNode();
    // The sky is the first child of the canvas, so what is added later lies in front of it, and it
    // takes no touches itself.
    SceneKit::Backdrop(canvas, "Background", CampaignKit::sky)->raycastTarget = false;
    return {canvas, Canvas::Create(device, "CanvasPopups", 10)->GetNode()};
}

void BuildHome(Device& device)
{
    const Screen screen = BuildScreen(device);
    Node& canvas = screen.canvas;

    // The controller is made before any widget because the callbacks below capture a handle to it
    // and its fields are filled in as the widgets appear.
    Node* controllerNode = device.CreateNode("WorldSelectionSceneController");
    auto* home = controllerNode->AddComponent<WorldSelectionSceneController>();
    controllerNode->AddComponent<QuitOnEscapeOrBack>();
    // This takes the address of the canvas node itself, not of the local Screen, so the pointer
    // stays valid after this function returns.
    home->canvasPopupsParent = &screen.popups;

    // Top bar: coins, settings, leaderboards, achievements.
    UiImage* top = SceneKit::Panel(canvas, "TopBar", CampaignKit::deep, {1080, topBarHeight}, {0, topBarHeight / 2}, {0.5f, 0});
    home->userCoinsText = CoinsLabel(top->GetNode(), {-370, 0});
    RoleButton(top->GetNode(), "SettingsButton", glyphCog, SceneKit::slate, 116, {420, 0}, Call(home, &WorldSelectionSceneController::OnSettingsButtonClick));
    RoleButton(top->GetNode(), "LeaderboardButton", glyphTrophy, SceneKit::slate, 116, {290, 0}, Call(home, &WorldSelectionSceneController::OnLeaderboardButtonClick));
    RoleButton(top->GetNode(), "AchievementsButton", glyphMedal, SceneKit::slate, 116, {160, 0}, Call(home, &WorldSelectionSceneController::OnAchievementsButtonClick));

    // The blocks below are stacked by their centres. The title covers 215 to 365, the avatar 380
    // to 580, the world card 610 to 870, the match cards 920 to 1140 and the round buttons 1205 to
    // 1355. Moving or enlarging one means checking its neighbours against these ranges.
    Text* title = SceneKit::Label(canvas, "GameTitle", "Pennaquil", 110, Color::White(), {900, 150}, {}, Alignment::MiddleCenter, "Fonts/DefaultBold");
    FromTop(title->GetNode(), {0, 290});
    // The player's own avatar; a tap shows the statistics.
    Node* avatar = canvas.CreateChild("PlayerAvatarHolder");
    SceneKit::Place(*avatar, {300, 200}, {}, {0.5f, 0});
    // FromTop replaces the anchor and position that Place has just set, so only the 300 by 200
    // size survives from that call.
    FromTop(*avatar, {0, 480});
    AddOwnAvatar(*avatar);

    // The campaign's world.
    UiImage* world = SceneKit::Card(canvas, "WorldButton_w1", SceneKit::gold, {900, 260}, {}, 60);
    FromTop(world->GetNode(), {0, 740});
    auto* worldButton = world->GetNode().AddComponent<Button>();
    worldButton->SetTargetGraphic(world);
    auto* worldUi = world->GetNode().AddComponent<WorldButtonUI>();
    worldUi->worldId = "w1";
    worldUi->button = worldButton;
    CampaignKit::Glyph(world->GetNode(), "Icon", glyphMap, 110, SceneKit::navy, {-340, 0});
    // One label serves two owners: the world button and the home controller both keep it, so a
    // text written by either replaces the other's.
    Text* tour = SceneKit::Label(world->GetNode(), "NameText", "", 64, SceneKit::navy, {560, 100}, {20, -45}, Alignment::MiddleCenter, "Fonts/DefaultBold");
    worldUi->nameText = tour;
    home->worldTourText = tour;
    CampaignKit::Glyph(world->GetNode(), "StarIcon", glyphStar, 56, Color::White(), {-110, 55});
    worldUi->progressText = SceneKit::Label(world->GetNode(), "ProgressText", "", 56, Color::White(), {300, 80}, {70, 55}, Alignment::MiddleLeft, "Fonts/DefaultBold");

    // The two matches.
    auto entry = [&](std::string name, char32_t glyph, Color color, float x, std::function<void()> onClick) {
        // Two cards 430 wide at -235 and 235 leave a gap of 40 between them and end at -450 and
        // 450, flush with the 900 wide world card. The caption starts empty and is returned so
        // that the controller can fill it in.
        UiImage* card = SceneKit::Card(canvas, std::move(name), color, {430, 220}, {}, 50);
        FromTop(card->GetNode(), {x, 1030});
        auto* button = card->GetNode().AddComponent<Button>();
        button->SetTargetGraphic(card);
        button->AddListener(std::move(onClick));
        CampaignKit::Glyph(card->GetNode(), "Icon", glyph, 80, Color::White(), {0, -45});
        return SceneKit::Label(card->GetNode(), "Caption", "", 44, Color::White(), {400, 70}, {0, 55}, Alignment::MiddleCenter, "Fonts/DefaultBold");
    };
    home->multiLocalText = entry("LocalMultiButton", glyphUsers, SceneKit::teal, -235, Call(home, &WorldSelectionSceneController::OnLocalMultiButtonClick));
    home->multiOnlineText = entry("OnLineButton", glyphGlobe, SceneKit::coral, 235, Call(home, &WorldSelectionSceneController::OnOnLineButtonClick));

    // Avatar editor, collection, social.
    auto round = [&](std::string name, char32_t glyph, Color color, float x, std::function<void()> onClick) {
        // The position is left at zero because FromTop sets it on the next line. The row's slots
        // are 200 apart: -330, -130, 70 and 270.
        Button* button = RoleButton(canvas, std::move(name), glyph, color, 150, {}, std::move(onClick));
        FromTop(button->GetNode(), {x, 1280});
        return button;
    };
    Button* avatarButton = round("AvatarButton", glyphUser, SceneKit::navy, -330, Call(home, &WorldSelectionSceneController::OnAvatarButtonClick));
    home->avatarAlert = CampaignKit::Badge(avatarButton->GetNode(), "AvatarAlert");
    Button* shopButton = round("AvatarShopButton", glyphCollection, SceneKit::navy, -130, Call(home, &WorldSelectionSceneController::OnAvatarShopButtonClick));
    home->avatarShopAlert = CampaignKit::Badge(shopButton->GetNode(), "AvatarShopAlert");
    round("FacebookButton", glyphFacebook, Color{59, 89, 152, 255}, 70, Call(home, &WorldSelectionSceneController::OnFacebookButtonClick));
    Button* share = round("ShareButton", glyphShare, Color{37, 211, 102, 255}, 270, Call(home, &WorldSelectionSceneController::ShareGame));
    home->shareAlert = CampaignKit::Badge(share->GetNode(), "ShareAlert");
    // Share and like occupy the same slot at 270 and both start hidden. The controller receives
    // both nodes; activating the two together would stack them on top of each other.
    share->GetNode().SetActive(false);
    home->shareButton = &share->GetNode();
    Button* like = round("LikeButton", glyphThumbsUp, Color{59, 89, 152, 255}, 270, Call(home, &WorldSelectionSceneController::OnLikeButtonClick));
    like->GetNode().SetActive(false);
    home->likeButton = &like->GetNode();

    // The nine languages, each its language's small flag, with the marker under the chosen one.
    constexpr std::pair<const char*, FLAG_TYPE> languageFlags[] = {{"EN", FLAG_TYPE::UnitedKingdom}, {"FR", FLAG_TYPE::France},
        {"DE", FLAG_TYPE::Germany}, {"IT", FLAG_TYPE::Italy}, {"JP", FLAG_TYPE::Japan}, {"KO", FLAG_TYPE::SouthKorea},
        {"NO", FLAG_TYPE::Norway}, {"PT", FLAG_TYPE::Portugal}, {"ES", FLAG_TYPE::Spain}};
    UiImage* strip = SceneKit::Panel(canvas, "Languages", CampaignKit::deep, {1080, 230}, {0, -115}, {0.5f, 1});
    Node& languages = strip->GetNode();
    // The marker is created before the flags so that it lies behind them. At 112 by 86 around a 96
    // by 64 button it shows as a gold border, 8 wide at the sides and 11 above and below.
    UiImage* mark = SceneKit::Card(languages, "LanguageMark", SceneKit::gold, {112, 86}, {}, 16);
    mark->raycastTarget = false;
    home->languageMark = &mark->GetNode();
    // Codes and flags are matched to the controller's language numbers purely by index, so
    // languageFlags must keep the same order as WorldSelectionSceneController::languages. The
    // buttons are 116 apart and centred on the strip: index 0 is at -464, index 4 at 0 and index 8
    // at 464.
    for (size_t i = 0; i < std::size(languageFlags); ++i)
    {
        const auto& [code, flag] = languageFlags[i];
        const int number = WorldSelectionSceneController::languages[i].second;
        UiImage* face = SceneKit::Panel(languages, std::string("LanguageButton_") + code, Color::White(), {96, 64},
            {-464 + static_cast<float>(i) * 116, 0});
        face->GetNode().AddComponent<MiniFlagImage>()->flag = flag;
        face->preserveAspect = true;
        auto* button = face->GetNode().AddComponent<Button>();
        button->SetTargetGraphic(face);
        // Call only binds members without arguments, so this listener does the same handle check
        // by hand and carries its language number by value.
        button->AddListener([target = Handle<WorldSelectionSceneController>(home), number] {
            if (WorldSelectionSceneController* live = target.Get())
            {
                live->OnLanguageButtonClick(number);
            }
        });
        SceneKit::Label(face->GetNode(), "Code", code, 26, Color::White(), {96, 34}, {0, 58}, Alignment::MiddleCenter, "Fonts/DefaultBold");
        home->languageButtons[i] = {number, &face->GetNode()};
    }
    // The marker starts under the first language. This has to follow the loop, which fills
    // languageButtons[0].
    mark->GetNode().rect.anchoredPosition = home->languageButtons[0].button->rect.anchoredPosition;
    AutoPlay::AddWhenAsked(device);
}

// One stage button: the mechanic's banner with the number, the name and the stars, the small
// flags below it, and the lock of a closed stage.
StageButtonUI* BuildStageButton(Node& parent, const std::string& id, float width)
{
    // The id becomes both the node's name and the component's levelId. The width picks one of two
    // layouts: the full 1000, or the compact one for a stage sharing its row, which is 490 wide.
    Node* root = parent.CreateChild(id);
    root->rect.sizeDelta = {width, stageHeight};
    auto* ui = root->AddComponent<StageButtonUI>();
    ui->levelId = id;
    const bool half = width < entryWidth;

    UiImage* back = root->AddComponent<UiImage>();
    back->sprite = SceneKit::RoundedRect(static_cast<int>(width), 200, 40);
    back->color = Color{255, 255, 255, 60};
    UiImage* banner = SceneKit::Panel(*root, "Banner", Color::White(), {width, 150}, {}, {0.5f, 0});
    // Centred at 75 and 150 tall, the banner fills the top of the button from 0 to 150. The small
    // flags start below it at 162.
    FromTop(banner->GetNode(), {0, 75});
    // The map paints it in the mechanic's colour; a stage without a record stays slate.
    banner->sprite = SceneKit::RoundedRect(static_cast<int>(width), 150, 40);
    banner->color = SceneKit::slate;
    banner->raycastTarget = false;
    ui->background = banner;
    auto* button = root->AddComponent<Button>();
    button->SetTargetGraphic(banner);
    button->disabledColor = Color::White();
    ui->button = button;

    // Offsets inside the banner count from its centre, so the left edge is minus half the width.
    // The disc's centre lands at -500 + 215 = -285 on a full button and at -245 + 90 = -155 on a
    // half one.
    const float left = -width / 2;
    UiImage* disc = SceneKit::Panel(banner->GetNode(), "NumberDisc", Color::White(), {104, 104}, {left + (half ? 90 : 215), 0});
    disc->sprite = SceneKit::Circle(104);
    disc->raycastTarget = false;
    ui->levelNameText = SceneKit::Label(disc->GetNode(), "LevelNameText", "", 48, CampaignKit::deep, {96, 70}, {}, Alignment::MiddleCenter, "Fonts/DefaultBold");
    // On a full button the name runs from -230, just right of the disc, with the stars further
    // right on the same line. A half button has no room for that, so the name moves up by 28 and
    // the stars go beneath it at 32. Its box is 490 - 260 = 230 wide.
    Text* mechanic = SceneKit::Label(banner->GetNode(), "DynamicText", "", half ? 34 : 46, Color::White(), {half ? width - 260 : 400, half ? 50.0f : 70.0f},
        {half ? 50.0f : -30.0f, half ? -28.0f : 0.0f}, half ? Alignment::MiddleCenter : Alignment::MiddleLeft, "Fonts/DefaultBold");
    // A long name on a half-width button shrinks to stay between the number and the flag pole.
    if (half)
    {
        mechanic->wrap = false;
        mechanic->bestFit = true;
        // The upper limit is the label's own font size of 34, so fitting can shrink the name but
        // not enlarge it.
        mechanic->maxSize = mechanic->fontSize;
        mechanic->minSize = 20;
    }
    ui->dynamicText = mechanic;

    Node* stars = banner->GetNode().CreateChild("StarsGroup");
    SceneKit::Place(*stars, {200, 70}, {half ? 40.0f : width / 2 - 240, half ? 32.0f : 0.0f});
    stars->SetActive(false);
    ui->starsGroup = stars;
    // Pointers to the component's three handles let the loop fill star1 to star3 by index. Each
    // dark frame is created before its gold star at the same spot, so the frame shows as an empty
    // star until the gold one is activated. The stars sit at -60, 0 and 60.
    Handle<Node>* won[] = {&ui->star1, &ui->star2, &ui->star3};
    for (int i = 0; i < 3; ++i)
    {
        const float x = static_cast<float>(i - 1) * 60;
        CampaignKit::Glyph(*stars, "Star" + std::to_string(i + 1) + "Frame", glyphStar, 56, Color{0, 0, 0, 70}, {x, 0});
        Text* star = CampaignKit::Glyph(*stars, "Star" + std::to_string(i + 1), glyphStar, 56, CampaignKit::starGold, {x, 0});
        star->GetNode().SetActive(false);
        *won[i] = &star->GetNode();
    }

    Node* flags = root->CreateChild("MiniFlagGroup");
    // A full row holds nine cells of 70 with eight gaps of 10, which makes 710. The 9 is written
    // out here, so it has to agree with maxMiniflagsInRow used for the grid below. A half button
    // offers 490 - 40 = 450, enough for its five columns, which need 390.
    const float flagsWidth = half ? width - 40 : 9 * 70 + 8 * 10;
    // Inside the button, which grows with its rows, so the list can skip what is out of view.
    const float inset = (width - flagsWidth) / 2;
    // The side insets centre the group: (1000 - 710) / 2 = 145 on a full button, 20 on a half one.
    // Top and bottom are fixed distances from the button's edges, so the group stretches as the
    // button gets taller.
    RectLayout::Stretch(*flags, {inset, inset, 162, 8});
    auto* grid = flags->AddComponent<GridLayoutGroup>();
    grid->cellSize = {70, StagesMapController::miniFlagRowHeight};
    grid->spacing = {10, StagesMapController::miniFlagRowSpacing};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = half ? 5 : StagesMapController::maxMiniflagsInRow;
    grid->childAlignment = Alignment::UpperCenter;
    ui->miniFlagGroup = flags;
    if (half)
    {
        // A parallel stage shows its small flags only when it has some to show.
        flags->SetActive(false);
    }

    // The lock shares the centre of the disc with the stage number and is created after it, so it
    // lies over the number once activated.
    Text* lock = CampaignKit::Glyph(disc->GetNode(), "Lock", glyphLock, 70, CampaignKit::deep, {});
    lock->GetNode().SetActive(false);
    ui->lockImage = &lock->GetNode();
    return ui;
}

// Creates one child of the content per usable entry, in file order, and adds each one's height
// plus spacing to the caller's running total. If the data cannot be used, the total stays as it
// was and the column is empty.
void BuildMapEntries(Node& content, float& height)
{
    Device& device = content.GetDevice();
    std::optional<std::string> text = device.GetResources().LoadText("Scenes/StageMap");
    // Parsing runs with exceptions off, so malformed text yields a discarded value instead of
    // throwing, and a missing resource yields null. Neither is an object, so the single check
    // below catches both.
    nlohmann::json data = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!data.is_object() || !data.contains("entries") || !data["entries"].is_array())
    {
        Log::Error("StageSelectionScene: \"Scenes/StageMap\" is missing or unreadable; the map is empty");
        return;
    }
    int separators = 0;
    for (const nlohmann::json& entry : data["entries"])
    {
        if (!entry.is_object())
        {
            continue;
        }
        // The kinds are tested in the order stage, group, separator, and the first match wins. An
        // entry that fits none of them adds neither a node nor height.
        if (entry.contains("stage") && entry["stage"].is_string())
        {
            const std::string id = entry["stage"].get<std::string>();
            BuildStageButton(content, id, entryWidth);
            // Each stage or group row counts 236 + 18 = 254, the height of a button before it
            // grows for extra rows of flags.
            height += stageHeight + entrySpacing;
        }
        else if (entry.contains("group") && entry["group"].is_array())
        {
            Node* group = content.CreateChild("Group");
            group->rect.sizeDelta = {entryWidth, stageHeight};
            auto* row = group->AddComponent<HorizontalLayoutGroup>();
            row->spacing = 20;
            row->childAlignment = Alignment::UpperCenter;
            // Members are always half width, (1000 - 20) / 2 = 490, however many there are, so two
            // of them with the gap of 20 fill the row exactly. Members that are not strings are
            // skipped.
            for (const nlohmann::json& member : entry["group"])
            {
                if (member.is_string())
                {
                    const std::string id = member.get<std::string>();
                    // The group's name collects its members' ids: ids "a" and "b" give
                    // "Group_a_b".
                    group->SetName(group->Name() + "_" + id);
                    BuildStageButton(*group, id, (entryWidth - 20) / 2);
                }
            }
            height += stageHeight + entrySpacing;
        }
        else if (entry.value("separator", false))
        {
            Node* line = content.CreateChild("Separator" + std::to_string(++separators));
            // The tag comes from the map controller's own constant, so both sides use the same
            // text to tell separators from stages.
            line->tag = std::string(StagesMapController::separatorTag);
            line->rect.sizeDelta = {entryWidth, separatorHeight};
            SceneKit::Panel(*line, "Line", Color{255, 255, 255, 120}, {entryWidth - 200, 8});
            CampaignKit::Glyph(*line, "Star", glyphStar, 54, SceneKit::gold, {});
            height += separatorHeight + entrySpacing;
        }
    }
}

void BuildStageMap(Device& device)
{
    const Screen screen = BuildScreen(device);
    Node& canvas = screen.canvas;

    // The scene controller and the map controller share one node. Both are created ahead of the
    // list and the bars, which are assigned to their fields further down.
    Node* controllerNode = device.CreateNode("WorldSceneController");
    auto* scene = controllerNode->AddComponent<WorldSceneController>();
    scene->canvasPopupsParent = &screen.popups;
    auto* map = controllerNode->AddComponent<StagesMapController>();
    PlaceMapPairing(device, screen.popups);

    // The list: a viewport between the two bars onto a column of the map's entries.
    UiImage* viewport = SceneKit::Panel(canvas, "ScrollView", Color{0, 0, 0, 0}, {1080, 1920 - topBarHeight - bottomBarHeight});
    // With anchor and pivot both at the top centre, the viewport hangs from the lower edge of the
    // top bar and covers 170 to 1690, where the bottom bar begins.
    RectLayout::Place(viewport->GetNode(), {0.5f, 0}, {0, topBarHeight}, {1080, 1920 - topBarHeight - bottomBarHeight});
    viewport->GetNode().rect.pivot = {0.5f, 0};
    auto* view = viewport->GetNode().AddComponent<ScrollView>();
    view->horizontal = false;
    // One step of the wheel moves the list by one stage entry with its spacing, 254.
    view->wheelStep = stageHeight + entrySpacing;
    Node* content = viewport->GetNode().CreateChild("Content");
    // Anchored and pivoted at its top, the column keeps its first entry in place and extends
    // downwards when its height changes.
    content->rect.anchorMin = content->rect.anchorMax = {0.5f, 0};
    content->rect.pivot = {0.5f, 0};
    content->AddComponent<ClipCulling>();
    auto* column = content->AddComponent<VerticalLayoutGroup>();
    column->spacing = entrySpacing;
    column->padding.top = 24;
    column->childAlignment = Alignment::UpperCenter;
    // The total starts with the column's top padding of 24 and 40 of room at the end. Ten stages
    // and one separator would then give 64 + 10 * 254 + 88 = 2692. BuildMapEntries has to run
    // before the size is set from it.
    float height = 24 + 40;
    BuildMapEntries(*content, height);
    content->rect.sizeDelta = {1080, height};
    view->SetContent(content);
    UiImage* track = SceneKit::Panel(viewport->GetNode(), "Scrollbar", Color{255, 255, 255, 40}, {14, 1500}, {-12, 0}, {1, 0.5f});
    // This replaces the height of 1500 given above with one derived from the bars: 1520 - 40 =
    // 1480, which leaves 20 free at each end of the viewport.
    track->GetNode().rect.sizeDelta = {14, 1920 - topBarHeight - bottomBarHeight - 40};
    auto* bar = track->GetNode().AddComponent<Scrollbar>();
    bar->direction = Scrollbar::Direction::BottomToTop;
    UiImage* handle = SceneKit::Card(track->GetNode(), "Handle", Color{255, 255, 255, 200}, {14, 100}, {}, 7);
    bar->SetHandleNode(&handle->GetNode());
    view->SetVerticalScrollbar(bar);
    map->scrollRect = view;
    // Both fields point to the same column in this scene.
    map->levelsButtonsContent = content;
    map->contentBase = content;

    // Top bar.
    UiImage* top = SceneKit::Panel(canvas, "TopBar", CampaignKit::deep, {1080, topBarHeight}, {0, topBarHeight / 2}, {0.5f, 0});
    Node& bar0 = top->GetNode();
    RoleButton(bar0, "HomeButton", glyphHome, SceneKit::teal, 104, {-472, 0}, Call(scene, &WorldSceneController::OnHomeButtonClick));
    scene->userCoinsText = CoinsLabel(bar0, {-290, 0});
    Button* avatar = RoleButton(bar0, "AvatarButton", glyphUser, SceneKit::slate, 96, {-110, 0}, Call(scene, &WorldSceneController::OnAvatarButtonClick));
    scene->avatarAlert = CampaignKit::Badge(avatar->GetNode(), "AvatarAlert");
    RoleButton(bar0, "AvatarShopButton", glyphCollection, SceneKit::slate, 96, {0, 0}, Call(scene, &WorldSceneController::OnAvatarShopButtonClick));
    RoleButton(bar0, "SettingsButton", glyphCog, SceneKit::slate, 96, {110, 0}, Call(scene, &WorldSceneController::OnSettingsButtonClick));
    RoleButton(bar0, "LeaderboardButton", glyphTrophy, SceneKit::slate, 96, {220, 0}, Call(scene, &WorldSceneController::OnLeaderboardButtonClick));
    RoleButton(bar0, "AchievementsButton", glyphMedal, SceneKit::slate, 96, {330, 0}, Call(scene, &WorldSceneController::OnAchievementsButtonClick));
    RoleButton(bar0, "ShareButton", glyphShare, Color{37, 211, 102, 255}, 96, {460, 0}, Call(scene, &WorldSceneController::ShareGame));

    // Bottom bar: missions, the reward bar, the European Union challenge.
    UiImage* bottom = SceneKit::Panel(canvas, "BottomBar", CampaignKit::deep, {1080, bottomBarHeight}, {0, -bottomBarHeight / 2}, {0.5f, 1});
    Node& foot = bottom->GetNode();
    Node* missionsNode = device.CreateNode("MissionController");
    auto* missions = missionsNode->AddComponent<MissionController>();
    // No click handler is attached here; the button's node is handed to the mission controller
    // instead.
    Button* missionsButton = RoleButton(foot, "MissionsButton", glyphMap, SceneKit::gold, 150, {-420, 0}, nullptr);
    missions->missionButtonMain = &missionsButton->GetNode();
    missions->missionAlert = CampaignKit::Badge(missionsButton->GetNode(), "MissionAlert");

    UiImage* rewardNode = SceneKit::Card(foot, "RewardBar", Color{0, 0, 0, 90}, {560, 120}, {0, 0}, 60);
    rewardNode->raycastTarget = false;
    auto* reward = rewardNode->GetNode().AddComponent<RewardBar>();
    UiImage* flag = SceneKit::Panel(rewardNode->GetNode(), "FlagImage", Color::White(), {120, 80}, {-200, 0});
    flag->preserveAspect = true;
    flag->raycastTarget = false;
    reward->flagImage = flag;
    UiImage* track2 = SceneKit::Card(rewardNode->GetNode(), "Track", Color{255, 255, 255, 60}, {reward->barMaxLength * 1.8f, 44}, {90, 0}, 22);
    track2->raycastTarget = false;
    // The track is made 1.8 times as long as the component's initial barMaxLength, and that longer
    // value is then stored back so a full bar matches its track. An initial 200, for instance,
    // would become 360. The order matters, since the track's width is computed from the old value.
    reward->barMaxLength = track2->GetNode().rect.sizeDelta.x;
    // The fill starts with no width. Its anchor and pivot are both on the left edge, so widening
    // it extends it to the right from the start of the track.
    UiImage* fill = SceneKit::Panel(track2->GetNode(), "Bar", SceneKit::gold, {0, 44}, {}, {0, 0.5f});
    fill->GetNode().rect.pivot = {0, 0.5f};
    fill->raycastTarget = false;
    reward->bar = &fill->GetNode();
    rewardNode->GetNode().SetActive(false);
    scene->rewardBar = reward;

    // The challenge button starts hidden and without a click handler. The scene controller gets
    // its node and badge, while the map controller gets the Button itself.
    Button* europe = RoleButton(foot, "EuropeanUnionButton", glyphEurope, Color{0, 51, 153, 255}, 150, {420, 0}, nullptr);
    europe->GetNode().SetActive(false);
    scene->europeanUnionButton = &europe->GetNode();
    scene->europeanUnionAlert = CampaignKit::Badge(europe->GetNode(), "EuropeanUnionAlert");
    map->europeanUnionButton = europe;
}
}

void RegisterCampaignScenes()
{
    // Only the builder functions are handed over here, under the names by which the scenes are
    // requested, so these strings must match the ones used to load them.
    SceneRegistry::Register("WorldSelectionScene", BuildHome);
    SceneRegistry::Register("StageSelectionScene", BuildStageMap);
    RegisterCampaignTemplates();
}
}
