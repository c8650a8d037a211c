/*
 * Builds the online match screen and its smaller templates in code and registers them by name. The
 * scene builder reads its delays and track points first, then creates the stage manager and the
 * network manager, links the two, and fills the stage manager's fields as the parts of the screen
 * are made. Many parts are built at once but start inactive, so that a phase of the match can show
 * them without building anything. Parts that come from templates may be absent; their fields are
 * then left empty or get null. The pause popup finds the managers again by type when a button is
 * pressed, since it is built apart from the scene.
 */
#include "game/scenes/OnlineScenes.h"

#include "engine/anim/Animator.h"
#include "engine/assets/Resources.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/json/JsonRecord.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"
#include "game/campaign/PlayerAvatarUI.h"
#include "game/data/EnumNames.h"
#include "game/data/LocalizationManager.h"
#include "game/frame/PopupIdiom.h"
#include "game/frame/UIHandler.h"
#include "game/online/AutoPlay.h"
#include "game/online/InvasionPopup.h"
#include "game/online/NetworkObjects.h"
#include "game/online/ODynamic.h"
#include "game/online/OnLinePathsController.h"
#include "game/online/OnLinePlayer.h"
#include "game/online/OnLineStageManager.h"
#include "game/online/PhotonNetworkManager.h"
#include "game/online/PhotonNetworkWorldManager.h"
#include "game/online/RCPWorld.h"
#include "game/scenes/HudTemplates.h"
#include "game/scenes/IconGlyphs.h"
#include "game/scenes/PersistentManagers.h"
#include "game/scenes/SceneKit.h"
#include "game/scenes/ServiceTemplates.h"
#include "game/stage/BoosterButtonUI.h"
#include "game/stage/ColorPointsUI.h"
#include "game/stage/CountDownUI.h"
#include "game/stage/FlagNameTextUI.h"
#include "game/stage/LifesUIController.h"
#include "game/stage/TimerUIController.h"

