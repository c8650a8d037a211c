/*
 * Builds the avatar popups, their smaller parts and two scenes, the random avatar and the flag
 * editor, entirely in code. RegisterAvatarScenes files each builder under a name; a builder
 * creates the nodes, adds the component that runs them and fills that component's handles. The
 * full popups start from NewPopup, and both scenes set up the persistent managers and services
 * before anything else. Positions are offsets from the parent's centre with y growing downward, so
 * headings have negative values. The lists of flags come from a data file that each builder in
 * need of them loads for itself.
 */
#include "game/scenes/AvatarScenes.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/json/JsonRecord.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RadarChart.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Scrollbar.h"
#include "game/campaign/AvatarInfoPopup.h"
#include "game/campaign/AvatarSceneController.h"
#include "game/campaign/AvatarShopPopup.h"
#include "game/campaign/AvatarStoreItem.h"
#include "game/campaign/ChangeAvatarPopup.h"
#include "game/campaign/CustomFlagSceneController.h"
#include "game/campaign/CustomizeFlagPopup.h"
#include "game/campaign/PlayerAvatarUI.h"
#include "game/campaign/PlayerPopup.h"
#include "game/campaign/UserProfilePopup.h"
#include "game/data/ColorLibrary.h"
#include "game/frame/UIHandler.h"
#include "game/online/AutoPlay.h"
#include "game/scenes/IconGlyphs.h"
#include "game/scenes/PersistentManagers.h"
#include "game/scenes/SceneKit.h"
#include "game/scenes/ServiceTemplates.h"
#include "game/stage/Flag.h"
#include "game/stage/Palette.h"

#include <string>
#include <vector>

namespace pq
{
namespace
{
// The first two names are both registered at the end and handed to the components that use them,
// so the constants keep the two sides equal.
constexpr const char* frameTemplate = "Avatar/AvatarFrame";
constexpr const char* lockOverlayTemplate = "Avatar/LockOverlay";
constexpr const char* helpTextTemplate = "Stage/HelpText";
constexpr Color backgroundColor{28, 58, 110, 255};

// What the avatar screens read from "Scenes/Avatars": the extra flags that get an editor page
// when owned, in page order, the collection's rows and its free row.
struct AvatarSceneData
{
    std::vector<FLAG_TYPE> extraFlagPages;
    std::vector<FLAG_TYPE> storeItems;
    FLAG_TYPE freeAvatar = FLAG_TYPE::FrenchPolynesia;
    PQ_RECORD(extraFlagPages, storeItems, freeAvatar)

