#include "game/scenes/QuizTemplates.h"

#include "engine/core/Scene.h"
#include "engine/ui/GridLayoutGroup.h"
#include "game/data/LocalizationManager.h"
#include "game/scenes/SceneKit.h"
#include "game/stage/FlagTemplateBuilder.h"
#include "game/stage/RoundMemoryPopup.h"

// "Popups/RoundMemoryPopup": a card over the dimmed stage with the round's flags in a grid and
// the memorise instruction above them. The card's own scale makes the popup's background sizes
// (600 × 450 for three or four flags) read in the card's units.
namespace pq
{
namespace
{
constexpr float cardScale = 1.6f;
constexpr Vec2 cardSize{600, 560};
constexpr float gridCentre = 70;
constexpr float textCentre = -305;
}

void BuildRoundMemoryCard(Node& root, RoundMemoryPopup& popup)
{
    root.rect.Stretch();
    SceneKit::PopupAnimator(root);
    SceneKit::Backdrop(root, "Backdrop", SceneKit::dim);

    UiImage* card = SceneKit::Card(root, "PopupBg", SceneKit::paper, cardSize, {}, 36);
    card->GetNode().rect.localScale = {cardScale, cardScale};
    card->raycastTarget = false;
    popup.popupBgRect = &card->GetNode();

    const LocalizationManager* localization = LocalizationManager::Instance();
    const std::string memorize = localization != nullptr ? localization->GetLocalizedValue(LOCALIZED_TEXT::tut2Step1) : std::string();
    Text* text = SceneKit::Label(root, "MemorizeText", memorize, 54, SceneKit::navy, {900, 90}, {0, textCentre}, Alignment::MiddleCenter,
        "Fonts/DefaultBold");
    text->bestFit = true;
    text->minSize = 24;
    text->maxSize = 54;
    text->raycastTarget = false;
    text->GetNode().SetActive(false);
    popup.memorizeText = text;

    const Vec2 flag = FlagTemplateBuilder::flagSize;
    const Vec2 spacing{60, 60};
    Node* flags = root.CreateChild("FlagsGroup");
    SceneKit::Place(*flags, {3 * flag.x + 2 * spacing.x, 3 * flag.y + 2 * spacing.y}, {0, gridCentre});
    // Five flags and more keep this layout: three columns, small.
    flags->rect.localScale = {0.3f, 0.3f};
    auto* grid = flags->AddComponent<GridLayoutGroup>();
    grid->cellSize = flag;
    grid->spacing = spacing;
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    grid->childAlignment = Alignment::MiddleCenter;
    popup.flagsGroup = flags;
    popup.gridGroup = grid;
}

namespace
{
void BuildRoundMemoryPopup(Node& root)
{
    BuildRoundMemoryCard(root, *root.AddComponent<RoundMemoryPopup>());
}
}

void RegisterQuizTemplates()
{
    TemplateRegistry::Register("Popups/RoundMemoryPopup", BuildRoundMemoryPopup);
}
}
