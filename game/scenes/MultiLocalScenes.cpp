/*
 * Builds the two scenes of a local match in code and registers their builders by name. Each scene
 * builder first sees to the persistent managers and the scene services, then creates a main canvas
 * and a popups canvas, and then a controller whose fields are pointed at the nodes built for it.
 * The set-up scene takes the values of its selectors from MultiLocalMenuData and passes their
 * changes to the menu controller through callbacks. The match scene lets StageHud build the
 * display first and then rearranges the parts it finds through the manager's fields. One table of
 * player colours serves both scenes, as button colours in the first and as discs in the second.
 */
#include "game/scenes/MultiLocalScenes.h"

#include "engine/assets/Image.h"
#include "engine/core/Device.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "game/frame/UIHandler.h"
#include "game/frame/ValueBoxUI.h"
#include "game/scenes/HudTemplates.h"
#include "game/scenes/IconGlyphs.h"
#include "game/scenes/PersistentManagers.h"
#include "game/scenes/SceneKit.h"
#include "game/scenes/ServiceTemplates.h"
#include "game/scenes/StageHud.h"
#include "game/stage/LifesUIController.h"
#include "game/stage/MultiLocalManager.h"
#include "game/stage/MultiLocalMenuSceneController.h"
#include "game/stage/TimerUIController.h"

