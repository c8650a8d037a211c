/*
 * Registers builder functions under template names and creates the nodes that carry the game's
 * services. A builder receives an empty root node, adds components and children, and stores
 * references to them in the root's main component, so that the service code never searches the
 * tree. Text, button and prompt-frame helpers are shared by the screens and the popups, and the
 * emitter helpers by the effects. BuildFxManager hands the effect names to FxManager, and these
 * must equal the names that RegisterServiceTemplates registers. Service settings come from data
 * under "Scenes/", and missing or malformed data leaves a service with empty values instead of
 * stopping the start-up.
 */
#include "game/scenes/ServiceTemplates.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/fx/ParticleEmitter.h"
#include "engine/fx/Trail.h"
#include "engine/json/JsonRecord.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/frame/UIHandler.h"
#include "game/services/AchievementsManager.h"
#include "game/services/AdsAssits.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/EffectAutoDestroy.h"
#include "game/services/FacebookManager.h"
#include "game/services/FxManager.h"
#include "game/services/FxMultiPsys.h"
#include "game/services/GameServicesScreen.h"
#include "game/services/HintTrailSetup.h"
#include "game/services/LeaderboardManager.h"
#include "game/services/LikePopup.h"
#include "game/services/NotificationManager.h"
#include "game/services/PlatformManager.h"
#include "game/services/RatePopup.h"
#include "game/services/RewardedVideoCard.h"
#include "game/services/SharePopup.h"
#include "game/services/SoundManager.h"

#include <algorithm>
#include <map>
#include <optional>

namespace pq
{
namespace
{
// The index in this array is also the variant that BuildPaint receives, and the same array fills
// FxManager's list, so registration and use can't drift apart. A fourth name would become variant
// 3 without any other change, with 12 + 4 * 3 = 24 particles of size 32 in its first system.
constexpr const char* paintTemplates[] = {"Effects/PaintParticles0", "Effects/PaintParticles1", "Effects/PaintParticles2"};

// Starts the music with its scene: no operation of the game starts or stops it.
class PlayOnStart : public Component
{
public:
    void OnStart() override
    {
        // BuildSoundManager adds this component before it assigns the music clip, so the clip has
        // to be looked up here and can't be captured when the component is added. Without a clip
        // nothing is played.
        if (auto* source = GetComponent<AudioSource>(); source != nullptr && source->clip)
        {
            source->Play();
        }
    }
};

// The shipped hint effect: the particles take the hint's colour and a trail in that colour runs
// from the hint button to the hinted region, gliding back to the effect's own place.
class DefaultHintTrail : public FxMultiPsys, public HintTrailSetup
{
public:
    Handle<Trail> trailRenderer;
    // The node that moves. It is a child of the effect's root, so the anchored position {0, 0} is
    // the root's own place and the end of the glide.
    Handle<Node> trailStart;
    // Length of the glide in seconds. OnFrame divides by it, so it must stay above zero.
    float glideSeconds = 0.45f;

    // Starts or restarts the effect; OnFrame does the moving afterwards. The particles are
    // coloured even when the trail or its start node is gone, because that step comes before the
    // check.
    void SetupHintBoosterFx(Color color, Vec2 startTrailPosition) override
    {
        SetupColorForPsys(color);
        Trail* trail = trailRenderer.Get();
        Node* start = trailStart.Get();
        if (trail == nullptr || start == nullptr)
        {
            return;
        }
        trail->startColor = color;
        // The tail fades out in the same hue, since only the alpha differs between the two ends.
        trail->endColor = color.WithAlpha(0);
        start->SetWorldPosition(startTrailPosition);
        // Reading the position back after the world placement converts it into the parent's
        // coordinates, which is what OnFrame interpolates in. Swapping these two lines would start
        // the glide from where the previous one ended.
        glideFrom = start->rect.anchoredPosition;
        glideStartedAt = GetDevice().Time();
        // Points left from an earlier hint are dropped after the node has jumped to its new start
        // and before the trail shows again; otherwise a streak could join the old place to the new
        // one.
        trail->Clear();
        start->SetActive(true);
        trail->SetEnabled(true);
    }