    static AvatarSceneData Load(const Resources& resources)
    {
        AvatarSceneData data;
        const std::optional<std::string> text = resources.LoadText("Scenes/Avatars");
        // This wording reaches the log only when there is no text at all: the parser is then not
        // called, so it cannot put its own message here.
        std::string error = "missing";
        if (!text || !json::FromText(*text, data, &error))
        {
            Log::Warning("Scene data \"Scenes/Avatars\": ", error, "; the editor has no extra pages and the collection no rows");
            // A failed read may have filled part of data, so a fresh record is returned: both
            // lists empty and the free avatar at its default.
            return AvatarSceneData{};
        }
        return data;
    }
};

Button* Icon(Node& parent, std::string name, char32_t glyph, Color color, float diameter, Vec2 position, std::function<void()> onClick)
{
    return SceneKit::IconButton(parent, std::move(name), SceneKit::Icon(parent.GetDevice(), glyph), color, diameter, position, std::move(onClick));
}

// A popup's root, backdrop, card and button group.
struct AvatarPopupParts
{
    Node* card;
    Node* buttons;
};

// The button group is a sibling of the card, made after it and stretched over the root. Button
// positions are therefore measured from the popup's centre and are not bound to the card: a close
// button 120 wide at x 410 ends at 470, exactly the edge of a card 940 wide.
AvatarPopupParts PopupParts(Node& root, Vec2 cardSize, Color band)
{
    root.rect.Stretch();
    SceneKit::PopupAnimator(root);
    SceneKit::Backdrop(root, "Backdrop", SceneKit::dim);
    Node& card = SceneKit::Card(root, "PopupBg", SceneKit::paper, cardSize)->GetNode();
    // The band lies 60 below the card's upper edge; on a card 1380 high that is y = -630.
    SceneKit::Panel(card, "Band", band, {cardSize.x, 18}, {0, -cardSize.y / 2 + 60});
    Node* group = SceneKit::Stretched(root, "ButtonsGroup");
    SceneKit::GroupAnimator(*group);
    return {&card, group};
}

// Adds the popup's component and its parts, and wires its background and button group.
template <class P>
std::pair<P*, AvatarPopupParts> NewPopup(Node& root, Vec2 cardSize, Color band)
{
    // P needs the members popupBgImage and buttonsGroup, both assignable from a node pointer.
    auto* popup = root.AddComponent<P>();
    const AvatarPopupParts parts = PopupParts(root, cardSize, band);
    popup->popupBgImage = parts.card;
    popup->buttonsGroup = parts.buttons;
    return {popup, parts};
}

// The value called top is passed on as the label's y offset in the card, not as a distance from
// the upper edge, so a heading needs a negative number.
Text* Title(Node& card, float top, Color color = SceneKit::navy)
{
    return SceneKit::Label(card, "Title", "", 60, color, {800, 110}, {0, top}, Alignment::MiddleCenter, "Fonts/DefaultBold");
}

// An avatar widget of the given drawn size (the small drawing is 150 x 100, scaled to fit).
PlayerAvatarUI* AvatarWidget(Node& parent, std::string name, Vec2 position, float scale, bool mainFlag)
{
    Node* node = parent.CreateChild(std::move(name));
    SceneKit::Place(*node, {PlayerAvatarUI::smallWidth, PlayerAvatarUI::smallHeight}, position);
    // The node keeps the size of the small drawing and is enlarged by its scale alone: 1.6 shows
    // it as 240 x 160, and 4.0 as 600 x 400.
    node->rect.localScale = {scale, scale};
    auto* avatar = node->AddComponent<PlayerAvatarUI>();
    avatar->mainFlag = mainFlag;
    return avatar;
}

void BuildPlayerAvatar(Node& root)
{
    SceneKit::Place(root, {PlayerAvatarUI::smallWidth, PlayerAvatarUI::smallHeight});
    root.AddComponent<PlayerAvatarUI>();
}

void BuildAvatarFrame(Node& root)
{
    // Larger by 30 on each side than the 900 x 600 flag area of the avatar scene, which leaves an
    // even border around the flag.
    SceneKit::Place(root, {960, 660});
    UiImage* card = root.AddComponent<UiImage>();
    card->sprite = SceneKit::RoundedRect(960, 660, 36);
    card->color = SceneKit::paper;
    card->raycastTarget = false;
}

void BuildLockOverlay(Node& root)
{
    // Drawn in the page's scale, over the whole flag.
    SceneKit::Place(root, {900, 600});
    UiImage* shade = root.AddComponent<UiImage>();
    shade->color = SceneKit::dim;
    // Shade, icon and text all ignore touches, so input over a locked page still reaches what lies
    // beneath the overlay.
    shade->raycastTarget = false;
    UiImage* lock = SceneKit::Panel(root, "LockIcon", SceneKit::gold, {180, 180}, {0, -90});
    lock->sprite = SceneKit::Icon(root.GetDevice(), glyphLock);
    lock->preserveAspect = true;
    lock->raycastTarget = false;
    Text* text = SceneKit::Label(root, "UnlockFlag_Text", "", 50, SceneKit::paper, {820, 180}, {0, 130}, Alignment::MiddleCenter, "Fonts/DefaultBold");
    text->raycastTarget = false;
}

void BuildPlayerPopup(Node& root)
{
    const auto [popup, parts] = NewPopup<PlayerPopup>(root, {940, 1380}, SceneKit::teal);
    Node& card = *parts.card;
    AvatarWidget(card, "PlayerAvatar", {0, -470}, 1.6f, true);
    popup->statsText = Title(card, -330);
    const auto [outer, inner] = SceneKit::Radars(card, "Radar", {0, 60}, 520, SceneKit::teal);
    popup->mainPlayerRadar1 = outer;
    popup->mainPlayerRadar2 = inner;

    // Name and value beside each corner, clockwise from the top.
    struct Corner
    {
        const char* name;
        Vec2 at;
        // Pointers to members let a single loop fill ten separate handles of the popup, two for
        // each corner.
        Handle<Text> PlayerPopup::*nameText;
        Handle<Text> PlayerPopup::*valueText;
    };
    const Corner corners[] = {
        {"MentalAgility", {0, -280}, &PlayerPopup::mentalAgilityNameText, &PlayerPopup::mentalAgilityText},
        {"Knowledge", {330, -20}, &PlayerPopup::knowledgeNameText, &PlayerPopup::knowledgeText},
        {"Endurance", {220, 330}, &PlayerPopup::enduranceNameText, &PlayerPopup::enduranceText},
        {"Intuition", {-220, 330}, &PlayerPopup::intuitionNameText, &PlayerPopup::intuitionText},
        {"Memory", {-330, -20}, &PlayerPopup::memoryNameText, &PlayerPopup::memoryText},
    };
    for (const Corner& corner : corners)
    {
        const std::string name(corner.name);
        // The name goes 40 below the corner's point and the value 90 below it: for Knowledge, at y
        // -20, that is 20 and 70.
        popup->*corner.nameText = SceneKit::Label(card, name + "NameText", "", 30, SceneKit::ink, {260, 50}, corner.at + Vec2{0, 40}, Alignment::MiddleCenter, "Fonts/DefaultBold");
        Text* value = SceneKit::Label(card, name + "Text", "", 40, SceneKit::teal, {260, 56}, corner.at + Vec2{0, 90}, Alignment::MiddleCenter, "Fonts/DefaultBold");
        // A value starts hidden although the popup already has its handle, so its node must be
        // activated before the number can be seen.
        value->GetNode().SetActive(false);
        popup->*corner.valueText = value;
    }
    Icon(*parts.buttons, "EditAvatarButton", glyphEdit, SceneKit::teal, 150, {0, 560}, CallMember(popup, &PlayerPopup::OnEditAvatarButtonClick));
    Icon(*parts.buttons, "CloseButton", glyphClose, SceneKit::coral, 120, {410, -630}, CallMember(popup, &PlayerPopup::OnCloseButtonClick));
}

// Has no backdrop, card or buttons, unlike the popups made by NewPopup: only the radar in a square
// of 360, so it can be placed inside other layouts.
void BuildUserProfilePopup(Node& root)
{
    SceneKit::Place(root, {360, 360});
    auto* popup = root.AddComponent<UserProfilePopup>();
    const auto [outer, inner] = SceneKit::Radars(root, "Radar", {0, 0}, 360, SceneKit::teal);
    popup->radarPolygon1 = outer;
    popup->radarPolygon2 = inner;
}

void BuildChangeAvatarPopup(Node& root)
{
    const auto [popup, parts] = NewPopup<ChangeAvatarPopup>(root, {920, 1120}, SceneKit::gold);
    Node& card = *parts.card;
    popup->titleText = Title(card, -410);
    popup->newPlayerAvatar = AvatarWidget(card, "NewPlayerAvatar", {0, -140}, 4.0f, false);
    // Both icons are made at the same spot and start inactive. Showing the two together would draw
    // one over the other, so whoever activates one must keep the other hidden.
    auto icon = [&](const char* name, char32_t glyph, Color color) {
        UiImage* image = SceneKit::Panel(card, name, color, {110, 110}, {0, 150});
        image->sprite = SceneKit::Icon(root.GetDevice(), glyph);
        image->preserveAspect = true;
        image->raycastTarget = false;
        image->GetNode().SetActive(false);
        return &image->GetNode();
    };
    popup->changeIcon = icon("ChangeIcon", glyphCheck, SceneKit::teal);
    popup->incompleteIcon = icon("IncompleteIcon", glyphWarning, SceneKit::coral);
    // The two messages share one place as the icons do, and they start hidden for the same reason.
    // The array pairs each node name with the popup field that receives its label.
    for (auto [name, field] : {std::pair{"ChangeFlagText", &ChangeAvatarPopup::changeFlagText}, std::pair{"FlagIncompleteText", &ChangeAvatarPopup::flagIncompleteText}})
    {
        Text* text = SceneKit::Label(card, name, "", 42, SceneKit::ink, {800, 160}, {0, 290});
        text->GetNode().SetActive(false);
        popup->*field = text;
    }
    SceneKit::TextButton(*parts.buttons, "ContinueButton", "", SceneKit::teal, Color::White(), {300, 130}, {180, 450},
        CallMember(popup, &ChangeAvatarPopup::OnContinueButtonClick));
    Icon(*parts.buttons, "CloseButton", glyphClose, SceneKit::coral, 130, {-180, 450}, CallMember(popup, &ChangeAvatarPopup::OnCloseButtonClick));
    // The button was made without a caption, so the check mark is its only sign. It is found by
    // name, which must stay the same as the one given to TextButton above.
    if (Node* continueButton = parts.buttons->Child("ContinueButton"))
    {
        UiImage* check = SceneKit::Panel(*continueButton, "Icon", Color::White(), {80, 80});
        check->sprite = SceneKit::Icon(root.GetDevice(), glyphCheck);
        check->preserveAspect = true;
        check->raycastTarget = false;
    }
}

// Builds one row of the collection, with the whole row as the button. The parts fit side by side
// within its half width of 390: the avatar, drawn 180 wide, spans -380 to -200, the name -160 to
// 200 and the cost 205 to 375. A wider part would run into its neighbour.
AvatarStoreItem* StoreRow(Node& parent, std::string name, FLAG_TYPE flag, std::string costLabel, Vec2 position)
{
    Node* row = parent.CreateChild(std::move(name));
    SceneKit::Place(*row, {780, 170}, position);
    auto* item = row->AddComponent<AvatarStoreItem>();
    item->flag = flag;
    UiImage* back = row->AddComponent<UiImage>();
    back->sprite = SceneKit::RoundedRect(780, 170, 30);
    back->color = SceneKit::navy.WithAlpha(30);
    auto* button = row->AddComponent<Button>();
    button->SetTargetGraphic(back);
    item->button = button;
    AvatarWidget(*row, "Avatar", {-290, 0}, 1.2f, false)->SetupAvatar(flag);
    item->avatarName = SceneKit::Label(*row, "AvatarName", "", 40, SceneKit::ink, {360, 100}, {20, 0}, Alignment::MiddleLeft, "Fonts/DefaultBold");
    item->cost = SceneKit::Label(*row, "Cost", std::move(costLabel), 38, SceneKit::teal, {170, 80}, {290, 0}, Alignment::MiddleCenter, "Fonts/DefaultBold");
    // The labels lie on top of the row's button, so they must not take the touches meant for it.
    for (Text* text : {item->avatarName.Get(), item->cost.Get()})
    {
        text->raycastTarget = false;
    }
    return item;
}

void BuildAvatarShopPopup(Node& root)
{
    const AvatarSceneData data = AvatarSceneData::Load(root.GetDevice().GetResources());
    // Each row needs 190, its own 170 and a gap of 20; the 900 covers the heading, the texts and
    // the free row. With three items the card is 1470 high and its top is at -735. The rows then
    // start at -35 and the free row comes at 535, which leaves 115 below it.
    const float height = 900 + 190 * static_cast<float>(data.storeItems.size());
    const auto [popup, parts] = NewPopup<AvatarShopPopup>(root, {920, height}, SceneKit::gold);
    Node& card = *parts.card;
    const float top = -height / 2;
    popup->popupName = Title(card, top + 140);
    const float textTops[] = {top + 280, top + 400, top + 520};
    Handle<Text> AvatarShopPopup::*texts[] = {&AvatarShopPopup::avatarShopText1, &AvatarShopPopup::avatarShopText2, &AvatarShopPopup::avatarShopText3};
    // textTops and texts are read with the same index, so a text added to one array needs its
    // entry in the other, and the loop's limit has to follow.
    for (size_t i = 0; i < 3; ++i)
    {
        popup->*texts[i] = SceneKit::Label(card, "AvatarShopText" + std::to_string(i + 1), "", 36, SceneKit::ink, {800, 110}, {0, textTops[i]});
    }
    float rowY = top + 700;
    // rowY is declared outside the loop because the free row uses the value it ends with. With no
    // items that row moves up to the first place.
    for (size_t i = 0; i < data.storeItems.size(); ++i, rowY += 190)
    {
        popup->storeItems.emplace_back(StoreRow(card, "AvatarStoreItem" + std::to_string(i), data.storeItems[i], "", {0, rowY}));
    }
    popup->avatarFrenchPolynesia = StoreRow(card, "FrenchPolynesiaAvatar", data.freeAvatar, "Free", {0, rowY});
    Icon(*parts.buttons, "InfoButton", glyphInfo, SceneKit::slate, 120, {-400, top + 30}, CallMember(popup, &AvatarShopPopup::OnInfoButtonClick));
    Icon(*parts.buttons, "CloseButton", glyphClose, SceneKit::coral, 120, {400, top + 30}, CallMember(popup, &AvatarShopPopup::OnCloseButtonClick));
}

void BuildAvatarInfoPopup(Node& root)
{
    const auto [popup, parts] = NewPopup<AvatarInfoPopup>(root, {900, 900}, SceneKit::slate);
    popup->popupTitle = Title(*parts.card, -310);
    Handle<Text> AvatarInfoPopup::*texts[] = {&AvatarInfoPopup::avatarShopText1, &AvatarInfoPopup::avatarShopText2, &AvatarInfoPopup::avatarShopText3};
    // The texts are centred at -150, 30 and 210; at a height of 160 this leaves 20 between them.
    for (size_t i = 0; i < 3; ++i)
    {
        popup->*texts[i] = SceneKit::Label(*parts.card, "AvatarShopText" + std::to_string(i + 1), "", 38, SceneKit::ink, {780, 160},
            {0, -150 + 180 * static_cast<float>(i)});
    }
    // The handler is named through SimplePopup, so the object is cast to that class to give
    // CallMember an object and a member of the same type.
    Icon(*parts.buttons, "CloseButton", glyphClose, SceneKit::coral, 120, {390, -400}, CallMember(static_cast<SimplePopup*>(popup), &SimplePopup::OnCloseButtonClick));
}

// Makes a bare node with only a size and a place, for parents whose children are added later.
Node* Holder(Node& parent, const char* name, Vec2 position, Vec2 size)
{
    Node* node = parent.CreateChild(name);
    SceneKit::Place(*node, size, position);
    return node;
}

// Lays out the scene in which a random avatar is offered: a flag area in the middle, a help strip
// above and below it, and two buttons. The controller must exist before the buttons, because their
// handlers are bound to it.
void BuildRandomAvatarScene(Device& device)
{
    EnsurePersistentManagers(device);
    BuildSceneServices(device);
    Canvas* canvas = Canvas::Create(device, "Canvas", 0);
    Node& root = canvas->GetNode();
    SceneKit::Backdrop(root, "Background", backgroundColor)->raycastTarget = false;
    // A second canvas with the higher order, 10 against 0, keeps popups in front of the scene.
    // Nothing is placed on it here, so its pointer is not kept.
    Canvas::Create(device, "CanvasPopups", 10);

    Node* panel = SceneKit::Stretched(root, "AvatarPanel");
    SceneKit::PopupAnimator(*panel);
    Node* flagParent = Holder(*panel, "FlagParent", {0, -60}, {900, 600});
    Node* top = Holder(*panel, "TopHelpPath", {0, -600}, {960, 170});
    Node* bottom = Holder(*panel, "BotHelpPath", {0, 420}, {960, 170});
    Node* buttons = SceneKit::Stretched(*panel, "ButtonsGroup");
    SceneKit::GroupAnimator(*buttons);
    // The group starts inactive, so neither button can be pressed until its node is activated
    // through the handle given to the controller.
    buttons->SetActive(false);

    auto* controller = device.CreateNode("AvatarSceneController")->AddComponent<AvatarSceneController>();
    controller->flagParent = flagParent;
    controller->buttonsGroup = buttons;
    controller->topHelpPath = top;
    controller->botHelpPath = bottom;
    controller->frameTemplate = frameTemplate;
    controller->floatingTextTemplate = helpTextTemplate;
    Icon(*buttons, "ChangeButton", glyphRandom, SceneKit::slate, 180, {-200, 680}, CallMember(controller, &AvatarSceneController::ChangeFlag));
    Icon(*buttons, "ContinueButton", glyphForward, SceneKit::teal, 180, {200, 680}, CallMember(controller, &AvatarSceneController::OnContinueButtonClick));
    AutoPlay::AddWhenAsked(device);
}

// The editor's palette: every colour of the colour library, ten to a row.
Palette* BuildEditorPalette(Node& parent, Vec2 position)
{
    constexpr float cell = 96;
    constexpr int perRow = 10;
    Node* node = Holder(parent, "Palette", position, {cell * perRow, cell * 3});
    auto* palette = node->AddComponent<Palette>();
    // The library may have been made in this same load, before its creation hook read its colours.
    ColorLibrary* library = ColorLibrary::Instance();
    if (library == nullptr)
    {
        library = parent.GetDevice().FindObjectOfType<ColorLibrary>(true);
    }
    // Colours are read here only while the list is empty, so a library that has them is not loaded
    // twice. With no library at all the palette simply has no buttons.
    if (library != nullptr && library->colors.empty())
    {
        library->LoadFromResources(parent.GetDevice().GetResources());
    }
    const std::vector<Color> colors = library != nullptr ? library->colors : std::vector<Color>{};
    // One circle sprite serves all the buttons; only the colour differs between them.
    const auto circle = SceneKit::Circle(84);
    for (size_t i = 0; i < colors.size(); ++i)
    {
        // Columns are centred on the node: column 0 lies at -4.5 x 96 = -432 and column 9 at 432.
        // The integer division below gives the row, with row 0 at -96, so three rows are centred
        // as well. A colour with index 30 would start a fourth row at 192, outside the node's
        // height.
        const float x = (static_cast<float>(i % perRow) - (perRow - 1) / 2.0f) * cell;
        const float y = (static_cast<float>(i / perRow) - 1) * cell;
        UiImage* image = SceneKit::Panel(*node, "ColorButton" + std::to_string(i), colors[i], {84, 84}, {x, y});
        image->sprite = circle;
        image->GetNode().AddComponent<Button>();
        // Both lists receive the same nodes in the same order, so an index means the same colour
        // in either.
        palette->colorButtons.emplace_back(&image->GetNode());
        palette->target3d.emplace_back(&image->GetNode());
    }
    // The mark is made after the buttons and is 104 wide against their 84, so it shows 10 beyond
    // each side of a chosen colour. It ignores touches, so the button under it can still be
    // pressed, and it starts hidden.
    UiImage* mark = SceneKit::Panel(*node, "CurrentColorMark", Color::White(), {104, 104});
    mark->sprite = SceneKit::Ring(104, 8, 360);
    mark->raycastTarget = false;
    mark->GetNode().SetActive(false);
    palette->currentColorMark = &mark->GetNode();
    return palette;
}

// Builds the flag editor. The scene controller gets the title, the help strip and the popup
// canvas, while the editor component gets the carousel, its scrollbar, the page count and the
// palette. The controller holds the editor through customizableFlagPopup, and both refer to the
// same popup canvas.
void BuildCustomFlagScene(Device& device)
{
    EnsurePersistentManagers(device);
    BuildSceneServices(device);
    const AvatarSceneData data = AvatarSceneData::Load(device.GetResources());
    Canvas* canvas = Canvas::Create(device, "Canvas", 0);
    Node& root = canvas->GetNode();
    SceneKit::Backdrop(root, "Background", backgroundColor)->raycastTarget = false;
    Node& popups = Canvas::Create(device, "CanvasPopups", 10)->GetNode();

    auto* controller = device.CreateNode("CustomFlagSceneController")->AddComponent<CustomFlagSceneController>();
    controller->canvasPopups = &popups;
    controller->floatingTextTemplate = helpTextTemplate;
    controller->titleText = SceneKit::Label(root, "TitleText", "", 64, SceneKit::paper, {680, 120}, {0, -830}, Alignment::MiddleCenter, "Fonts/DefaultBold");
    controller->topHelpPath = Holder(root, "TopHelpPath", {0, -650}, {960, 170});
    Icon(root, "BackButton", glyphBack, SceneKit::slate, 130, {-440, -830}, CallMember(controller, &CustomFlagSceneController::OnBackButtonClick));
    Icon(root, "SettingsButton", glyphCog, SceneKit::slate, 130, {440, -830}, CallMember(controller, &CustomFlagSceneController::OnSettingsButtonClick));

    auto* editorNode = root.CreateChild("CustomizeFlagPopup");
    editorNode->rect.Stretch();
    auto* editor = editorNode->AddComponent<CustomizeFlagPopup>();
    controller->customizableFlagPopup = editor;
    editor->popupLayer = &popups;
    editor->lockOverlayTemplate = lockOverlayTemplate;
    // Both page lists must be set before the carousel is built, since their sizes decide the width
    // of the content and the number of slots.
    editor->extraFlagPages = data.extraFlagPages;
    editor->customizableFlags = CustomizeFlagPopup::TemplateTypes();

    constexpr float page = CustomizeFlagPopup::pageWidth;
    // The viewport is exactly one page wide, so a single slot fills it when the content stands at
    // a page boundary.
    UiImage* viewport = SceneKit::Panel(*editorNode, "Carousel", Color::Clear(), {page, 600}, {0, -220});
    auto* scroll = viewport->GetNode().AddComponent<ScrollView>();
    scroll->vertical = false;
    scroll->inertia = false;
    Node* content = viewport->GetNode().CreateChild("Content");
    // Anchor and pivot are at the left edge, so the content extends to the right from there. Its
    // width counts the template flags alone; slots for extra flags lie beyond it and start
    // inactive.
    RectLayout::Place(*content, {0, 0.5f}, {0, 0}, {page * static_cast<float>(editor->customizableFlags.size()), 600});
    content->rect.pivot = {0, 0.5f};
    const size_t slots = editor->customizableFlags.size() + editor->extraFlagPages.size();
    for (size_t i = 0; i < slots; ++i)
    {
        Node* slot = content->CreateChild(std::to_string(i));
        // Slots are placed by their centres: slot 0 half a page from the left edge, slot 2 at two
        // and a half pages. Their names are their indexes.
        RectLayout::Place(*slot, {0, 0.5f}, {page * static_cast<float>(i) + page / 2, 0}, {page, 600});
        slot->rect.pivot = {0.5f, 0.5f};
        // Shrinks the 600 high slot to 480 around its own centre, which also leaves a gap between
        // neighbouring pages.
        slot->rect.localScale = {0.8f, 0.8f};
        // Template pages come first and are visible; the extra flags' slots follow them, hidden.
        slot->SetActive(i < editor->customizableFlags.size());
    }
    scroll->SetContent(content);
    editor->content = content;
    editor->scrollRect = scroll;

    UiImage* track = SceneKit::Panel(*editorNode, "Scrollbar", SceneKit::navy, {page, 20}, {0, 110});
    auto* bar = track->GetNode().AddComponent<Scrollbar>();
    // The size given here does not matter, as the next line stretches the handle over the track.
    UiImage* handle = SceneKit::Panel(track->GetNode(), "Handle", SceneKit::gold, {0, 0});
    RectLayout::Stretch(handle->GetNode());
    bar->SetHandleNode(&handle->GetNode());
    scroll->SetHorizontalScrollbar(bar);
    editor->scrollbar = bar;
    editor->flagCountText = SceneKit::Label(*editorNode, "FlagCountText", "", 48, SceneKit::gold, {500, 80}, {0, 190}, Alignment::MiddleCenter, "Fonts/DefaultBold");
    editor->currentPalette = BuildEditorPalette(*editorNode, {0, 430});
    Icon(*editorNode, "EraserButton", glyphEraser, SceneKit::coral, 150, {0, 720}, CallMember(editor, &CustomizeFlagPopup::Eraser));
}
}

// Must run before any of these names is asked for. Template builders receive the root node they
// have to fill, whereas scene builders receive the device and create their own canvases, so the
// two kinds go into separate registries.
void RegisterAvatarScenes()
{
    TemplateRegistry::Register(std::string(PlayerAvatarUI::templateName), BuildPlayerAvatar);
    TemplateRegistry::Register(frameTemplate, BuildAvatarFrame);
    TemplateRegistry::Register(lockOverlayTemplate, BuildLockOverlay);
    TemplateRegistry::Register(std::string(PlayerPopup::templateName), BuildPlayerPopup);
    TemplateRegistry::Register(std::string(UserProfilePopup::templateName), BuildUserProfilePopup);
    TemplateRegistry::Register(std::string(CustomFlagSceneController::changeAvatarTemplate), BuildChangeAvatarPopup);
    TemplateRegistry::Register(std::string(AvatarShopPopup::templateName), BuildAvatarShopPopup);
    TemplateRegistry::Register(std::string(AvatarInfoPopup::templateName), BuildAvatarInfoPopup);
    SceneRegistry::Register("RandomAvatarScene", BuildRandomAvatarScene);
    SceneRegistry::Register("CustomFlagScene", BuildCustomFlagScene);
}
}
