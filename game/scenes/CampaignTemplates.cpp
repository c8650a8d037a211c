#include "engine/core/Device.h"
#include "engine/ui/ClipCulling.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Scrollbar.h"
#include "game/campaign/ColorPointsPopup.h"
#include "game/campaign/MissionPopup.h"
#include "game/campaign/MissionPopupController.h"
#include "game/campaign/OwnAvatar.h"
#include "game/campaign/RewardFlagPopup.h"
#include "game/campaign/StagePopup.h"
#include "game/scenes/CampaignKit.h"
#include "game/scenes/CampaignScenes.h"
#include "game/scenes/HudTemplates.h"
#include "game/scenes/IconGlyphs.h"
#include "game/scenes/SceneKit.h"

// The campaign's templates: the stage card, the colour-points and reward-flag popups, the
// missions map with its entries, the small flag of the map's rows, and the collection's stand-in.
namespace pq
{
namespace
{
using CampaignKit::Call;
using CampaignKit::FromTop;
using CampaignKit::RoleButton;


constexpr Color leagueColors[] = {{176, 112, 64, 255}, {178, 184, 196, 255}, {236, 178, 46, 255}, {120, 200, 214, 255}, {150, 120, 236, 255}};

// The 70 by 47 root has nearly the shape of the 52 by 35 cells in a mission entry's grid, about
// 1.49 to 1 in both. The sprite is left to whoever spawns the flag.
void BuildMiniFlag(Node& root)
{
    root.rect.sizeDelta = {70, 47};
    auto* image = root.AddComponent<UiImage>();
    image->preserveAspect = true;
    image->raycastTarget = false;
}

// Parts that stand in for one another share one place: the star targets and the league badge both
// sit at 320 from the card's top, and the two limit rows and the no-limit sign all sit at 560. The
// limit parts and the badge start inactive, so code that shows one must hide its rival.
void BuildStagePopup(Node& root)
{
    auto* popup = root.AddComponent<StagePopup>();
    const SceneKit::PopupFrame frame = SceneKit::BuildPopupFrame(root, {900, 900}, -520, SceneKit::teal);
    Node& card = *frame.card;
    // StagePopup takes the card's image component, where the two popups below take the card's
    // node.
    popup->popupBgImage = card.GetComponent<UiImage>();
    popup->buttonsGroup = frame.buttons;
    Text* title = CampaignKit::PopupTitle(card, "", 110);
    popup->dynamicNameText = title;

    // The star targets: three slots, each with the flags it takes and the mark of a star won.
    Node* stars = card.CreateChild("StarsGroup");
    SceneKit::Place(*stars, {720, 220}, {}, {0.5f, 0});
    FromTop(*stars, {0, 320});
    popup->starsGroup = stars;
    for (int i = 0; i < 3; ++i)
    {
        // Three slots 240 apart fill the 720 wide group: x is -240, 0 and 240. The index is a
        // signed int because 0 - 1 on an unsigned type would wrap to a huge number.
        const float x = static_cast<float>(i - 1) * 240;
        Text* slot = CampaignKit::Glyph(*stars, "Star" + std::to_string(i + 1) + "Main", glyphStar, 150, CampaignKit::starOff, {x, -20});
        popup->starMains[static_cast<size_t>(i)] = &slot->GetNode();
        // The gold star is a child of the grey one at offset zero, so once switched on it covers
        // the grey star, which can stay active beneath it.
        Text* won = CampaignKit::Glyph(slot->GetNode(), "Star" + std::to_string(i + 1), glyphStar, 150, CampaignKit::starGold, {});
        won->GetNode().SetActive(false);
        popup->stars[static_cast<size_t>(i)] = &won->GetNode();
        Text* target = SceneKit::Label(slot->GetNode(), "Star" + std::to_string(i + 1) + "Text", "", 44, SceneKit::ink, {160, 60}, {0, 120},
            Alignment::MiddleCenter, "Fonts/DefaultBold");
        popup->starTexts[static_cast<size_t>(i)] = target;
    }

    // The lose rule: lives, seconds, or no limit.
    auto rule = [&](std::string name, char32_t glyph, Color color) {
        Node* row = card.CreateChild(std::move(name));
        SceneKit::Place(*row, {400, 100}, {}, {0.5f, 0});
        FromTop(*row, {0, 560});
        CampaignKit::Glyph(*row, "Icon", glyph, 70, color, {-70, 0});
        row->SetActive(false);
        return row;
    };
    Node* lives = rule("LifesLimit", glyphHeart, SceneKit::coral);
    popup->lifesLimit = lives;
    popup->lifesCountText = SceneKit::Label(*lives, "LifesCountText", "", 60, SceneKit::ink, {160, 90}, {60, 0}, Alignment::MiddleLeft, "Fonts/DefaultBold");
    Node* time = rule("TimeLimit", glyphClock, SceneKit::navy);
    popup->timeLimit = time;
    popup->timeCountText = SceneKit::Label(*time, "TimeCountText", "", 60, SceneKit::ink, {200, 90}, {80, 0}, Alignment::MiddleLeft, "Fonts/DefaultBold");
    Text* noLimit = SceneKit::Label(card, "NoLimitText", "\u221E", 110, SceneKit::navy, {200, 110}, {}, Alignment::MiddleCenter, "Fonts/DefaultBold");
    FromTop(noLimit->GetNode(), {0, 560});
    noLimit->GetNode().SetActive(false);
    popup->noLimitText = &noLimit->GetNode();

    // A league's badge: a trophy tinted by the league.
    UiImage* badge = SceneKit::Panel(card, "LeaderboardIcon", leagueColors[0], {200, 200}, {}, {0.5f, 0});
    FromTop(badge->GetNode(), {0, 320});
    badge->sprite = SceneKit::Icon(root.GetDevice(), glyphTrophy);
    badge->preserveAspect = true;
    badge->raycastTarget = false;
    badge->GetNode().SetActive(false);
    popup->leaderboardIcon = &badge->GetNode();
    popup->leaderBoardIconImage = badge;
    for (size_t i = 0; i < popup->leagueSprites.size(); ++i)
    {
        popup->leagueSprites[i] = SceneKit::Icon(root.GetDevice(), glyphTrophy);
    }

    Button* play = SceneKit::TextButton(*frame.buttons, "PlayButton", "", SceneKit::teal, Color::White(), {420, 150}, {0, 270},
        Call(popup, &StagePopup::OnPlayButtonClick));
    CampaignKit::Glyph(play->GetNode(), "Icon", glyphPlay, 80, Color::White(), {});
    popup->playButton = play;
    popup->backButton = RoleButton(*frame.buttons, "BackButton", glyphClose, SceneKit::coral, 120, {390, -480},
        Call(popup, &StagePopup::OnCloseButtonClick));
}

void BuildColorPointsPopup(Node& root)
{
    auto* popup = root.AddComponent<ColorPointsPopup>();
    const SceneKit::PopupFrame frame = SceneKit::BuildPopupFrame(root, {900, 760}, -420, SceneKit::gold);
    popup->popupBgImage = frame.card;
    popup->buttonsGroup = frame.buttons;
    popup->popupTitleText = CampaignKit::PopupTitle(*frame.card, "", 110);
    Text* description = SceneKit::Label(*frame.card, "DescriptionText", "", 46, SceneKit::ink, {780, 420}, {}, Alignment::MiddleCenter);
    FromTop(description->GetNode(), {0, 420});
    popup->descriptionText = description;
    RoleButton(*frame.buttons, "CloseButton", glyphClose, SceneKit::coral, 120, {390, -380}, Call(popup, &ColorPointsPopup::OnCloseButtonClick));
}

void BuildRewardFlagPopup(Node& root)
{
    auto* popup = root.AddComponent<RewardFlagPopup>();
    const SceneKit::PopupFrame frame = SceneKit::BuildPopupFrame(root, {900, 820}, -440, SceneKit::gold);
    popup->popupBgImage = frame.card;
    popup->buttonsGroup = frame.buttons;
    Text* caption = CampaignKit::PopupTitle(*frame.card, "", 110);
    // PopupTitle takes no node name, so this title is renamed afterwards.
    caption->GetNode().SetName("RewardedText");
    popup->rewardedText = caption;
    Node* picture = frame.card->CreateChild("RewardAvatar");
    SceneKit::Place(*picture, {420, 280}, {}, {0.5f, 0});
    FromTop(*picture, {0, 360});
    popup->rewardAvatar = AddAvatarView(*picture);
    Text* name = SceneKit::Label(*frame.card, "FlagNameText", "", 60, SceneKit::navy, {800, 90}, {}, Alignment::MiddleCenter, "Fonts/DefaultBold");
    FromTop(name->GetNode(), {0, 570});
    popup->flagNameText = name;
    Button* next = SceneKit::TextButton(*frame.buttons, "ContinueButton", "", SceneKit::teal, Color::White(), {420, 140}, {0, 300},
        Call(popup, &RewardFlagPopup::OnContinueButtonClick));
    CampaignKit::Glyph(next->GetNode(), "Icon", glyphCheck, 76, Color::White(), {});
}

// One entry of the missions map: name, small flags, lock or play.
void BuildMissionEntry(Node& root)
{
    root.rect.sizeDelta = {480, 400};
    auto* entry = root.AddComponent<MissionPopup>();
    UiImage* card = SceneKit::Card(root, "Bg", SceneKit::paper, {480, 400}, {}, 36);
    card->raycastTarget = false;
    Text* title = SceneKit::Label(root, "MissionTitleText", "", 40, SceneKit::navy, {420, 64}, {}, Alignment::MiddleCenter, "Fonts/DefaultBold");
    FromTop(title->GetNode(), {0, 50});
    entry->missionTitleText = title;
    // The lit icon hangs under the unlit one, so it can be seen only while the unlit one is active
    // too; showing it means switching on both.
    Text* off = CampaignKit::Glyph(root, "MissionIconOff", glyphFlag, 50, CampaignKit::starOff, {-190, -160});
    off->GetNode().SetActive(false);
    entry->missionIconOff = &off->GetNode();
    Text* on = CampaignKit::Glyph(off->GetNode(), "MissionIconOn", glyphFlag, 50, CampaignKit::starGold, {});
    on->GetNode().SetActive(false);
    entry->missionIconOn = &on->GetNode();

    Node* flags = root.CreateChild("MiniFlagGroup");
    SceneKit::Place(*flags, {440, 170}, {}, {0.5f, 0});
    FromTop(*flags, {0, 175});
    // Seven columns take 7 x 52 + 6 x 6 = 400 of the 440 width. Four rows take 4 x 35 + 3 x 8 =
    // 164 of the 170 height, so 28 flags fit; a 29th would start a row that runs past the group
    // towards the lock.
    auto* grid = flags->AddComponent<GridLayoutGroup>();
    grid->cellSize = {52, 35};
    grid->spacing = {6, 8};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 7;
    grid->childAlignment = Alignment::UpperCenter;
    entry->miniflagGroup = flags;

    Node* lock = root.CreateChild("Lock");
    SceneKit::Place(*lock, {440, 90}, {}, {0.5f, 0});
    FromTop(*lock, {0, 330});
    CampaignKit::Glyph(*lock, "Icon", glyphLock, 54, SceneKit::slate, {-180, 0});
    entry->lockedMissionText = SceneKit::Label(*lock, "LockedMissionText", "", 34, SceneKit::slate, {340, 80}, {30, 0}, Alignment::MiddleCenter, "Fonts/DefaultBold");
    entry->lockedMision = lock;

    // Built with no click action and not interactable: a press does nothing until the code that
    // fills the entry supplies both.
    Button* play = SceneKit::TextButton(root, "PlayButton", "", SceneKit::teal, Color::White(), {200, 86}, {}, {});
    FromTop(play->GetNode(), {0, 330});
    CampaignKit::Glyph(play->GetNode(), "Icon", glyphPlay, 48, Color::White(), {});
    play->SetInteractable(false);
    entry->playButton = play;
    // The lock covers the play button until the mission opens.
    lock->SetAsLastSibling();
}

void BuildMissionMapPopup(Node& root)
{
    // Over the stage list only: the missions button below stays in reach to close it.
    RectLayout::Stretch(root, {0, 0, 0, 230});
    SceneKit::PopupAnimator(root);
    auto* map = root.AddComponent<MissionPopupController>();
    SceneKit::Backdrop(root, "Backdrop", SceneKit::dim);
    UiImage* panel = SceneKit::Card(root, "PopupBg", CampaignKit::deep, {1040, 1380}, {0, 40}, 48);
    Node& card = panel->GetNode();
    Text* title = SceneKit::Label(card, "PopupNameText", "", 60, Color::White(), {800, 90}, {}, Alignment::MiddleCenter, "Fonts/DefaultBold");
    FromTop(title->GetNode(), {0, 70});
    // The heading is a flag picture, not words. Text and font change together, because the glyph
    // comes from the icon font and not from the bold font given above.
    title->text = IconGlyph(glyphFlag);
    title->font = "Fonts/Icons";

    UiImage* viewport = SceneKit::Panel(card, "ScrollView", Color{0, 0, 0, 0}, {1000, 1200}, {}, {0.5f, 0});
    FromTop(viewport->GetNode(), {0, 730});
    auto* view = viewport->GetNode().AddComponent<ScrollView>();
    // Pages lie side by side, so vertical movement is off. Without inertia the content does not
    // glide on after a drag ends.
    view->vertical = false;
    view->inertia = false;
    // The page count is fixed. Nine pages of six entries give room for 54; a larger count here
    // also widens the content, whose width is worked out from it.
    const int pages = 9;
    Node* content = viewport->GetNode().CreateChild("Content");
    // Anchor and pivot at the top left make page 0 start at the viewport's left edge, so page p is
    // in view when the content stands at x = -1000p.
    content->rect.anchorMin = content->rect.anchorMax = {0, 0};
    content->rect.pivot = {0, 0};
    content->rect.sizeDelta = {1000.0f * pages, 1200};
    content->AddComponent<ClipCulling>();
    view->SetContent(content);
    for (int p = 0; p < pages; ++p)
    {
        Node* page = content->CreateChild("Page" + std::to_string(p));
        RectLayout::PlaceInParent(*page, {1000.0f * static_cast<float>(p), 0}, {1000, 1200});
        auto* grid = page->AddComponent<GridLayoutGroup>();
        // Two columns take 2 x 480 + 16 = 976 of the 1000 width, and three rows take 6 + 3 x 390 +
        // 2 x 12 = 1200, the full page height. There is no height to spare, so a larger cell, gap
        // or padding costs a page its third row.
        grid->cellSize = {480, 390};
        grid->spacing = {16, 12};
        grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
        grid->constraintCount = 2;
        grid->childAlignment = Alignment::UpperCenter;
        grid->padding.top = 6;
    }
    UiImage* track = SceneKit::Panel(card, "Scrollbar", Color{255, 255, 255, 50}, {600, 16}, {}, {0.5f, 1});
    track->GetNode().rect.anchoredPosition = {0, -24};
    auto* bar = track->GetNode().AddComponent<Scrollbar>();
    UiImage* handle = SceneKit::Panel(track->GetNode(), "Handle", SceneKit::gold, {0, 0});
    bar->SetHandleNode(&handle->GetNode());
    view->SetHorizontalScrollbar(bar);

    // The mark is built as a child of the card, not of the content, so it does not move with the
    // pages unless it is given another parent.
    Text* mark = CampaignKit::Glyph(card, "CurrentMark", glyphPointer, 70, SceneKit::gold, {});
    mark->GetNode().rect.anchorMin = mark->GetNode().rect.anchorMax = {0.5f, 0};
    mark->GetNode().SetActive(false);
    map->currentMark = &mark->GetNode();
    map->content = content;
    map->scrollRect = view;
    map->scrollbar = bar;
    RoleButton(root, "CloseButton", glyphClose, SceneKit::coral, 110, {440, -590}, Call(map, &MissionPopupController::OnCloseButtonClick));
}

// Until the collection's own popup is built: its title and a way to close it.
void BuildAvatarShopStandIn(Node& root)
{
    const SceneKit::PopupFrame frame = SceneKit::BuildPopupFrame(root, {900, 600}, -300, SceneKit::teal);
    CampaignKit::PopupTitle(*frame.card, "Collection", 140);
    // This popup has no component of its own, so the button closes the root itself. The action
    // keeps a Handle because a plain reference could dangle: a click that comes after the node is
    // gone gets null and does nothing.
    Handle<Node> self(&root);
    RoleButton(*frame.buttons, "CloseButton", glyphClose, SceneKit::coral, 120, {390, -260}, [self] {
        if (Node* open = self.Get())
        {
            PopupIdiom::CloseAndDestroy(*open, 0.5);
        }
    });
}
}

// Where a component has a templateName, that is the key, so there is one spelling to maintain. The
// two literal names must be kept in step by hand with the code that spawns them.
void RegisterCampaignTemplates()
{
    TemplateRegistry::Register("Campaign/MiniFlag", BuildMiniFlag);
    TemplateRegistry::Register(std::string(StagePopup::templateName), BuildStagePopup);
    TemplateRegistry::Register(std::string(ColorPointsPopup::templateName), BuildColorPointsPopup);
    TemplateRegistry::Register(std::string(RewardFlagPopup::templateName), BuildRewardFlagPopup);
    TemplateRegistry::Register("Campaign/MissionEntry", BuildMissionEntry);
    TemplateRegistry::Register(std::string(MissionPopupController::templateName), BuildMissionMapPopup);
}

// The check is made once, at the moment of the call: a popup registered before it is kept, and one
// registered after it goes unnoticed here.
void RegisterCampaignStandIns()
{
    if (!TemplateRegistry::Has("AvatarShopPopup"))
    {
        TemplateRegistry::Register("AvatarShopPopup", BuildAvatarShopStandIn);
    }
}
}
