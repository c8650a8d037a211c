/*
 * Builds every palette template, one for each PALETTE_TYPE value, registered as "Palettes/" plus
 * the value's name. BuildPalette picks a builder by type, and that builder adds the Show and Hide
 * clips, a Palette component or a more specific one, and a centred group of buttons. Each button
 * is appended to colorButtons and its anchor to target3d in the same step, so one index addresses
 * both lists. Only the colour palettes also get a chosen-colour mark, which is created last so
 * that it is drawn above the buttons.
 */
#include "engine/anim/Animator.h"
#include "engine/core/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/data/GameEnumerations.h"
#include "game/scenes/HudTemplates.h"
#include "game/stage/Palette.h"
#include "game/stage/PaletteMultiFlag.h"
#include "game/stage/PaletteQuestion.h"
#include "game/stage/PaletteWC.h"

#include <algorithm>
#include <cmath>
#include <string>

// Palette templates. A palette fills the rectangle of the stage's palette parent (1080 units wide
// and at least 380 high, under the flag) and centres its buttons there. The pick-the-flag
// palettes, whose stages show no flag above them, grow 1100 units upward from the parent's
// bottom edge instead, over the flag's place.
namespace pq
{
namespace
{
constexpr Color blankButtonColor{228, 232, 240, 255};
constexpr Color markColor{255, 255, 255, 255};
constexpr Color outlineColor{240, 244, 250, 255};
constexpr Color answerColor{255, 255, 255, 255};
constexpr Color answerTextColor{18, 36, 74, 255};
constexpr Color trueColor{67, 176, 92, 255};
constexpr Color falseColor{229, 66, 66, 255};
constexpr Color questionPanelColor{18, 36, 74, 210};

// A flag copy of a pick-the-flag palette is laid out at the size of the stage's flag and the
// whole group is scaled down, so a copy parked in the stage's memory group keeps its size.
constexpr Vec2 flagSize{900, 600};
// Limits for the whole block of flag copies: BuildPickFlag scales the block down until it fits
// both numbers.
constexpr Vec2 answerArea{1000, 1100};

constexpr char32_t iconCheck = 0xF00C;
constexpr char32_t iconCross = 0xF00D;

Node* AddCentred(Node& parent, std::string name, Vec2 position, Vec2 size)
{
    Node* node = parent.CreateChild(std::move(name));
    RectLayout::Place(*node, {0.5f, 0.5f}, position, size);
    return node;
}

// Only defines the clips and starts neither. Hide ends at scale zero and Show begins there, so the
// two can follow each other without a jump.
void AddShowHide(Node& root)
{
    auto* animator = root.AddComponent<Animator>();
    animator->AddClip("Hide", {0.25f, {AnimationTrack::Fade(1, 0), AnimationTrack::Scale({1, 1}, {0, 0}, Easing::InQuad)}});
    animator->AddClip("Show", {0.3f, {AnimationTrack::Fade(0, 1), AnimationTrack::Scale({0, 0}, {1, 1}, Easing::OutBack)}});
}

// The anchor has no size, so it marks a point on the button and not an area. Call this once per
// button, right after adding the button to colorButtons, or the indices of target3d stop matching.
Node* AddAnchor(Node& button, Palette& palette)
{
    Node* anchor = button.CreateChild("Target3d");
    anchor->rect.sizeDelta = {0, 0};
    palette.target3d.emplace_back(anchor);
    return anchor;
}

// A round colour button centred at `position` of its group, with its sheen and anchor.
void AddColorButton(Node& group, Palette& palette, int index, Vec2 position, float diameter)
{
    Node* node = AddCentred(group, "ColorButton" + std::to_string(index), position, {diameter, diameter});
    auto* image = node->AddComponent<UiImage>();
    image->sprite = HudSprites::Disc();
    image->color = blankButtonColor;
    auto* button = node->AddComponent<Button>();
    button->SetTargetGraphic(image);

    Node* light = node->CreateChild("Light&Shadow_Image");
    RectLayout::Stretch(*light);
    auto* sheen = light->AddComponent<UiImage>();
    sheen->sprite = HudSprites::ButtonSheen();
    // The sheen covers the whole button, so it must not catch touches meant for the image beneath.
    // The same holds for the rim.
    sheen->raycastTarget = false;

    // A light rim sets every ball, the blues included, apart from the stage's background.
    Node* rim = node->CreateChild("Outline_Image");
    // Negative insets push the rim outwards: a 148 unit button gets a 164 unit rim.
    RectLayout::Stretch(*rim, {-8, -8, -8, -8});
    auto* outline = rim->AddComponent<UiImage>();
    outline->sprite = HudSprites::Ring();
    outline->color = outlineColor;
    outline->raycastTarget = false;

    palette.colorButtons.emplace_back(node);
    AddAnchor(*node, palette);
}

// The chosen-colour ring, a sibling of the buttons drawn over them, hidden until a colour is
// chosen.
void AddColorMark(Node& group, Palette& palette, float diameter)
{
    // The extra 40 units put the mark outside the rim: around a 148 unit button it measures 188
    // against the rim's 164, which leaves 12 units on each side.
    Node* mark = AddCentred(group, "CurrentColorMark", {0, 0}, {diameter + 40, diameter + 40});
    auto* ring = mark->AddComponent<UiImage>();
    ring->sprite = HudSprites::Ring();
    ring->color = markColor;
    ring->raycastTarget = false;
    // The mark is built at the group's centre, which is not necessarily a button's place, so it
    // has to be positioned before it is shown.
    mark->SetActive(false);
    palette.currentColorMark = mark;
}

Node* AddButtonsGroup(Node& root, Vec2 size)
{
    return AddCentred(root, "ColorButtons_Group", {0, 0}, size);
}

// Centres of `count` buttons in a row `y` units from the group's centre.
void AddRow(Node& group, Palette& palette, int firstIndex, int count, float y, float diameter, float gap)
{
    // Five buttons of 168 with gaps of 36 take 984 units. The first centre is then at -492 + 84 =
    // -408 and the next ones follow every 204 units, ending at 408, so the row is symmetric around
    // zero.
    const float width = static_cast<float>(count) * diameter + static_cast<float>(count - 1) * gap;
    for (int i = 0; i < count; ++i)
    {
        const float x = -width / 2 + diameter / 2 + static_cast<float>(i) * (diameter + gap);
        // Indices continue from firstIndex, so a second row carries on the numbering of the first,
        // and the order of the AddRow calls has to match the index order.
        AddColorButton(group, palette, firstIndex + i, {x, y}, diameter);
    }
}

// "Palette2" to "Palette10": one row up to five buttons, two rows above that.
void BuildColorRow(Node& root, int count)
{
    RectLayout::Stretch(root);
    AddShowHide(root);
    auto* palette = root.AddComponent<Palette>();
    // Six buttons at the single-row size would need 6 * 168 + 5 * 36 = 1188 units, more than the
    // 1080 available. Two rows of 148 with a gap of 30 are 326 high, within the minimum of 380.
    const bool twoRows = count > 5;
    const float diameter = twoRows ? 148.0f : 168.0f;
    const float gap = twoRows ? 30.0f : 36.0f;
    // Rounds up, so an odd count puts the extra button in the upper row: 7 gives 4 above and 3
    // below.
    const int top = twoRows ? (count + 1) / 2 : count;
    Node* group = AddButtonsGroup(root, {1040, twoRows ? 2 * diameter + gap : diameter});
    if (twoRows)
    {
        // Negative y is up. The row centres lie 89 units above and below the middle, which is half
        // of 148 + 30.
        AddRow(*group, *palette, 0, top, -(diameter + gap) / 2, diameter, gap);
        AddRow(*group, *palette, top, count - top, (diameter + gap) / 2, diameter, gap);
    }
    else
    {
        AddRow(*group, *palette, 0, count, 0, diameter, gap);
    }
    AddColorMark(*group, *palette, diameter);
}

// Ten colour buttons in two groups of five; both groups cover the same rectangle, so every
// button and the mark share one frame of anchored positions.
void BuildMultiFlag(Node& root)
{
    RectLayout::Stretch(root);
    AddShowHide(root);
    auto* palette = root.AddComponent<PaletteMultiFlag>();
    const float diameter = 148;
    const float gap = 30;
    Node* group = AddButtonsGroup(root, {1040, 2 * diameter + gap});
    Node* first = group->CreateChild("Group1");
    // Stretching both holders over the group is what makes their frames equal. Giving them
    // separate rectangles would put the mark, a child of the outer group, in the wrong place.
    RectLayout::Stretch(*first);
    Node* second = group->CreateChild("Group2");
    RectLayout::Stretch(*second);
    // Group1 holds indices 0 to 4 and Group2 holds 5 to 9, so the half a button belongs to follows
    // from its index.
    AddRow(*first, *palette, 0, 5, -(diameter + gap) / 2, diameter, gap);
    AddRow(*second, *palette, 5, 5, (diameter + gap) / 2, diameter, gap);
    palette->group1 = first;
    palette->group2 = second;
    AddColorMark(*group, *palette, diameter);
}

// "PaletteWC2/4/6": answer holders in a grid, each with a framed button in front of the flag
// copy the mechanic creates in it.
void BuildPickFlag(Node& root, int answers, int columns)
{
    RectLayout::Place(root, {0.5f, 1}, {0, -10}, {answerArea.x, answerArea.y});
    AddShowHide(root);
    auto* palette = root.AddComponent<PaletteWC>();
    // Integer division rounded up, so a last row that is only partly filled still counts.
    const int rows = (answers + columns - 1) / columns;
    const Vec2 spacing{90, 90};
    const Vec2 block{columns * flagSize.x + (columns - 1) * spacing.x, rows * flagSize.y + (rows - 1) * spacing.y};
    // The smaller ratio fits both directions. Two or four answers make a block 1890 wide, giving
    // 1000 / 1890, about 0.53; six make it 2880 wide, giving about 0.35. Width decides in all
    // three layouts, since the tallest block, 1290, would allow 0.85.
    const float scale = std::min(answerArea.x / block.x, answerArea.y / block.y);

    Node* group = AddButtonsGroup(root, block);
    group->rect.localScale = {scale, scale};
    auto* touch = group->AddComponent<Animator>();
    touch->AddClip("Touch", {0.3f, {{AnimatedProperty::Scale, {{0, {1, 1}}, {0.4f, {1.06f, 1.06f}}, {1, {1, 1}}}, Easing::OutQuad}}});
    // The swings get smaller and the last key is back at zero, so the group comes to rest where it
    // started.
    touch->AddClip("Shake", {0.35f, {{AnimatedProperty::Offset,
                                         {{0, {0, 0}}, {0.2f, {-30, 0}}, {0.4f, {30, 0}}, {0.6f, {-20, 0}}, {0.8f, {20, 0}}, {1, {0, 0}}},
                                         Easing::Linear}}});
    auto* layout = group->AddComponent<GridLayoutGroup>();
    layout->cellSize = flagSize;
    layout->spacing = spacing;
    // The column count has to be the one used to compute the block. With another value the grid
    // would wrap differently and no longer fit the scaled area.
    layout->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    layout->constraintCount = columns;
    layout->childAlignment = Alignment::MiddleCenter;

    const int frameWidth = 28;
    for (int i = 0; i < answers; ++i)
    {
        Node* slot = group->CreateChild("Slot" + std::to_string(i));
        slot->rect.sizeDelta = flagSize;
        // Slots and buttons are appended in the same pass, so slots[i] is the parent of
        // colorButtons[i].
        palette->slots.emplace_back(slot);

        Node* node = slot->CreateChild("Button");
        // Reaches 28 units beyond the flag on each side, so the border surrounds the picture.
        // Neighbouring borders stay 90 - 2 * 28 = 34 units apart, so a wider frame needs wider
        // spacing.
        RectLayout::Stretch(*node, {-frameWidth, -frameWidth, -frameWidth, -frameWidth});
        auto* frame = node->AddComponent<UiImage>();
        // The sprite is made for the stretched size, 956 by 656, which keeps its corners and
        // border undistorted.
        frame->sprite = HudSprites::RoundedBox(static_cast<int>(flagSize.x) + 2 * frameWidth,
            static_cast<int>(flagSize.y) + 2 * frameWidth, 40, frameWidth);
        frame->color = answerColor;
        auto* button = node->AddComponent<Button>();
        button->SetTargetGraphic(frame);
        palette->colorButtons.emplace_back(node);
        AddAnchor(*node, *palette);
    }
}

// "PaletteData2/3/4": text answers, each button with a "Text" child the mechanic writes.
void BuildTextAnswers(Node& root, int answers)
{
    RectLayout::Stretch(root);
    AddShowHide(root);
    auto* palette = root.AddComponent<Palette>();
    const bool grid = answers == 4;
    // Sizes are chosen to stay below the palette's minimum height of 380: two answers take 2 * 136
    // + 24 = 296, three take 3 * 104 + 2 * 16 = 344, and the two by two grid takes 2 * 150 + 24 =
    // 324.
    const Vec2 size = grid ? Vec2{490, 150} : answers == 3 ? Vec2{880, 104} : Vec2{880, 136};
    const Vec2 gap{24, answers == 3 ? 16.0f : 24.0f};
    const int columns = grid ? 2 : 1;
    const int rows = (answers + columns - 1) / columns;
    const Vec2 block{columns * size.x + (columns - 1) * gap.x, rows * size.y + (rows - 1) * gap.y};
    Node* group = AddButtonsGroup(root, block);
    for (int i = 0; i < answers; ++i)
    {
        const int column = i % columns;
        const int row = i / columns;
        // Starts at the block's top left cell and steps by size plus gap. With four answers the
        // block is 1004 by 324, so the centres lie at x -257 and 257 and y -87 and 87, and the
        // indices run left to right, then down.
        const Vec2 centre{-block.x / 2 + size.x / 2 + column * (size.x + gap.x), -block.y / 2 + size.y / 2 + row * (size.y + gap.y)};
        Node* node = AddCentred(*group, "AnswerButton" + std::to_string(i), centre, size);
        auto* image = node->AddComponent<UiImage>();
        image->sprite = HudSprites::RoundedBox(static_cast<int>(size.x), static_cast<int>(size.y), 40);
        image->color = answerColor;
        auto* button = node->AddComponent<Button>();
        button->SetTargetGraphic(image);

        // Keep the name "Text", since the answer is written into the child of that name.
        Node* label = node->CreateChild("Text");
        RectLayout::Stretch(*label, {24, 24, 8, 8});
        auto* text = label->AddComponent<Text>();
        text->font = "Fonts/DefaultBold";
        text->color = answerTextColor;
        text->alignment = Alignment::MiddleCenter;
        // Answers differ in length, so the font shrinks from 50 down to 22 to fit the button.
        text->bestFit = true;
        text->minSize = 22;
        text->maxSize = 50;
        text->raycastTarget = false;

        palette->colorButtons.emplace_back(node);
        AddAnchor(*node, *palette);
    }
}

// "PaletteQuestion": the statement above a true and a false button (true first).
void BuildQuestion(Node& root)
{
    RectLayout::Stretch(root);
    AddShowHide(root);
    auto* palette = root.AddComponent<PaletteQuestion>();

    Node* panel = root.CreateChild("QuestionPanel");
    // Fills the top 190 units. In a root 380 high the centre is at 190, so the buttons, centred
    // 100 below it and 150 high, run from 215 to 365 and clear the panel by 25.
    RectLayout::Place(*panel, {0.5f, 0}, {0, 0}, {1020, 190});
    auto* back = panel->AddComponent<UiImage>();
    back->sprite = HudSprites::RoundedBox(1020, 190, 44);
    back->color = questionPanelColor;
    back->raycastTarget = false;
    Node* statement = panel->CreateChild("QuestionText");
    RectLayout::Stretch(*statement, {36, 36, 14, 14});
    auto* text = statement->AddComponent<Text>();
    text->font = "Fonts/DefaultBold";
    text->alignment = Alignment::MiddleCenter;
    text->bestFit = true;
    text->minSize = 24;
    text->maxSize = 50;
    text->raycastTarget = false;
    palette->questionText = text;

    Node* group = AddCentred(root, "ColorButtons_Group", {0, 100}, {700, 150});
    struct Answer
    {
        const char* name;
        Color color;
        char32_t glyph;
        float x;
    };
    // The order fixes the indices: 0 is true and 1 is false in both colorButtons and target3d. At
    // x -180 and 180 the 300 unit buttons leave a gap of 60 between them.
    for (const Answer& answer : {Answer{"TrueButton", trueColor, iconCheck, -180}, Answer{"FalseButton", falseColor, iconCross, 180}})
    {
        Node* node = AddCentred(*group, answer.name, {answer.x, 0}, {300, 150});
        auto* image = node->AddComponent<UiImage>();
        image->sprite = HudSprites::RoundedBox(300, 150, 48);
        image->color = answer.color;
        auto* button = node->AddComponent<Button>();
        button->SetTargetGraphic(image);
        Node* label = node->CreateChild("Text");
        RectLayout::Stretch(*label);
        auto* icon = label->AddComponent<Text>();
        icon->font = "Fonts/Icons";
        icon->fontSize = 84;
        icon->maxSize = 84;
        icon->alignment = Alignment::MiddleCenter;
        icon->wrap = false;
        icon->text = IconGlyph(answer.glyph);
        icon->raycastTarget = false;
        palette->colorButtons.emplace_back(node);
        AddAnchor(*node, *palette);
    }
}

void BuildPalette(Node& root, PALETTE_TYPE type)
{
    switch (type)
    {
    case PALETTE_TYPE::PaletteWC2:
        BuildPickFlag(root, 2, 2);
        return;
    case PALETTE_TYPE::PaletteWC4:
        BuildPickFlag(root, 4, 2);
        return;
    case PALETTE_TYPE::PaletteWC6:
        BuildPickFlag(root, 6, 3);
        return;
    case PALETTE_TYPE::PaletteData2:
        BuildTextAnswers(root, 2);
        return;
    case PALETTE_TYPE::PaletteData3:
        BuildTextAnswers(root, 3);
        return;
    case PALETTE_TYPE::PaletteData4:
        BuildTextAnswers(root, 4);
        return;
    case PALETTE_TYPE::PaletteQuestion:
        BuildQuestion(root);
        return;
    case PALETTE_TYPE::PaletteMultiFlag:
        BuildMultiFlag(root);
        return;
    // This needs Palette2 to Palette10 to be consecutive in the enumeration: Palette7 is 5 past
    // Palette2, and 5 + 2 gives 7 buttons. A new type without its own case also lands here and
    // gets a count from its position.
    default:
        // "Palette2" .. "Palette10": the number in the name is the number of buttons.
        BuildColorRow(root, static_cast<int>(type) - static_cast<int>(PALETTE_TYPE::Palette2) + 2);
        return;
    }
}
}

void RegisterPaletteTemplates()
{
    // Counts from zero, so the enumeration's values have to run without gaps for each type to be
    // registered.
    for (int i = 0; i < EnumSize<PALETTE_TYPE>(); ++i)
    {
        const auto type = static_cast<PALETTE_TYPE>(i);
        // The type is captured by value because the builder runs after this loop has ended.
        // Renaming an enumerator changes the template's key as well.
        TemplateRegistry::Register("Palettes/" + std::string(EnumName(type)), [type](Node& root) { BuildPalette(root, type); });
    }
}
}