    void OnFrame() override
    {
        // Does nothing until the first SetupHintBoosterFx has set a start time. After the glide
        // has ended the clamp holds t at 1, so the node simply stays at the root's place.
        Node* start = trailStart.Get();
        if (start == nullptr || !glideStartedAt)
        {
            return;
        }
        const float t = std::clamp(static_cast<float>((GetDevice().Time() - *glideStartedAt) / glideSeconds), 0.0f, 1.0f);
        // The factor t * (2 - t) starts fast and slows towards the end. Halfway through the time,
        // at 0.225 of 0.45 seconds, t is 0.5 and the factor 0.75, so three quarters of the way is
        // already covered.
        start->rect.anchoredPosition = Lerp(glideFrom, Vec2{0, 0}, t * (2 - t));
    }

private:
    Vec2 glideFrom;
    // Empty until the first setup, which tells a glide that has not begun from one that began at
    // time 0.
    std::optional<double> glideStartedAt;
};

// Settings of one burst. Builders name only the fields that differ, and the rest keep these
// defaults, so changing a default alters every effect that leaves that field out.
struct BurstLook
{
    int count = 14;
    float lifetime = 0.6f;
    float minSpeed = 200;
    float maxSpeed = 520;
    float size = 22;
    float gravity = 600;
};

// Copies a look into a new emitter on the node. Gravity acts along y only. The start colour isn't
// part of the look: a builder with a fixed tint sets it on the returned emitter, and the tinted
// effects receive theirs later through FxMultiPsys.
ParticleEmitter* AddEmitter(Node& node, const BurstLook& look)
{
    auto* emitter = node.AddComponent<ParticleEmitter>();
    emitter->burstCount = look.count;
    emitter->lifetime = look.lifetime;
    emitter->minSpeed = look.minSpeed;
    emitter->maxSpeed = look.maxSpeed;
    emitter->size = look.size;
    emitter->gravity = {0, look.gravity};
    return emitter;
}

// An effect root with particle children that wait, inactive, for their colour.
FxMultiPsys* AddTintedSystems(Node& root, const std::vector<BurstLook>& looks)
{
    root.rect.sizeDelta = {0, 0};
    auto* systems = root.AddComponent<FxMultiPsys>();
    for (size_t i = 0; i < looks.size(); ++i)
    {
        Node* child = root.CreateChild("Particles" + std::to_string(i));
        child->rect.sizeDelta = {0, 0};
        // The child is switched off before its emitter is added, so the emitter is never on an
        // active node before a colour has been set.
        child->SetActive(false);
        AddEmitter(*child, looks[i]);
        systems->particlesSystems.emplace_back(child);
    }
    return systems;
}

// Higher variants give a denser and coarser first burst: variants 0, 1 and 2 have 12, 16 and 20
// particles of size 20, 24 and 28. The second burst, few large and slow particles, is the same for
// all variants.
void BuildPaint(Node& root, int variant)
{
    const float v = static_cast<float>(variant);
    AddTintedSystems(root, {{.count = 12 + 4 * variant, .size = 20 + 4 * v}, {.count = 6, .lifetime = 0.4f, .minSpeed = 80, .maxSpeed = 200, .size = 34}});
    root.AddComponent<EffectAutoDestroy>();
}

// The emitter sits on the root itself, which is left active, and there is no FxMultiPsys, so this
// effect waits for no colour. The strong gravity of 1400 against speeds of at most 260 makes the
// particles drop quickly.
void BuildPaintBad(Node& root)
{
    root.rect.sizeDelta = {0, 0};
    AddEmitter(root, {.count = 10, .lifetime = 0.5f, .minSpeed = 100, .maxSpeed = 260, .size = 18, .gravity = 1400});
    root.AddComponent<EffectAutoDestroy>();
}

// A fast outer burst together with a slow one of large particles, which have no gravity and
// therefore drift where they are for up to 1.2 seconds. The template attaches no
// EffectAutoDestroy, so it doesn't arrange its own removal.
void BuildRocket(Node& root)
{
    AddTintedSystems(root, {{.count = 28, .lifetime = 0.8f, .minSpeed = 300, .maxSpeed = 800, .size = 26}, {.count = 10, .lifetime = 1.2f, .minSpeed = 40, .maxSpeed = 120, .size = 48, .gravity = 0}});
}

void BuildRocketData(Node& root)
{
    root.rect.sizeDelta = {0, 0};
    ParticleEmitter* emitter = AddEmitter(root, {.count = 24, .lifetime = 0.8f, .minSpeed = 250, .maxSpeed = 700, .size = 24});
    // A fixed tint, set directly because this effect has no FxMultiPsys to pass a colour on.
    emitter->startColor = {255, 210, 80, 255};
}

// Builds the two halves that DefaultHintTrail drives: a particle child for the colouring inherited
// from FxMultiPsys, and a start node carrying the trail.
void BuildHint(Node& root)
{
    root.rect.sizeDelta = {0, 0};
    auto* hint = root.AddComponent<DefaultHintTrail>();
    Node* particles = root.CreateChild("Particles0");
    particles->rect.sizeDelta = {0, 0};
    particles->SetActive(false);
    AddEmitter(*particles, {.count = 16, .lifetime = 0.7f, .size = 24});
    hint->particlesSystems.emplace_back(particles);
    Node* start = root.CreateChild("TrailStart");
    start->rect.sizeDelta = {0, 0};
    // The start node is inactive and its trail disabled as well, so both have to be switched on
    // before anything shows. SetupHintBoosterFx does that once the colour and the start position
    // are in place.
    start->SetActive(false);
    auto* trail = start->AddComponent<Trail>();
    trail->seconds = 0.5f;
    trail->width = 18;
    trail->SetEnabled(false);
    hint->trailRenderer = trail;
    hint->trailStart = start;
}

// The largest of the single bursts, with a fixed tint. Its emitter is on the active root, so no
// setup call is needed to bring it up.
void BuildWild(Node& root)
{
    root.rect.sizeDelta = {0, 0};
    ParticleEmitter* emitter = AddEmitter(root, {.count = 40, .lifetime = 1.0f, .minSpeed = 150, .maxSpeed = 900, .size = 28, .gravity = 300});
    emitter->startColor = {255, 236, 120, 255};
    root.AddComponent<EffectAutoDestroy>();
}

void BuildDestroyColorButton(Node& root)
{
    AddTintedSystems(root, {{.count = 20, .lifetime = 0.6f, .minSpeed = 150, .maxSpeed = 600, .size = 30}});
    root.AddComponent<EffectAutoDestroy>();
}

// Common base of the texts in this file. The anchor is a fraction of the parent's size, so {0.5,
// 0.35} lies on the middle column at 35 percent of the height, and the position is an offset from
// there.
Text* AddText(Node& parent, std::string name, std::string text, int size, Vec2 anchor, Vec2 position, Vec2 box)
{
    Node* node = parent.CreateChild(std::move(name));
    RectLayout::Place(*node, anchor, position, box);
    auto* label = node->AddComponent<Text>();
    label->text = std::move(text);
    label->font = "Fonts/DefaultBold";
    label->fontSize = size;
    label->alignment = Alignment::MiddleCenter;
    // Labels must not take touches: one that covers its button would otherwise receive the tap in
    // the button's place.
    label->raycastTarget = false;
    return label;
}

// The countdown starts empty, and the close button gets no listener here. Both are handed to
// RewardedVideoCard, as is the button's text, so the card component can drive them.
void BuildRewardedVideoCard(Node& root)
{
    // Higher than the 900 of the game-services screen, so the video card lies above that screen
    // when both are open.
    root.AddComponent<Canvas>()->sortOrder = 1000;
    auto* card = root.AddComponent<RewardedVideoCard>();
    Node* panel = root.CreateChild("Panel");
    RectLayout::Stretch(*panel);
    panel->AddComponent<UiImage>()->color = {12, 18, 34, 245};
    AddText(*panel, "Title", "Rewarded video", 72, {0.5f, 0.35f}, {0, 0}, {900, 120});
    card->countDownText = AddText(*panel, "CountDownText", "", 96, {0.5f, 0.5f}, {0, 0}, {900, 160});
    Node* close = panel->CreateChild("CloseButton");
    RectLayout::Place(*close, {0.5f, 0.7f}, {0, 0}, {420, 140});
    auto* image = close->AddComponent<UiImage>();
    image->color = {236, 178, 46, 255};
    auto* button = close->AddComponent<Button>();
    button->SetTargetGraphic(image);
    card->closeButton = button;
    card->closeButtonText = AddText(*close, "Text", "Skip", 56, {0.5f, 0.5f}, {0, 0}, {400, 120});
}

// Creates a button whose picture is also its target graphic, with a label as large as the button
// itself. The caller adds the listener, or passes the button to a component.
Button* AddButton(Node& parent, std::string name, std::string label, Vec2 anchor, Vec2 position, Vec2 size, Color color)
{
    Node* node = parent.CreateChild(std::move(name));
    RectLayout::Place(*node, anchor, position, size);
    auto* image = node->AddComponent<UiImage>();
    image->color = color;
    auto* button = node->AddComponent<Button>();
    button->SetTargetGraphic(image);
    AddText(*node, "Text", std::move(label), 52, {0.5f, 0.5f}, {0, 0}, size);
    return button;
}

void BuildGameServicesScreen(Node& root)
{
    root.AddComponent<Canvas>()->sortOrder = 900;
    auto* screen = root.AddComponent<GameServicesScreen>();
    Node* panel = root.CreateChild("Panel");
    RectLayout::Stretch(*panel);
    panel->AddComponent<UiImage>()->color = {24, 32, 52, 240};
    screen->titleText = AddText(*panel, "Title", "", 80, {0.5f, 0.08f}, {0, 0}, {900, 120});
    Text* list = AddText(*panel, "List", "", 40, {0.5f, 0.5f}, {0, 0}, {900, 1300});
    // AddText centres its text and uses the bold font, which suits titles; the list is changed to
    // start at the upper left in the regular font.
    list->alignment = Alignment::UpperLeft;
    list->font = "Fonts/Default";
    screen->listText = list;
    screen->closeButton = AddButton(*panel, "CloseButton", "Close", {0.5f, 0.92f}, {0, 0}, {420, 130}, {236, 178, 46, 255});
}

// Shared by the three prompts: the card and its text, gold for the rating stars, teal for the main
// action and coral for the close button.
constexpr Color promptCard{250, 246, 236, 255};
constexpr Color promptInk{34, 40, 58, 255};
constexpr Color promptGold{236, 178, 46, 255};
constexpr Color promptTeal{30, 150, 140, 255};
constexpr Color promptCoral{220, 90, 80, 255};

// The two parents a prompt builder fills. They are siblings of equal centre, so contents placed in
// either use offsets from the middle of the screen.
struct PromptFrame
{
    Node* card;
    Node* buttons;
};

// A backdrop that blocks the scene behind, a card, and a buttons group hidden until the popup
// shows it; the popup fades and shrinks out on "Close", and the buttons group has its own
// appearance, which the close removes.
PromptFrame BuildPromptFrame(Node& root, PromptPopup& popup, Vec2 cardSize)
{
    RectLayout::Stretch(root);
    auto* animator = root.AddComponent<Animator>();
    // The name is looked up by the code that plays the clip, so it has to stay "Close". The fade
    // and the shrink to 0.8 run together over a quarter of a second.
    animator->AddClip("Close", AnimationClip{0.25f, {AnimationTrack::Fade(1, 0), AnimationTrack::Scale({1, 1}, {0.8f, 0.8f})}});
    Node* backdrop = root.CreateChild("Backdrop");
    RectLayout::Stretch(*backdrop);
    backdrop->AddComponent<UiImage>()->color = {0, 0, 0, 150};
    Node* card = root.CreateChild("PopupBg");
    RectLayout::Place(*card, {0.5f, 0.5f}, {0, 0}, cardSize);
    card->AddComponent<UiImage>()->color = promptCard;
    Node* buttons = root.CreateChild("ButtonsGroup");
    RectLayout::Stretch(*buttons);
    // OutBack overshoots full size a little before it settles, so the buttons seem to pop in from
    // 60 percent.
    buttons->AddComponent<Animator>()->AddClip("Show", AnimationClip{0.3f, {AnimationTrack::Scale({0.6f, 0.6f}, {1, 1}, Easing::OutBack)}});
    // Hidden only after the animator and its clip are attached, so the group is complete by the
    // time the popup activates it.
    buttons->SetActive(false);
    popup.popupBgImage = card;
    popup.buttonsGroup = buttons;
    return {card, buttons};
}

// Adds an empty, wrapping text for the popup component to fill. The offset y counts from the
// card's centre, and negative values lie above it.
Text* AddCardText(Node& card, std::string name, int size, float y, Vec2 box)
{
    Text* text = AddText(card, std::move(name), "", size, {0.5f, 0.5f}, {0, y}, box);
    text->color = promptInk;
    text->wrap = true;
    return text;
}

// The parts are stacked by hand around the centre. The title covers y -420 to -300, the first text
// -270 to -50, the second -40 to 160 and the share button 260 to 400, all within the card's -500
// to 500. A change to one height means checking its neighbours.
void BuildSharePopup(Node& root)
{
    auto* popup = root.AddComponent<SharePopup>();
    const PromptFrame frame = BuildPromptFrame(root, *popup, {900, 1000});
    popup->popupName = AddCardText(*frame.card, "Title", 68, -360, {800, 120});
    popup->shareAlert1 = AddCardText(*frame.card, "ShareAlert1", 44, -160, {780, 220});
    popup->shareAlert2 = AddCardText(*frame.card, "ShareAlert2", 40, 60, {780, 200});
    AddButton(*frame.buttons, "ShareButton", "Share", {0.5f, 0.5f}, {0, 330}, {520, 140}, promptTeal)->AddListener(CallMember(popup, &SharePopup::OnShareButtonClick));
    // The button group is centred like the card, so the offset puts the button flush in the card's
    // top right corner: 390 + 60 = 450 is half the width of 900, and -440 - 60 = -500 is half the
    // height of 1000. A new card size needs a new offset.
    AddButton(*frame.buttons, "CloseButton", "X", {0.5f, 0.5f}, {390, -440}, {120, 120}, promptCoral)->AddListener(CallMember(popup, &SharePopup::OnCloseButtonClick));
}

// Like the share prompt, but without a title and on a card 100 units shorter, which is why the
// close button's offset is -390: -390 - 60 = -450, the card's top edge.
void BuildLikePopup(Node& root)
{
    auto* popup = root.AddComponent<LikePopup>();
    const PromptFrame frame = BuildPromptFrame(root, *popup, {900, 900});
    popup->shareAlert1 = AddCardText(*frame.card, "ShareAlert1", 48, -240, {780, 220});
    popup->shareAlert2 = AddCardText(*frame.card, "ShareAlert2", 40, 0, {780, 220});
    AddButton(*frame.buttons, "LikeButton", "Like", {0.5f, 0.5f}, {0, 280}, {520, 140}, promptTeal)->AddListener(CallMember(popup, &LikePopup::OnLikeButtonClick));
    AddButton(*frame.buttons, "CloseButton", "X", {0.5f, 0.5f}, {390, -390}, {120, 120}, promptCoral)->AddListener(CallMember(popup, &LikePopup::OnCloseButtonClick));
}

void BuildRatePopup(Node& root)
{
    auto* popup = root.AddComponent<RatePopup>();
    const PromptFrame frame = BuildPromptFrame(root, *popup, {900, 900});
    popup->popupTitleText = AddCardText(*frame.card, "Title", 56, -280, {800, 200});
    // Stars stand 140 apart and are 110 wide, leaving gaps of 30. Their offsets run -280, -140, 0,
    // 140, 280, so the row is centred only for five stars; another count needs another first
    // offset.
    for (size_t i = 0; i < popup->stars.size(); ++i)
    {
        Node* star = frame.card->CreateChild("Star" + std::to_string(i + 1));
        RectLayout::Place(*star, {0.5f, 0.5f}, {-280 + 140 * static_cast<float>(i), -20}, {110, 110});
        star->AddComponent<UiImage>()->color = promptGold;
        // Each star starts hidden, and the popup reaches it through its slot: slot 0 holds the
        // node "Star1".
        star->SetActive(false);
        popup->stars[i] = star;
    }
    AddButton(*frame.buttons, "RateButton", "Rate", {0.5f, 0.5f}, {0, 280}, {520, 140}, promptTeal)->AddListener(CallMember(popup, &RatePopup::OnRateButtonClick));
    AddButton(*frame.buttons, "CloseButton", "X", {0.5f, 0.5f}, {390, -390}, {120, 120}, promptCoral)->AddListener(CallMember(popup, &RatePopup::OnCloseButton));
}

// The five board ids of "Scenes/Leaderboards".
struct LeaderboardIds
{
    std::string bronceDivisionAndroidId;
    std::string silverDivisionAndroidId;
    std::string goldDivisionAndroidId;
    std::string platinumDivisionAndroidId;
    std::string diamondDivisionAndroidId;
    PQ_RECORD(bronceDivisionAndroidId, silverDivisionAndroidId, goldDivisionAndroidId, platinumDivisionAndroidId, diamondDivisionAndroidId)
};

// Manager nodes draw nothing, so their size is zero. They are created on the device without a
// parent, and each call makes a new node.
Node* CreateManagerNode(Device& device, std::string name)
{
    Node* node = device.CreateNode(std::move(name));
    node->rect.sizeDelta = {0, 0};
    return node;
}

// Returns nothing both for missing data and for text that is not JSON, but logs only the second
// case. A caller that can't do without the data has to report its absence itself, as
// BuildSoundManager does.
std::optional<json::Json> ReadSceneData(Device& device, std::string_view path)
{
    std::optional<std::string> text = device.GetResources().LoadText(path);
    if (!text)
    {
        return std::nullopt;
    }
    std::string problem;
    std::optional<json::Json> parsed = json::ParseOutsideText(*text, &problem);
    if (!parsed)
    {
        Log::Error("Scene data \"", path, "\" is not JSON (", problem, "); its defaults are used");
    }
    return parsed;
}

// Gives effects, interface sounds and music a source each, so volume, looping and playback of one
// don't touch the others, then fills the clip fields from a table.
void BuildSoundManager(Device& device)
{
    Node* node = CreateManagerNode(device, "SoundManager");
    auto* sound = node->AddComponent<SoundManager>();
    const auto addSource = [&](std::string name) {
        Node* child = node->CreateChild(std::move(name));
        child->rect.sizeDelta = {0, 0};
        return child->AddComponent<AudioSource>();
    };
    sound->audioSourceFx = addSource("FxSource");
    sound->audioSourceUIFx = addSource("UIFxSource");
    AudioSource* music = addSource("MusicSource");
    music->loop = true;
    music->SetVolume(0.5f);
    music->GetNode().AddComponent<PlayOnStart>();
    sound->musicSource = music;

    AudioSystem& audio = device.Get<AudioSystem>();
    // The music has a fixed name and is loaded before the clip table is read, so a broken table
    // doesn't affect it.
    music->clip = audio.LoadClip("Sounds/music");
    // Maps each key of the table to the address of the field it fills. The pointers lead into the
    // component just created and are used only within this call. A new clip field has to be
    // entered here, or it stays empty.
    const std::map<std::string, SoundManager::Clip*> fields = {
        {"succesSoundFx", &sound->succesSoundFx}, {"wrongSoundFx", &sound->wrongSoundFx},
        {"hintBoosterSoundFx", &sound->hintBoosterSoundFx}, {"pirateAlertSoundFx", &sound->pirateAlertSoundFx},
        {"colorButtonSoundFx", &sound->colorButtonSoundFx}, {"wildFlagSoundFx", &sound->wildFlagSoundFx},
        {"eraserSoundFx", &sound->eraserSoundFx}, {"superEraserSoundFx", &sound->superEraserSoundFx},
        {"tapButtonSoundFx", &sound->tapButtonSoundFx}, {"tapLanguajeSoundFx", &sound->tapLanguajeSoundFx},
        {"slideSoundFx", &sound->slideSoundFx}, {"loseSoundFx", &sound->loseSoundFx}, {"winSoundFx", &sound->winSoundFx},
        {"starSound", &sound->starSound}, {"turnPageSoundFx", &sound->turnPageSoundFx},
        {"countDownSoundFx", &sound->countDownSoundFx}, {"getBoosterSoundFx", &sound->getBoosterSoundFx},
        {"coinDropSoundFx", &sound->coinDropSoundFx}};
    const std::optional<json::Json> clips = ReadSceneData(device, "Scenes/SoundClips");
    if (!clips || !clips->is_object())
    {
        Log::Error("Scene data \"Scenes/SoundClips\" is missing or not an object; the game is silent");
        return;
    }
    for (const auto& [field, slot] : fields)
    {
        // A missing or non-text entry leaves just that one field unset; the loop goes on with the
        // others.
        auto entry = clips->find(field);
        if (entry == clips->end() || !entry->is_string())
        {
            Log::Warning("Scenes/SoundClips: no clip for \"", field, "\"");
            continue;
        }
        *slot = audio.LoadClip(entry->get<std::string>());
    }
}

// Effects are passed by name, not as nodes, and are resolved through the template registry.
// Renaming one means changing it both here and in RegisterServiceTemplates; only the paint names
// come from a shared array.
void BuildFxManager(Device& device)
{
    auto* effects = CreateManagerNode(device, "FxManager")->AddComponent<FxManager>();
    effects->paintParticlesTemplates.assign(std::begin(paintTemplates), std::end(paintTemplates));
    effects->paintBadParticlesTemplate = "Effects/PaintBadParticles";
    effects->boosterRocketEffect = "Effects/BoosterRocketEffect";
    effects->boosterRocketDataEffect = "Effects/BoosterRocketDataEffect";
    effects->hintBoosterEffect = "Effects/HintBoosterEffect";
    effects->wildBoosterEffect = "Effects/WildBoosterEffect";
    effects->destroyColorButtonEffect = "Effects/DestroyColorButtonEffect";
}

void BuildAdsManager(Device& device)
{
    auto* ads = CreateManagerNode(device, "AdsManager")->AddComponent<AdsManager>();
    ads->androidAppIdAdmob = "pennaquil-local-app";
    ads->rewardedVideoVAndroidId = "pennaquil-local-rewarded";
}

void BuildAnalyticsManager(Device& device)
{
    auto* analytics = CreateManagerNode(device, "AnalyticsManager")->AddComponent<AnalyticsManager>();
    const std::optional<json::Json> milestones = ReadSceneData(device, "Scenes/ProgressMilestones");
    std::string error;
    if (milestones && !json::FromJsonValue(*milestones, analytics->levelsProgressReport, error))
    {
        Log::Error("Scenes/ProgressMilestones: ", error, "; no milestones are reported");
        // Drops whatever was read before the failure, so the milestones are taken as a whole or
        // not at all. Missing data skips this branch and leaves the list as the component created
        // it.
        analytics->levelsProgressReport.clear();
    }
}

Node* BuildNotificationManager(Device& device)
{
    Node* node = CreateManagerNode(device, "NotificationManager");
    // Must come before the component is added: the manager is then never on an active node until
    // the start-up activates it.
    node->SetActive(false);
    auto* reminders = node->AddComponent<NotificationManager>();
    const std::optional<json::Json> list = ReadSceneData(device, "Scenes/Reminders");
    std::string error;
    if (list && !json::FromJsonValue(*list, reminders->notification, error))
    {
        Log::Error("Scenes/Reminders: ", error, "; no reminder is scheduled");
        // As with the milestones, a list that fails part of the way is discarded completely.
        reminders->notification.clear();
    }
    return node;
}
}

// Stores the builders only; a builder runs when its template is instantiated. It therefore has to
// be called before the first of these names is used.
void RegisterServiceTemplates()
{
    for (int i = 0; i < static_cast<int>(std::size(paintTemplates)); ++i)
    {
        // The index is captured by value because the lambda runs long after the loop; a reference
        // would point to a variable that no longer exists.
        TemplateRegistry::Register(paintTemplates[i], [i](Node& root) { BuildPaint(root, i); });
    }
    TemplateRegistry::Register("Effects/PaintBadParticles", BuildPaintBad);
    TemplateRegistry::Register("Effects/BoosterRocketEffect", BuildRocket);
    TemplateRegistry::Register("Effects/BoosterRocketDataEffect", BuildRocketData);
    TemplateRegistry::Register("Effects/HintBoosterEffect", BuildHint);
    TemplateRegistry::Register("Effects/WildBoosterEffect", BuildWild);
    TemplateRegistry::Register("Effects/DestroyColorButtonEffect", BuildDestroyColorButton);
    TemplateRegistry::Register(AdsManager::videoCardTemplate, BuildRewardedVideoCard);
    TemplateRegistry::Register(PlatformManager::screenTemplate, BuildGameServicesScreen);
    TemplateRegistry::Register("SharePopup", BuildSharePopup);
    TemplateRegistry::Register("LikePopup", BuildLikePopup);
    TemplateRegistry::Register("RatePopup", BuildRatePopup);
}

// Each call creates a full new set of managers, as nothing here looks for existing ones. Only the
// reminders' node is returned, since it is the one that still has to be activated.
PersistentServices BuildPersistentServices(Device& device)
{
    BuildSoundManager(device);
    BuildFxManager(device);
    BuildAnalyticsManager(device);
    BuildAdsManager(device);
    CreateManagerNode(device, "PlatformManager")->AddComponent<PlatformManager>();
    CreateManagerNode(device, "FacebookManager")->AddComponent<FacebookManager>()->pageId = "pennaquil.game";
    return {.notificationManager = BuildNotificationManager(device)};
}

void BuildSceneServices(Device& device)
{
    auto* achievements = CreateManagerNode(device, "AchievementsManager")->AddComponent<AchievementsManager>();
    // The table is handed over as plain text, without a check here. If it is missing, the manager
    // keeps its initial value.
    if (std::optional<std::string> table = device.GetResources().LoadText("Scenes/Achievements"))
    {
        achievements->achievementsDataTextAsset = std::move(*table);
    }
    auto* leaderboards = CreateManagerNode(device, "LeaderboardManager")->AddComponent<LeaderboardManager>();
    LeaderboardIds ids;
    std::string error;
    const std::optional<std::string> idsText = device.GetResources().LoadText("Scenes/Leaderboards");
    if (idsText && !json::FromText(*idsText, ids, &error))
    {
        Log::Error("Scenes/Leaderboards: ", error, "; no score is reported");
        // A failed read may have filled some of the ids, so all five are reset together. The
        // copies below run in every case and pass on empty ids after a failure or when there is no
        // data.
        ids = {};
    }
    leaderboards->bronceDivisionAndroidId = ids.bronceDivisionAndroidId;
    leaderboards->silverDivisionAndroidId = ids.silverDivisionAndroidId;
    leaderboards->goldDivisionAndroidId = ids.goldDivisionAndroidId;
    leaderboards->platinumDivisionAndroidId = ids.platinumDivisionAndroidId;
    leaderboards->diamondDivisionAndroidId = ids.diamondDivisionAndroidId;
    CreateManagerNode(device, "AdsAssits")->AddComponent<AdsAssits>();
}
}