// The online match screen: header with home and settings, the statistics panel while waiting,
// the versus screen with both avatars and the mechanic's name, then the race track, lives rows,
// the flag and palette area and the booster row. Delays and track points are scene data
// ("Scenes/MultiOnLineScene").
namespace pq
{
namespace
{
constexpr Color background{30, 64, 128, 255};
constexpr Color trackColor{255, 255, 255, 40};
constexpr Color dotColor{255, 255, 255, 90};
constexpr Color greenColor{72, 196, 108, 255};
constexpr Color yellowColor{246, 200, 40, 255};
constexpr Color redColor{222, 86, 70, 255};
// Skull and crossbones, drawn by the text font: the icon font has no skull.
constexpr const char* skullGlyph = "\u2620";
// The avatars on the track are drawn at half the size that the versus screen uses.
constexpr float avatarScale = 0.5f;
constexpr float onlinePaletteScale = 0.8f;

// Holds the scene's tunable values. The initial values serve as the fallback when the data can't
// be used, and the track points start empty, which LoadSceneData recognises and fills. PQ_RECORD
// lists the fields for the JSON reader, so a new field has to be added there too.
struct OnlineSceneData
{
    float closeMemoryPopupDelay = 1.0f;
    float nextFlagDelay = 1.2f;
    float hideFlagDelay = 1.0f;
    float showLoseDelay = 1.5f;
    std::vector<float> trackPointsX;
    float trackTopY = -55;
    float trackBotY = 55;
    PQ_RECORD(closeMemoryPopupDelay, nextFlagDelay, hideFlagDelay, showLoseDelay, trackPointsX, trackTopY, trackBotY)
};

constexpr const char* dataPath = "Scenes/MultiOnLineScene";

// Always returns usable data with exactly pointCount track points, whatever the state of the file,
// so BuildTrack can index the list without a check.
OnlineSceneData LoadSceneData(Resources& resources)
{
    OnlineSceneData data;
    const std::optional<std::string> text = resources.LoadText(dataPath);
    std::string problem;
    // The order of the tests matters: the text is looked into only when it was found, and the
    // number of points is checked only after the text was parsed into data.
    if (!text || !json::FromText(*text, data, &problem) || data.trackPointsX.size() != OnLinePathsController::pointCount)
    {
        Log::Error("Scene data \"", dataPath, "\" cannot be read (", text ? problem : "missing",
            "); the match uses its default delays and track");
        // A failed read may have filled some of the fields already, so everything is reset and the
        // defaults are not mixed with half of a file.
        data = OnlineSceneData{};
    }
    // After a reset the list is empty, so the points are laid out evenly here, 80 apart from the
    // left: index 0 is at -480, index 1 at -400, index 2 at -320.
    if (data.trackPointsX.size() != OnLinePathsController::pointCount)
    {
        data.trackPointsX.clear();
        for (int i = 0; i < OnLinePathsController::pointCount; ++i)
        {
            data.trackPointsX.push_back(-480.0f + 80.0f * static_cast<float>(i));
        }
    }
    return data;
}

// Draws a disc by stretching a circle of 64 to the given size, and returns its node so that the
// caller can switch it on and off. The order of calls decides which of two markers at the same
// place lies on top.
Node* Marker(Node& parent, std::string name, Vec2 position, float size, Color color, bool shown)
{
    UiImage* dot = SceneKit::Panel(parent, std::move(name), color, {size, size}, position);
    dot->sprite = SceneKit::Circle(64);
    dot->raycastTarget = false;
    dot->GetNode().SetActive(shown);
    return &dot->GetNode();
}

// Returns null when the avatar template can't be instantiated, and the track's field then has no
// avatar. Anchors and pivot are centred so that the avatar's position is measured from the middle
// of the track.
PlayerAvatarUI* SmallAvatar(Device& device, Node& parent, std::string name, bool mainFlag)
{
    Node* node = device.Instantiate(PlayerAvatarUI::templateName, &parent);
    if (!node)
    {
        return nullptr;
    }
    node->SetName(std::move(name));
    node->rect.anchorMin = node->rect.anchorMax = {0.5f, 0.5f};
    node->rect.pivot = {0.5f, 0.5f};
    node->rect.localScale = {avatarScale, avatarScale};
    auto* avatar = node->GetComponent<PlayerAvatarUI>();
    avatar->mainFlag = mainFlag;
    // An animator that came with the template is kept, so that the clip joins those it already
    // has; one is added only when there is none.
    auto* animator = node->GetComponent<Animator>() ? node->GetComponent<Animator>() : node->AddComponent<Animator>();
    // The clip starts 12 units to the left and ends at zero, so the avatar comes to rest exactly
    // where it was. The easing runs a little past the end before settling, which makes the
    // movement look like a shake.
    animator->AddClip("Shake", {0.4f, {AnimationTrack::Slide({-12, 0}, {0, 0}, Easing::OutBack)}});
    return avatar;
}

// Builds the two lanes of the race as parallel lists: entry i of each list belongs to the same
// step and has the same x. The upper lane has the dots with a green and a yellow marker, the lower
// lane the dots with a red one.
OnLinePathsController* BuildTrack(Device& device, Node& canvas, const OnlineSceneData& data)
{
    Node* root = canvas.CreateChild("OnLinePaths");
    SceneKit::Place(*root, {1040, 250}, {0, -560});
    auto* track = root->AddComponent<OnLinePathsController>();
    UiImage* band = SceneKit::Card(*root, "TrackBand", trackColor, {1040, 250}, {}, 40);
    band->raycastTarget = false;
    for (int i = 0; i < OnLinePathsController::pointCount; ++i)
    {
        const float x = data.trackPointsX[static_cast<size_t>(i)];
        const std::string index = std::to_string(i);
        Node* top = Marker(*root, "TopPoint" + index, {x, data.trackTopY}, 22, dotColor, true);
        track->topPaths.emplace_back(top);
        // The coloured markers start hidden and grow in size from the dot upwards: 22 for the dot,
        // 26 for green and 30 for yellow. A shown marker therefore covers what lies under it at
        // the same point.
        track->greenPoints.emplace_back(Marker(*root, "GreenPoint" + index, {x, data.trackTopY}, 26, greenColor, false));
        track->yellowPoints.emplace_back(Marker(*root, "YellowPoint" + index, {x, data.trackTopY}, 30, yellowColor, false));
        track->botPaths.emplace_back(Marker(*root, "BotPoint" + index, {x, data.trackBotY}, 22, dotColor, true));
        track->redPoints.emplace_back(Marker(*root, "RedPoint" + index, {x, data.trackBotY}, 26, redColor, false));
    }
    // The avatars are created after the markers so that they are drawn over them.
    track->topAvatar = SmallAvatar(device, *root, "MainAvatar", false);
    track->botAvatar = SmallAvatar(device, *root, "OponentAvatar", false);
    // The whole track starts hidden; activating this one node shows it, while each marker keeps
    // its own state.
    root->SetActive(false);
    return track;
}

// The panel shown while waiting for an opponent: the player's five statistics.
Node* BuildStatsPanel(Node& canvas, OnLineStageManager& manager)
{
    UiImage* card = SceneKit::Card(canvas, "StatsPopup", SceneKit::paper, {860, 640}, {0, -40});
    Node& panel = card->GetNode();
    SceneKit::PopupAnimator(panel);
    Text* title = SceneKit::Label(panel, "TitleText", "", 64, SceneKit::navy, {760, 100}, {0, -240}, Alignment::MiddleCenter, "Fonts/DefaultBold");
    // The text stays empty here. It is stored with its key, so that the manager can fill in the
    // words for the current language.
    manager.localizedTexts.emplace_back(title, LOCALIZED_TEXT::stats);
    // The order of this list is the order on the panel. Each entry joins a statistic to the key of
    // its caption.
    const std::pair<STATS, LOCALIZED_TEXT> rows[] = {{STATS::Knowledge, LOCALIZED_TEXT::knowledge},
        {STATS::Endurance, LOCALIZED_TEXT::resistence}, {STATS::MentalAgility, LOCALIZED_TEXT::mentalAgility},
        {STATS::Intuition, LOCALIZED_TEXT::intuition}, {STATS::Memory, LOCALIZED_TEXT::Memory}};
    // Five rows at 90 apart have their centres at -120, -30, 60, 150 and 240. The last one ends at
    // 280, inside the panel's lower edge at 320.
    float y = -120;
    for (const auto& [stat, key] : rows)
    {
        const std::string name(EnumName(stat));
        Text* label = SceneKit::Label(panel, name + "Name", "", 46, SceneKit::ink, {480, 80}, {-130, y}, Alignment::MiddleLeft);
        manager.localizedTexts.emplace_back(label, key);
        // Shows the lowest count until the real one is known. The text is stored together with its
        // statistic, so the manager can update it without relying on the order of the rows.
        Text* value = SceneKit::Label(panel, name + "Value", std::to_string(Stats::MinCount), 46, SceneKit::teal, {220, 80}, {260, y}, Alignment::MiddleRight, "Fonts/DefaultBold");
        manager.statTexts.emplace_back(value, stat);
        y += 90;
    }
    // The panel is returned active, and the caller stores it as the manager's statistics popup.
    return &panel;
}

// Puts the two players left and right of the centre at the same height, with the sign between them
// and the mechanic's name and the countdown below. The player's own avatar is visible from the
// start, the opponent's is not.
void BuildVersus(Device& device, Node& canvas, OnLineStageManager& manager)
{
    Node* vs = canvas.CreateChild("VsPopup");
    SceneKit::Place(*vs, {1080, 900}, {0, 60});
    SceneKit::PopupAnimator(*vs);
    Node* own = device.Instantiate(PlayerAvatarUI::templateName, vs);
    if (own)
    {
        own->SetName("MainAvatar");
        // Passing the node's own size back keeps the size that the template gave it and changes
        // just its place. The same pattern is used for the other instantiated parts of the screen.
        SceneKit::Place(*own, own->rect.sizeDelta, {-280, -120});
        own->GetComponent<PlayerAvatarUI>()->mainFlag = true;
    }
    Node* other = device.Instantiate(PlayerAvatarUI::templateName, vs);
    if (other)
    {
        other->SetName("OponentAvatar");
        SceneKit::Place(*other, other->rect.sizeDelta, {280, -120});
        auto* avatar = other->GetComponent<PlayerAvatarUI>();
        avatar->mainFlag = false;
        manager.oponentAvatarUI = avatar;
        // The opponent isn't known when the scene is built, so the avatar waits hidden and the
        // manager holds its handle.
        other->SetActive(false);
    }
    Node* vsText = vs->CreateChild("VsText");
    SceneKit::Place(*vsText, {200, 140}, {0, -120});
    Text* label = SceneKit::Label(*vsText, "MainText", "VS", 96, SceneKit::gold, {200, 140}, {}, Alignment::MiddleCenter, "Fonts/DefaultBold");
    // The component sits on the outer node and is pointed at the label inside it, so the manager
    // can animate the sign through this one handle. The node stays hidden until then.
    auto* floating = vsText->AddComponent<FlagNameTextUI>();
    floating->mainText = label;
    manager.vsFloatingText = floating;
    vsText->SetActive(false);
    manager.dynamicNameText = SceneKit::Label(*vs, "DynamicNameText", "", 64, SceneKit::paper, {960, 110}, {0, 120}, Alignment::MiddleCenter, "Fonts/DefaultBold");
    Node* countDown = vs->CreateChild("CountDownPath");
    SceneKit::Place(*countDown, {200, 200}, {0, 320});
    // An empty node that marks the countdown's place, so that the manager has a parent for it.
    manager.countDownPath = countDown;
    manager.vsPopup = vs;
}

// Instantiates one booster button and connects its click. Returns null when the template is absent
// or holds no BoosterButtonUI, and the manager's field is then empty.
BoosterButtonUI* Booster(Device& device, Node& row, const char* templateName, float x, std::function<void()> onClick)
{
    Node* node = device.Instantiate(templateName, &row);
    // The search covers children, inactive ones included, because the component need not be on the
    // template's root: the pirate booster has it on a node inside.
    BoosterButtonUI* booster = node ? node->GetComponentInChildren<BoosterButtonUI>(true) : nullptr;
    if (!booster)
    {
        return nullptr;
    }
    SceneKit::Place(*node, node->rect.sizeDelta, {x, 0});
    if (Button* button = booster->boosterButton.Get())
    {
        button->AddListener(std::move(onClick));
    }
    // Hides the node with the component, which for the pirate booster is the inner one. Whoever
    // shows the booster again should therefore do it through the returned component's node.
    booster->GetNode().SetActive(false);
    return booster;
}

// Runs once for each load of the scene. The managers and services are prepared first, and the
// stage manager is created before the visible parts because its fields and click handlers are
// needed while they are built.
void BuildMatchScene(Device& device)
{
    EnsurePersistentManagers(device);
    BuildSceneServices(device);
    const OnlineSceneData data = LoadSceneData(device.GetResources());

    Canvas* canvasComponent = Canvas::Create(device, "Canvas", 0);
    Node& canvas = canvasComponent->GetNode();
    SceneKit::Backdrop(canvas, "Background", background)->raycastTarget = false;
    Canvas* popups = Canvas::Create(device, "CanvasPopups", 10);

    Node* managerNode = device.CreateNode("OnLineStageManager");
    auto* manager = managerNode->AddComponent<OnLineStageManager>();
    // The manager gets both canvases: one for the parts of the match, the other as the parent for
    // popups.
    manager->mainCanvas = &canvas;
    manager->canvasPopups = &popups->GetNode();
    manager->closeMemoryPopupDelay = data.closeMemoryPopupDelay;
    manager->nextFlagDelay = data.nextFlagDelay;
    manager->hideFlagDelay = data.hideFlagDelay;
    manager->showLoseDelay = data.showLoseDelay;

    Node* networkNode = device.CreateNode("PhotonNetworkManager");
    // NetworkObjects shares the node with the network manager and is given the player's template
    // as the one allowed name. Another networked object in the match would need its template added
    // to this list.
    auto* objects = networkNode->AddComponent<NetworkObjects>();
    objects->allowedTemplates = {std::string(OnLinePlayer::templateName)};
    auto* network = networkNode->AddComponent<PhotonNetworkManager>();
    // The two managers point at each other, so both links have to be set before either one needs
    // the other.
    network->stageManager = manager;
    manager->networkManager = network;

    // Header: the way home and the settings before the start, the pause once play begins.
    Node* settingsHeader = canvas.CreateChild("SettingsHeader");
    SceneKit::Place(*settingsHeader, {1080, 160}, {0, -860});
    manager->settingsHeader = settingsHeader;
    // The home button hangs on the canvas and not on the settings header, so hiding the header
    // takes away the settings and leaves this button as it is.
    manager->backButton = SceneKit::IconButton(canvas, "BackButton", SceneKit::Icon(device, glyphHome), SceneKit::coral, 120, {-440, -860},
        CallMember(manager, &OnLineStageManager::OnHomeButtonClick));
    manager->settingsButton = SceneKit::IconButton(*settingsHeader, "SettingsButton", SceneKit::Icon(device, glyphSettings), SceneKit::slate, 120, {440, 0},
        CallMember(manager, &OnLineStageManager::OnSettingsButtonClick));
    manager->headerMenuText = SceneKit::Label(canvas, "HeaderMenuText", "", 60, SceneKit::paper, {700, 110}, {0, -860}, Alignment::MiddleCenter, "Fonts/DefaultBold");

    UiImage* stageHeader = SceneKit::Panel(canvas, "StageHeader", Color::White(), {220, 120}, {0, -730});
    stageHeader->preserveAspect = true;
    stageHeader->raycastTarget = false;
    stageHeader->GetNode().SetActive(false);
    manager->stageHeader = stageHeader;
    // The pause button is a child of the stage header and appears with it. Its place on the canvas
    // is x = 440 and y = -730 - 130 = -860, exactly where the settings button stands, so the two
    // headers should not be shown together.
    SceneKit::IconButton(stageHeader->GetNode(), "PauseButton", SceneKit::Icon(device, glyphPause), SceneKit::slate, 110, {440, -130},
        CallMember(manager, &OnLineStageManager::OnPauseButtonClick));

    manager->onLinePathsController = BuildTrack(device, canvas, data);

    // The same template is used twice, mirrored about the centre: the row on the left at -270 is
    // the player's, the row on the right at 270 the opponent's.
    if (Node* lifes = device.Instantiate("Hud/LifesRow", &canvas))
    {
        SceneKit::Place(*lifes, lifes->rect.sizeDelta, {-270, -380});
        manager->lifesUIController = lifes->GetComponent<LifesUIController>();
    }
    if (Node* lifes = device.Instantiate("Hud/LifesRow", &canvas))
    {
        SceneKit::Place(*lifes, lifes->rect.sizeDelta, {270, -380});
        manager->oponentLifesUIController = lifes->GetComponent<LifesUIController>();
    }
    if (Node* timer = device.Instantiate("Hud/Timer", &canvas))
    {
        SceneKit::Place(*timer, timer->rect.sizeDelta, {0, -380});
        manager->timeUIController = timer->GetComponent<TimerUIController>();
        // The timer starts hidden, and the manager keeps its component so that a mechanic that
        // needs time can show it.
        timer->SetActive(false);
    }
    Node* pointsParent = canvas.CreateChild("ColorPointsParent");
    SceneKit::Place(*pointsParent, {300, 100}, {0, -300});
    if (Node* points = device.Instantiate("Hud/ColorPoints", pointsParent))
    {
        manager->colorPointsUI = points->GetComponent<ColorPointsUI>();
    }
    // The parent is hidden and not the counter itself, so the counter has to be switched on
    // through this node.
    pointsParent->SetActive(false);

    // Makes the empty nodes that mark places on the screen. The content is put under them later,
    // so moving an area here moves what it will hold.
    auto area = [&](const char* name, Vec2 size, Vec2 position) {
        Node* node = canvas.CreateChild(name);
        SceneKit::Place(*node, size, position);
        return node;
    };
    // The flag's name sits clear above a flag of the full 3:2 height.
    manager->flagNameParent = area("FlagNameParent", {900, 120}, {0, -330});
    // The flag's area reaches from -210 to 390, and the name's area above it ends at -270, which
    // leaves 60 between them.
    manager->flagParent = area("FlagParent", {1000, 600}, {0, 90});
    manager->paletteParent = area("PaletteParent", {1040, 300}, {0, 560});
    // Between the flag and the booster row there is room for 300 units: a palette of two rows
    // (326) is drawn a little smaller, and so is one row, so the buttons keep one size.
    manager->paletteParent->rect.localScale = {onlinePaletteScale, onlinePaletteScale};
    // Overlaps the upper part of the flag's area, so an alert appears across the flag.
    manager->flagAlertParent = area("FlagAlertParent", {700, 130}, {0, -120});
    // Below the round preview's card, where the palette comes after it.
    manager->countDownMemoryParent = area("CountDownMemoryParent", {200, 200}, {0, 580});
    // Lies over the palette's place, so a status message needs no room of its own.
    network->textParent = area("StatusTextParent", {900, 120}, {0, 560});

    if (Node* turn = device.Instantiate("Hud/CountDown", &canvas))
    {
        SceneKit::Place(*turn, turn->rect.sizeDelta, {400, -250});
        manager->countDownTurn = turn->GetComponent<CountDownUI>();
        turn->SetActive(false);
    }
    // Created with no words and hidden at once; the manager has the handle to fill and show it.
    manager->waitOtherPlayersText = SceneKit::Label(canvas, "WaitOtherPlayersText", "", 52, SceneKit::paper, {960, 100}, {0, 380});
    manager->waitOtherPlayersText->GetNode().SetActive(false);

    // The four boosters are 220 apart, at -330, -110, 110 and 330. The group is hidden as well as
    // each button in it, so a booster is seen only when both are active.
    Node* boosters = area("BoosterGroup", {1040, 200}, {0, 820});
    manager->hintBooster = Booster(device, *boosters, "Hud/HintBooster", -330, CallMember(manager, &OnLineStageManager::OnHintBoosterButtonClick));
    manager->rocketBooster = Booster(device, *boosters, "Hud/RocketBooster", -110, CallMember(manager, &OnLineStageManager::OnRocketBoosterButtonClick));
    manager->wildCardBooster = Booster(device, *boosters, "Hud/WildCardBooster", 110, CallMember(manager, &OnLineStageManager::OnWildCardBoosterClick));
    manager->pirateBooster = Booster(device, *boosters, "Hud/PirateBooster", 330, CallMember(manager, &OnLineStageManager::OnPirateBoosterButtonClick));
    boosters->SetActive(false);
    manager->boosterGroup = boosters;

    // The versus screen and the statistics come after the track and the areas, because nodes made
    // later in the same canvas are drawn over the earlier ones.
    BuildVersus(device, canvas, *manager);
    manager->statsPopup = BuildStatsPanel(canvas, *manager);
    // Two empty, hidden nodes are made for the fireworks, and the name decides which of the
    // manager's two fields receives the node.
    for (const char* name : {"Fireworks0", "Fireworks1"})
    {
        Node* fireworks = canvas.CreateChild(name);
        fireworks->SetActive(false);
        (std::string(name) == "Fireworks0" ? manager->fireworks0 : manager->fireworks1) = fireworks;
    }
    AutoPlay::AddWhenAsked(device);
}

// The pirate booster: the wild card's button with the skull on it.
void BuildPirateBooster(Node& root)
{
    Device& device = root.GetDevice();
    // Reuses the wild card's template, so the button's look and its component are defined in one
    // place. When that template is absent the root stays empty, and Booster then finds no
    // component and returns null.
    Node* inner = device.Instantiate("Hud/WildCardBooster", &root);
    if (!inner)
    {
        return;
    }
    // The outer node takes over the inner one's size, because Booster places the outer node with
    // whatever size it has.
    root.rect.sizeDelta = inner->rect.sizeDelta;
    SceneKit::Place(*inner, inner->rect.sizeDelta, {});
    auto* booster = inner->GetComponent<BoosterButtonUI>();
    if (Button* button = booster ? booster->boosterButton.Get() : nullptr)
    {
        // Goes through the button's texts, hidden ones included, and changes just those drawn with
        // the icon font. Texts in other fonts keep their words. Glyph and font are replaced
        // together, since the new character has to be drawn with the text font.
        for (Text* text : button->GetNode().GetComponentsInChildren<Text>(true))
        {
            if (text->font == "Fonts/Icons")
            {
                text->text = skullGlyph;
                text->font = "Fonts/DefaultBold";
            }
        }
    }
}

// A single small skull in a node of 60 by 60, for whoever instantiates it to place.
void BuildPirateSkull(Node& root)
{
    root.rect.sizeDelta = {60, 60};
    SceneKit::Label(root, "Skull", skullGlyph, 48, Color::White(), {60, 60}, {}, Alignment::MiddleCenter, "Fonts/DefaultBold");
}

// A dark plate with the word in the middle and a skull at either side. The word's box ends at 240
// and the skull's begins at 250, so they don't touch.
void BuildPirateAlert(Node& root)
{
    SceneKit::Place(root, {760, 160}, {0, -120});
    SceneKit::Card(root, "Background", SceneKit::ink, {760, 160}, {}, 60)->raycastTarget = false;
    SceneKit::Label(root, "SkullLeft", skullGlyph, 70, Color::White(), {100, 100}, {-300, 0}, Alignment::MiddleCenter, "Fonts/DefaultBold");
    SceneKit::Label(root, "SkullRight", skullGlyph, 70, Color::White(), {100, 100}, {300, 0}, Alignment::MiddleCenter, "Fonts/DefaultBold");
    SceneKit::Label(root, "MainText", "PIRATE!", 64, SceneKit::gold, {480, 120}, {}, Alignment::MiddleCenter, "Fonts/DefaultBold");
    // The alert removes itself: the delayed destroy is asked for while it is being built, so the
    // code that shows it has nothing to clean up.
    root.GetDevice().Destroy(&root, 3);
}

// The pause popup closes once: a second tap while it closes does nothing.
class OnlinePausePopup : public Component
{
public:
    // Returns whether the caller may go on and close the popup. Asking also marks the close as
    // begun, so call it only when the popup is really going to close.
    bool BeginClose() { return guard.Begin(); }

private:
    // Belongs to this one popup, so a newly opened pause starts with a fresh guard.
    PopupCloseGuard guard;
};

// The match's pause: back to the match, where the mechanic restores what the pause hid, or home,
// which leaves the room and counts the match as lost.
void BuildPausePopup(Node& root)
{
    Device& device = root.GetDevice();
    auto* popup = root.AddComponent<OnlinePausePopup>();
    root.rect.Stretch();
    SceneKit::Backdrop(root, "Dim", SceneKit::dim);
    UiImage* card = SceneKit::Card(root, "Panel", SceneKit::paper, {760, 560});
    // The animator is on the card and not on the root, so the dimmed background doesn't move with
    // it.
    SceneKit::PopupAnimator(card->GetNode());
    SceneKit::Label(card->GetNode(), "PopupNameText", "II", 80, SceneKit::navy, {600, 120}, {0, -170}, Alignment::MiddleCenter, "Fonts/DefaultBold");
    SceneKit::IconButton(card->GetNode(), "PlayButton", SceneKit::Icon(device, glyphPlay), SceneKit::teal, 170, {-150, 80},
        [&device, self = Handle<OnlinePausePopup>(popup)] {
            OnlinePausePopup* open = self.Get();
            // Stops when the popup no longer exists or is already closing. This comes before the
            // mechanic is looked up, so a double tap resumes the match just once.
            if (open == nullptr || !open->BeginClose())
            {
                return;
            }
            const OnLineStageManager* manager = device.FindObjectOfType<OnLineStageManager>();
            // There may be no stage manager or no running mechanic. Resuming is skipped then, but
            // the popup still closes.
            if (ODynamic* mechanic = manager != nullptr ? manager->StageDynamic() : nullptr)
            {
                mechanic->Resume();
            }
            // The close comes after the resume, so the mechanic has restored its parts by the time
            // the popup is on its way out.
            PopupIdiom::CloseAndDestroy(open->GetNode(), 0.25);
        });
    SceneKit::IconButton(card->GetNode(), "HomeButton", SceneKit::Icon(device, glyphHome), SceneKit::coral, 170, {150, 80}, [&device] {
        if (PhotonNetworkManager* network = device.FindObjectOfType<PhotonNetworkManager>())
        {
            // The loss is marked first, while the room still exists; only then is the room left
            // and the connection ended. Keep this order, so that the mark is already set when
            // leaving has its effects.
            network->SetMarkForLose();
            if (platform::RoomService* rooms = device.Find<platform::RoomService>())
            {
                rooms->LeaveRoom();
            }
            network->ExitPhoton();
        }
        // Kept outside the network check, so the player gets home even when no network manager is
        // found.
        if (OnLineStageManager* manager = device.FindObjectOfType<OnLineStageManager>())
        {
            manager->GoHome();
        }
    });
}

// The networked player is a bare component with nothing to see; its avatar and markers belong to
// the scene.
void BuildOnLinePlayer(Node& root)
{
    root.AddComponent<OnLinePlayer>();
}

// Likewise just a component on an empty node. PlaceMapPairing allows this template by its name.
void BuildRCPWorld(Node& root)
{
    root.AddComponent<RCPWorld>();
}

// Shows an opponent's avatar above a countdown on a card. The avatar and the countdown come from
// templates, and when one of them is absent the card is still built and the popup's handle for it
// stays empty.
void BuildInvasionPopup(Node& root)
{
    Device& device = root.GetDevice();
    root.rect.Stretch();
    SceneKit::Backdrop(root, "Dim", SceneKit::dim);
    UiImage* card = SceneKit::Card(root, "Panel", SceneKit::paper, {820, 760});
    Node& panel = card->GetNode();
    auto* popup = root.AddComponent<InvasionPopup>();
    SceneKit::PopupAnimator(root);
    Text* title = SceneKit::Label(panel, "TitleText", "", 64, SceneKit::coral, {740, 110}, {0, -270}, Alignment::MiddleCenter, "Fonts/DefaultBold");
    // The title is translated once, while the popup is built, and stays empty when there is no
    // localization manager.
    if (LocalizationManager* texts = LocalizationManager::Instance())
    {
        title->text = texts->GetLocalizedValue(LOCALIZED_TEXT::onlineMultiplayer);
    }
    if (Node* avatar = device.Instantiate(PlayerAvatarUI::templateName, &panel))
    {
        SceneKit::Place(*avatar, avatar->rect.sizeDelta, {0, -60});
        auto* ui = avatar->GetComponent<PlayerAvatarUI>();
        ui->mainFlag = false;
        popup->oponentAvatarUI = ui;
    }
    if (Node* countDown = device.Instantiate("Hud/CountDown", &panel))
    {
        SceneKit::Place(*countDown, countDown->rect.sizeDelta, {0, 220});
        popup->countDownUI = countDown->GetComponent<CountDownUI>();
    }
}
}

// Sets up the pairing of players on the map, outside the match scene. It mirrors the match's
// network node, a NetworkObjects beside a manager, but allows the RCPWorld template instead of the
// player's. The popups node must belong to the caller's scene, since the manager uses it as its
// canvas parent.
void PlaceMapPairing(Device& device, Node& popups)
{
    Node* node = device.CreateNode("PhotonNetworkWorldManager");
    node->AddComponent<NetworkObjects>()->allowedTemplates = {std::string(RCPWorld::templateName)};
    node->AddComponent<PhotonNetworkWorldManager>()->canvasParent = &popups;
}

// Must run before the match scene is loaded, because the scene instantiates the pirate booster by
// the name given here. Names that a class defines are taken from that class, and the others are
// written out, so they have to match the text used where they are instantiated.
void RegisterOnlineScenes()
{
    SceneRegistry::Register(std::string(OnLineStageManager::sceneName), BuildMatchScene);
    TemplateRegistry::Register(std::string(OnLinePlayer::templateName), BuildOnLinePlayer);
    TemplateRegistry::Register(std::string(RCPWorld::templateName), BuildRCPWorld);
    TemplateRegistry::Register(std::string(InvasionPopup::templateName), BuildInvasionPopup);
    TemplateRegistry::Register("OnLine/PausePopup", BuildPausePopup);
    TemplateRegistry::Register("Hud/PirateBooster", BuildPirateBooster);
    TemplateRegistry::Register("Hud/PirateSkull", BuildPirateSkull);
    TemplateRegistry::Register("Hud/PirateAlert", BuildPirateAlert);
}
}