// The local match's two scenes: the set-up with its selectors, and the match, whose heads-up
// display is the stage's with the current player's colour and name in place of the stage
// number and stars.
namespace pq
{
namespace
{
constexpr Color menuBackground{22, 46, 92, 255};
constexpr Color matchBackground{58, 122, 196, 255};
constexpr Color markColor{236, 178, 46, 255};
constexpr Color heartOff{255, 255, 255, 60};
constexpr Color heartOn{222, 86, 70, 255};
// The position in this table is the player's index: the names in PlayerDisc, the player buttons
// and the red, green, blue and yellow sprites of the match follow the same order, so an entry
// can't be moved alone.
constexpr Color playerColors[] = {{222, 64, 64, 255}, {60, 176, 84, 255}, {52, 120, 222, 255}, {246, 200, 40, 255}};

// A player's colour: a disc of that colour, made once.
std::shared_ptr<const Image> PlayerDisc(size_t index)
{
    // The discs stay in this static array between calls, so a later match scene gets the same
    // images again. The index is used unchecked and must be below the number of colours.
    static std::shared_ptr<const Image> discs[std::size(playerColors)];
    static constexpr const char* names[] = {"PlayerRed", "PlayerGreen", "PlayerBlue", "PlayerYellow"};
    if (!discs[index])
    {
        const std::shared_ptr<const Image> white = SceneKit::Circle(128);
        std::vector<uint8_t> pixels = white->Pixels();
        const Color color = playerColors[index];
        // Pixels are four bytes each, and the fourth, the alpha, is left alone so that the disc
        // keeps the smooth edge of the circle. Each colour byte is scaled by the player's colour:
        // a white 255 with red's 222 gives 255 * 222 / 255 = 222.
        for (size_t p = 0; p + 3 < pixels.size(); p += 4)
        {
            pixels[p] = static_cast<uint8_t>(pixels[p] * color.r / 255);
            pixels[p + 1] = static_cast<uint8_t>(pixels[p + 1] * color.g / 255);
            pixels[p + 2] = static_cast<uint8_t>(pixels[p + 2] * color.b / 255);
        }
        discs[index] = std::make_shared<Image>(white->Width(), white->Height(), std::move(pixels), names[index]);
    }
    return discs[index];
}

// An arrow-driven selector: the two arrows either side of its "ValueText".
ValueBoxUI* BuildValueBox(Node& root, std::vector<int> values, Vec2 size)
{
    // The root gets the size, the component and the list of values here, and the caller adds its
    // own callbacks to the returned box. Nothing is shown yet, because the value's text starts
    // empty.
    Device& device = root.GetDevice();
    root.rect.sizeDelta = size;
    auto* box = root.AddComponent<ValueBoxUI>();
    box->values = std::move(values);
    UiImage* back = SceneKit::Card(root, "Back", Color{255, 255, 255, 40}, size, {}, static_cast<int>(size.y / 2));
    back->raycastTarget = false;
    // Puts each arrow's centre half the box's height in from its end. For a box of 520 by 110 that
    // is 260 - 55 = 205, and the button of 100 then reaches from 155 to 255, just inside the end
    // at 260.
    const float arrowX = size.x / 2 - size.y / 2;
    SceneKit::IconButton(root, "DecreaseButton", SceneKit::Icon(device, glyphLeft), SceneKit::teal, size.y - 10, {-arrowX, 0},
        CallMember(box, &ValueBoxUI::DecreaseValue));
    SceneKit::IconButton(root, "IncreaseButton", SceneKit::Icon(device, glyphRight), SceneKit::teal, size.y - 10, {arrowX, 0},
        CallMember(box, &ValueBoxUI::IncreaseValue));
    // The text gets what the arrows leave over: for 520 by 110 the width is 520 - 220 - 20 = 280,
    // so it ends at 140 while the arrow begins at 155. The name matters to callers that look the
    // text up again through ValueText.
    Text* value = SceneKit::Label(root, "ValueText", "", 50, Color::White(), {size.x - 2 * size.y - 20, size.y - 16}, {},
        Alignment::MiddleCenter, "Fonts/DefaultBold");
    value->wrap = false;
    return box;
}

// The child belongs to the parent's tree; the returned pointer is there for adding to it or
// storing it in a controller field.
Node* Placed(Node& parent, std::string name, Vec2 size, Vec2 position)
{
    Node* node = parent.CreateChild(std::move(name));
    SceneKit::Place(*node, size, position);
    return node;
}

// Captions are created empty, and the caller stores the returned text in the menu controller so
// that it can be filled in from there.
Text* Caption(Node& parent, std::string name, float y)
{
    return SceneKit::Label(parent, std::move(name), "", 46, SceneKit::gold, {900, 70}, {0, y}, Alignment::MiddleCenter, "Fonts/DefaultBold");
}

void BuildChallengeBox(Node& root)
{
    // The list starts with -1, which pushes the offered types up by one: the first offered type
    // has index 1, the second index 2.
    std::vector<int> values{-1};
    for (LEVELTYPE levelType : MultiLocalManager::OfferedLevelTypes())
    {
        values.push_back(static_cast<int>(levelType));
    }
    ValueBoxUI* box = BuildValueBox(root, std::move(values), {860, 104});
    const MultiLocalMenuData data = MultiLocalMenuData::Load(root.GetDevice().GetResources());
    // The start index from the data is held to the end of the list, since the number of offered
    // types may be smaller than the data expects. With three offered types the list has four
    // values, so a start index of 5 becomes 3.
    box->SetCurrentIndex(std::min(data.challengeStartIndex, static_cast<int>(box->values.size()) - 1));
    if (Text* value = MultiLocalMenuSceneController::ValueText(*box))
    {
        // Both sizes go down together from the 50 that BuildValueBox gave the text, so that the
        // upper limit for fitting agrees with the font size.
        value->fontSize = value->maxSize = 42;
    }
}

void BuildMenuScene(Device& device)
{
    // The managers and services come first because the rest of the scene is built on top of them.
    EnsurePersistentManagers(device);
    BuildSceneServices(device);
    const MultiLocalMenuData data = MultiLocalMenuData::Load(device.GetResources());

    Canvas* canvasComponent = Canvas::Create(device, "Canvas", 0);
    Node& canvas = canvasComponent->GetNode();
    SceneKit::Backdrop(canvas, "Background", menuBackground)->raycastTarget = false;
    SceneKit::Panel(canvas, "Band", SceneKit::gold, {1080, 18}, {0, -700})->raycastTarget = false;
    Canvas* popups = Canvas::Create(device, "CanvasPopups", 10);

    Node* controllerNode = device.CreateNode("MultiLocalMenuSceneController");
    auto* menu = controllerNode->AddComponent<MultiLocalMenuSceneController>();
    // The controller keeps the node of the second canvas as the parent for its popups, apart from
    // the screen's own nodes.
    menu->canvasPopupsParent = &popups->GetNode();

    Text* title = SceneKit::Label(canvas, "TitleText", "", 80, SceneKit::paper, {960, 130}, {0, -800}, Alignment::MiddleCenter, "Fonts/DefaultBold");
    menu->titleText = title;

    // The players: four buttons, each in a slot of its own, and the mark behind the chosen one.
    Node* players = Placed(canvas, "PlayersGroup", {960, 200}, {0, -575});
    // The mark is created before the slots, which puts it behind the buttons. It is 196 wide
    // against a button's 164, so a rim of 16 shows all round the chosen player.
    UiImage* mark = SceneKit::Panel(*players, "PlayersButtonMark", markColor, {196, 196});
    mark->sprite = SceneKit::Circle(196);
    mark->raycastTarget = false;
    menu->playersButtonMark = &mark->GetNode();
    // The loop also indexes playerColors, so maxPlayers must not grow beyond the number of colours
    // there.
    for (int i = 0; i < MultiLocalSettings::maxPlayers; ++i)
    {
        // Slots are 230 apart and centred on the group: i = 0 to 3 gives -345, -115, 115 and 345.
        Node* slot = Placed(*players, "PlayerSlot" + std::to_string(i + 1), {180, 180}, {-345.0f + 230.0f * static_cast<float>(i), 0});
        // No click handler is passed here. The controller receives the buttons through
        // playersButtons, where the button numbered 1 is entry 0.
        Button* button = SceneKit::IconButton(*slot, "PlayerButton" + std::to_string(i + 1), SceneKit::Icon(device, glyphUser),
            playerColors[i], 164, {}, nullptr);
        SceneKit::IconOf(*button)->GetNode().rect.anchoredPosition = {0, -18};
        Text* number = SceneKit::Label(button->GetNode(), "Number", std::to_string(i + 1), 44, Color::White(), {80, 56}, {0, 48},
            Alignment::MiddleCenter, "Fonts/DefaultBold");
        number->wrap = false;
        menu->playersButtons.emplace_back(button);
    }

    menu->numberChallengesText = Caption(canvas, "NumberChallengesText", -400);
    Node* countNode = Placed(canvas, "ChallengeCountBox", {520, 110}, {0, -305});
    ValueBoxUI* count = BuildValueBox(*countNode, data.challengeCounts, {520, 110});
    // The callback holds handles to the controller and the box and tests both before use, so it
    // does nothing when either handle is empty. The box is passed along for the controller to read
    // the chosen value from it.
    count->methods.push_back([menu = Handle<MultiLocalMenuSceneController>(menu), box = Handle<ValueBoxUI>(count)] {
        if (menu && box)
        {
            menu->SetChallengeLength(*box.Get());
        }
    });
    menu->numberOfChallengeBox = count;

    menu->challengesText = Caption(canvas, "ChallengesText", -205);
    Node* group = Placed(canvas, "ChallengesGroup", {860, 360}, {0, 30});
    // The group is left empty for the challenge selectors; the layout stacks whatever is added,
    // from the top with a gap of 18, so a selector needs no position of its own.
    auto* column = group->AddComponent<VerticalLayoutGroup>();
    column->spacing = 18;
    column->childAlignment = Alignment::UpperCenter;
    menu->challengesGroup = group;

    menu->lifesText = Caption(canvas, "LifesText", 265);
    Node* lifesNode = Placed(canvas, "LifesBox", {760, 200}, {0, 400});
    ValueBoxUI* lifes = BuildValueBox(*lifesNode, data.lifes, {760, 120});
    // BuildValueBox has just set the node to 760 by 120, the size wanted for the card and the
    // arrows. The node itself is put back to 200 high to take in the hearts below the number, so
    // this line must stay after that call.
    lifesNode->rect.sizeDelta = {760, 200};
    Text* lifesValue = MultiLocalMenuSceneController::ValueText(*lifes);
    // The heart slots: a dim heart each, lit by its first child.
    const size_t hearts = static_cast<size_t>(*std::max_element(data.lifes.begin(), data.lifes.end()));
    // Hearts stand 90 apart until the row would grow too wide: five would allow 460 / 5 = 92 and
    // keep 90, six get about 76.7. The lower bound of 1 keeps the division away from zero.
    const float spacing = std::min(90.0f, 460.0f / static_cast<float>(std::max<size_t>(hearts, 1)));
    for (size_t k = 0; k < hearts; ++k)
    {
        // Centres the row on the number: with five hearts at 90 the positions are -180, -90, 0, 90
        // and 180. The subtraction can't wrap below zero, because the loop body runs only when
        // there is at least one heart.
        const float x = (static_cast<float>(k) - static_cast<float>(hearts - 1) / 2) * spacing;
        Text* slot = SceneKit::Label(lifesValue->GetNode(), "HeartSlot" + std::to_string(k + 1), IconGlyph(glyphHeart), 52, heartOff,
            {70, 64}, {x, 100}, Alignment::MiddleCenter, "Fonts/Icons");
        slot->wrap = false;
        // The lit heart has the size and place of the dim one it belongs to, so switching its node
        // on covers the dim heart and switching it off uncovers it.
        Text* lit = SceneKit::Label(slot->GetNode(), "Heart", IconGlyph(glyphHeart), 52, heartOn, {70, 64}, {}, Alignment::MiddleCenter, "Fonts/Icons");
        lit->wrap = false;
    }
    lifes->methods.push_back([menu = Handle<MultiLocalMenuSceneController>(menu), box = Handle<ValueBoxUI>(lifes)] {
        if (menu && box)
        {
            menu->SetLifesCount(*box.Get());
        }
    });
    menu->numberOfLifesBox = lifes;

    SceneKit::IconButton(canvas, "PlayButton", SceneKit::Icon(device, glyphPlay), SceneKit::teal, 240, {0, 740},
        CallMember(menu, &MultiLocalMenuSceneController::LoadMultiLocalGamePlayScene));
    SceneKit::IconButton(canvas, "HomeButton", SceneKit::Icon(device, glyphHome), SceneKit::coral, 150, {-360, 760},
        CallMember(menu, &MultiLocalMenuSceneController::OnHomeButtonClick));
    SceneKit::IconButton(canvas, "SettingsButton", SceneKit::Icon(device, glyphSettings), SceneKit::slate, 150, {360, 760},
        CallMember(menu, &MultiLocalMenuSceneController::OnSettingsButtonClick));
}

void BuildGamePlayScene(Device& device)
{
    EnsurePersistentManagers(device);
    BuildSceneServices(device);

    Canvas* canvasComponent = Canvas::Create(device, "Canvas", 0);
    Node& canvas = canvasComponent->GetNode();
    SceneKit::Backdrop(canvas, "Background", matchBackground)->raycastTarget = false;
    Canvas* popups = Canvas::Create(device, "CanvasPopups", 10);

    Node* managerNode = device.CreateNode("MultiLocalManager");
    auto* manager = managerNode->AddComponent<MultiLocalManager>();
    manager->SetDelays(StageDelays::Load(device.GetResources()));
    manager->mainCanvas = &canvas;
    manager->canvasPopups = &popups->GetNode();
    manager->redPlayerSprite = PlayerDisc(0);
    manager->greenPlayerSprite = PlayerDisc(1);
    manager->bluePlayerSprite = PlayerDisc(2);
    manager->yellowPlayerSprite = PlayerDisc(3);

    // The code below reads the name text, the stars group and the timer back from the manager, so
    // the display has to be built before it.
    StageHud::Build(canvas, *manager);

    // The stage number's disc shows the player's colour, and the player's name takes the place
    // of the stars, which a match has none of.
    Text* name = manager->stageNameText.Get();
    // The disc is found as the parent of the name text, so this must be read before the text is
    // moved to the header further down.
    Node* disc = name->GetNode().Parent();
    auto* colour = disc->GetComponent<UiImage>();
    colour->sprite = manager->redPlayerSprite;
    // The sprite already carries the player's colour, so the image's own tint is set to white to
    // leave it unchanged.
    colour->color = Color::White();
    disc->SetName("PlayerColorImage");
    disc->SetActive(false);
    manager->playerColorImage = colour;
    // The name moves out of the disc, two levels up, so that the two can be shown independently:
    // as a child it would be hidden whenever the disc is.
    Node* header = disc->Parent()->Parent();
    name->GetNode().SetParent(header);
    RectLayout::Place(name->GetNode(), {0.5f, 0}, {0, 252}, {440, 86});
    // With the pivot at its top centre the text hangs down from the given point, taking the
    // heights from 252 to 338 under the header's top edge.
    name->GetNode().rect.pivot = {0.5f, 0};
    name->fontSize = name->maxSize = 52;
    name->GetNode().SetActive(false);
    manager->starsGroup->SetActive(false);
    if (TimerUIController* timer = manager->timeUIController.Get())
    {
        timer->GetNode().SetActive(false);
    }
}
}

// Has to run before either scene or the challenge selector is asked for by name. It also registers
// the match's popups, so one call covers the local match.
void RegisterMultiLocalScenes()
{
    SceneRegistry::Register("MultiLocalMenuScene", BuildMenuScene);
    SceneRegistry::Register("MultiLocalGamePlayScene", BuildGamePlayScene);
    TemplateRegistry::Register("Menu/ChallengeBox", BuildChallengeBox);
    RegisterMultiLocalPopupTemplates();
}
}
