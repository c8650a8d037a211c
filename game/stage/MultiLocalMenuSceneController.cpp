/*
 * Fills the set-up screen of a local match and carries each pick into the device's
 * MultiLocalSettings, so opening the match needs no arguments. OnStart writes the captions,
 * rebuilds the challenge selectors, then sets the count and lives boxes from the stored settings
 * and runs their handlers once, so that screen and settings agree from the start. Later picks take
 * the same path: a box's current index becomes a value, which is shown and stored. The selector
 * nodes in challengeTypes and the entries of settings.levelTypes pair up by index, so both grow
 * and shrink at the end. Loading the selector lists stands apart and falls back to defaults.
 */
#include "game/stage/MultiLocalMenuSceneController.h"

#include "engine/assets/Resources.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/frame/FrameServices.h"
#include "game/frame/LoadingPopup.h"
#include "game/frame/PopupIdiom.h"
#include "game/frame/ValueBoxUI.h"
#include "game/stage/MultiLocalManager.h"
#include "game/stage/MultiLocalSettings.h"
#include "game/stage/MultiLocalText.h"

#include <algorithm>

namespace pq
{
namespace
{
// The selector value for a random challenge; SetChallenge tests it before the table of level
// types, which would reject it.
constexpr int randomValue = -1;

bool IsLocalLevelType(int value)
{
    static constexpr LEVELTYPE nine[] = {LEVELTYPE::LostColor, LEVELTYPE::CapitalOf, LEVELTYPE::CountryOf, LEVELTYPE::ContinentOf,
        LEVELTYPE::WichCorrect, LEVELTYPE::OneByOne, LEVELTYPE::WichColorIncorrect, LEVELTYPE::OneByFull, LEVELTYPE::WichFlag};
    return std::any_of(std::begin(nine), std::end(nine), [value](LEVELTYPE t) { return static_cast<int>(t) == value; });
}

// The list must not be empty: the upper bound would then be -1, below the lower one. The callers
// return early on an empty list for that reason.
int ValueAt(const ValueBoxUI& box)
{
    const int index = std::clamp(box.CurrentIndex(), 0, static_cast<int>(box.values.size()) - 1);
    return box.values[static_cast<size_t>(index)];
}

// The check for an empty list is needed because all_of is true when there is nothing to test.
bool IsCountList(const std::vector<int>& values)
{
    return !values.empty() && std::all_of(values.begin(), values.end(), [](int v) { return v >= 1; });
}
}

MultiLocalMenuData MultiLocalMenuData::Load(Resources& resources)
{
    MultiLocalMenuData data;
    const std::optional<std::string> text = resources.LoadText(dataPath);
    if (!text)
    {
        Log::Error("No scene data \"", dataPath, "\"; the match set-up uses its default lists");
        return data;
    }
    std::string problem;
    // Parsed into a record of its own, so whatever a failed read leaves in it is dropped and the
    // untouched defaults in data are returned.
    MultiLocalMenuData read;
    if (!json::FromText(*text, read, &problem))
    {
        Log::Error("Scene data \"", dataPath, "\" cannot be read (", problem, "); the match set-up uses its default lists");
        return data;
    }
    const MultiLocalMenuData defaults;
    // One bad list replaces both: lifes {0, 1} also discards a valid challengeCounts {1, 2}. The
    // start index from the file is kept.
    if (!IsCountList(read.challengeCounts) || !IsCountList(read.lifes))
    {
        Log::Error("Scene data \"", dataPath, "\": a selector list is empty or holds a count below 1; the default lists are used");
        read.challengeCounts = defaults.challengeCounts;
        read.lifes = defaults.lifes;
    }
    if (read.challengeStartIndex < 0)
    {
        read.challengeStartIndex = 0;
    }
    return read;
}

// Null when the child or its Text is missing; callers check for that or pass it to
// ApplySpecialFont, which accepts null.
Text* MultiLocalMenuSceneController::ValueText(const ValueBoxUI& box)
{
    Node* node = box.GetNode().Child("ValueText");
    return node != nullptr ? node->GetComponent<Text>() : nullptr;
}

// The inverse of the default count list {1, 2, 3}: 3 gives index 2, while 1 and anything
// unexpected give 0. A list in another order would need this mapping changed with it.
int MultiLocalMenuSceneController::ConvertNumberOfChalengeToChallengeBoxIndex(int numberOfChallenges)
{
    switch (numberOfChallenges)
    {
    case 2:
        return 1;
    case 3:
        return 2;
    default:
        return 0;
    }
}

void MultiLocalMenuSceneController::OnStart()
{
    MultiLocalSettings& settings = GetDevice().Get<MultiLocalSettings>();
    auto caption = [](const Handle<Text>& text, LOCALIZED_TEXT key) {
        if (Text* t = text.Get())
        {
            t->text = MultiLocalText::Localized(key);
            MultiLocalText::ApplySpecialFont(t);
        }
    };
    caption(titleText, LOCALIZED_TEXT::localMultiplayer);
    caption(lifesText, LOCALIZED_TEXT::lifes);
    caption(numberChallengesText, LOCALIZED_TEXT::numberOfChallenges);
    caption(challengesText, LOCALIZED_TEXT::challenge);

    // Every visit starts the challenge types again from the selectors' starting choice.
    settings.levelTypes.clear();
    const int challenges = settings.Challenges();
    for (int i = 0; i < challenges; ++i)
    {
        // Each new selector also writes its own entry into the list just cleared, through
        // SetChallenge.
        AddChallengeSelector();
    }

    MoveMark(settings.Players());
    for (size_t i = 0; i < playersButtons.size(); ++i)
    {
        if (Button* button = playersButtons[i].Get())
        {
            // The listener holds a handle, not a bare pointer, so a press after the controller is
            // gone does nothing. Button 0 stands for one player, hence the + 1.
            button->AddListener([self = Handle<MultiLocalMenuSceneController>(this), players = static_cast<int>(i) + 1] {
                if (auto* menu = self.Get())
                {
                    menu->SetPlayers(players);
                }
            });
        }
    }

    if (ValueBoxUI* count = numberOfChallengeBox.Get())
    {
        if (Text* value = ValueText(*count))
        {
            value->text = std::to_string(challenges);
        }
        // With the default list and 3 challenges the index is 2 and SetChallengeLength reads back
        // 3, so it neither adds nor removes a selector. If the box's list gives another count,
        // that count wins and the selectors are adjusted to it.
        count->SetCurrentIndex(ConvertNumberOfChalengeToChallengeBoxIndex(challenges));
        SetChallengeLength(*count);
    }
    if (ValueBoxUI* lifes = numberOfLifesBox.Get())
    {
        // Assumes a list that counts up from 1, so 5 lives sit at index 4. With five entries a
        // stored 8 also lands on index 4, and SetLifesCount then stores 5. The inner max keeps the
        // clamp's bounds in order when the list is empty.
        lifes->SetCurrentIndex(std::clamp(settings.Lifes() - 1, 0, std::max(static_cast<int>(lifes->values.size()) - 1, 0)));
        SetLifesCount(*lifes);
    }
}

// Appends one selector with its settings entry. On failure challengeTypes keeps its size, which is
// how SetChallengeLength notices.
void MultiLocalMenuSceneController::AddChallengeSelector()
{
    Node* node = GetDevice().Instantiate(challengeBoxTemplate, challengesGroup.Get());
    auto* box = node != nullptr ? node->GetComponent<ValueBoxUI>() : nullptr;
    if (box == nullptr)
    {
        Log::Error("The challenge selector \"", challengeBoxTemplate, "\" has no value box; no challenge is added");
        if (node != nullptr)
        {
            // The instance already hangs in the challenges group, so it has to be removed again.
            GetDevice().Destroy(node);
        }
        return;
    }
    const int index = static_cast<int>(challengeTypes.size());
    node->SetName("ChallengeBox" + std::to_string(index + 1));
    MultiLocalText::ApplySpecialFont(ValueText(*box));
    // Run once by hand so the selector shows its starting value and has its settings entry before
    // the player touches it.
    SetChallenge(*box, index);
    // The captured index stays right because selectors are removed only from the end.
    box->methods.push_back([self = Handle<MultiLocalMenuSceneController>(this), handle = Handle<ValueBoxUI>(box), index] {
        MultiLocalMenuSceneController* menu = self.Get();
        if (ValueBoxUI* live = handle.Get(); menu != nullptr && live != nullptr)
        {
            menu->SetChallenge(*live, index);
        }
    });
    challengeTypes.emplace_back(node);
}

// Shows and stores the pick of one selector. An unknown value returns before either the text or
// the settings change, so the two cannot drift apart.
void MultiLocalMenuSceneController::SetChallenge(ValueBoxUI& box, int challengeIndex)
{
    if (box.values.empty() || challengeIndex < 0)
    {
        return;
    }
    const int value = ValueAt(box);
    LEVELTYPE levelType;
    std::string shown;
    if (value == randomValue)
    {
        levelType = LEVELTYPE::Random;
        shown = MultiLocalText::Localized(LOCALIZED_TEXT::random);
    }
    else if (IsLocalLevelType(value))
    {
        levelType = static_cast<LEVELTYPE>(value);
        shown = MultiLocalText::DynamicName(levelType);
    }
    else
    {
        Log::Warning("Challenge selector ", challengeIndex + 1, " holds ", value, ", which is no local challenge; nothing changes");
        return;
    }
    if (Text* text = ValueText(box))
    {
        text->text = shown;
    }
    std::vector<LEVELTYPE>& levelTypes = GetDevice().Get<MultiLocalSettings>().levelTypes;
    if (levelTypes.size() <= static_cast<size_t>(challengeIndex))
    {
        // Fills any gap with Random: index 2 on an empty list gives three entries, of which the
        // last is then overwritten.
        levelTypes.resize(static_cast<size_t>(challengeIndex) + 1, LEVELTYPE::Random);
    }
    levelTypes[static_cast<size_t>(challengeIndex)] = levelType;
}

// Stores the count and makes the number of selectors match it. The value is clamped first, so a 5
// in the list is shown and stored as 3.
void MultiLocalMenuSceneController::SetChallengeLength(ValueBoxUI& box)
{
    if (box.values.empty())
    {
        return;
    }
    MultiLocalSettings& settings = GetDevice().Get<MultiLocalSettings>();
    const int count = std::clamp(ValueAt(box), 1, MultiLocalSettings::maxChallenges);
    settings.numberOfChallenges = count;
    if (Text* value = ValueText(box))
    {
        value->text = std::to_string(count);
    }
    while (challengeTypes.size() < static_cast<size_t>(count))
    {
        const size_t before = challengeTypes.size();
        AddChallengeSelector();
        // No growth means the template failed; without this stop the loop would never end.
        if (challengeTypes.size() == before)
        {
            break;
        }
    }
    while (challengeTypes.size() > static_cast<size_t>(count))
    {
        GetDevice().Destroy(challengeTypes.back().Get());
        challengeTypes.pop_back();
        // The settings list can be the shorter one, since SetChallenge adds no entry for a value
        // it rejects. Going from 3 selectors to 1 normally pops two entries here, keeping the
        // first player choice.
        if (settings.levelTypes.size() > challengeTypes.size())
        {
            settings.levelTypes.pop_back();
        }
    }
}

void MultiLocalMenuSceneController::SetLifesCount(ValueBoxUI& box)
{
    if (box.values.empty())
    {
        return;
    }
    const int count = std::max(ValueAt(box), 1);
    if (Text* value = ValueText(box))
    {
        value->text = std::to_string(count);
        Node& slots = value->GetNode();
        for (size_t k = 0; k < slots.ChildCount(); ++k)
        {
            Node* slot = slots.GetChild(k);
            if (slot->ChildCount() > 0)
            {
                // Slot k shows its first child when k + 1 is within the count: with 3 lives slots
                // 0 to 2 are lit and the rest hidden. Empty slots are skipped.
                slot->GetChild(0)->SetActive(static_cast<int>(k) + 1 <= count);
            }
        }
    }
    GetDevice().Get<MultiLocalSettings>().numberOfLifes = count;
}

// Stores the value as picked; MultiLocalSettings::Flags() limits it to 1 to 10 when it is read.
void MultiLocalMenuSceneController::SetFlagsLength(ValueBoxUI& box)
{
    if (box.values.empty())
    {
        return;
    }
    const int count = ValueAt(box);
    if (Text* value = ValueText(box))
    {
        value->text = std::to_string(count);
    }
    GetDevice().Get<MultiLocalSettings>().numberOfFlags = count;
}

void MultiLocalMenuSceneController::MoveMark(int numberOfPlayers)
{
    Node* mark = playersButtonMark.Get();
    // A number of 0 wraps to a huge index, so the one upper bound check below rejects it too.
    const size_t index = static_cast<size_t>(numberOfPlayers - 1);
    if (mark == nullptr || index >= playersButtons.size() || !playersButtons[index])
    {
        return;
    }
    // The parent's position is preferred over the button's own, which is relative to that parent.
    const Node* parent = playersButtons[index]->GetNode().Parent();
    mark->rect.anchoredPosition = parent != nullptr ? parent->rect.anchoredPosition : playersButtons[index]->GetNode().rect.anchoredPosition;
}

// The stored number is clamped, but MoveMark gets it as passed and leaves the mark in place when
// no button has that index.
void MultiLocalMenuSceneController::SetPlayers(int numberOfPlayers)
{
    GetDevice().Get<FrameServices>().PlayTapButtonSound();
    GetDevice().Get<MultiLocalSettings>().numberOfPlayers = std::clamp(numberOfPlayers, 1, MultiLocalSettings::maxPlayers);
    MoveMark(numberOfPlayers);
}

void MultiLocalMenuSceneController::LoadMultiLocalGamePlayScene()
{
    GetDevice().Get<FrameServices>().PlayTapButtonSound();
    ShowLoading(gamePlayScene);
}

void MultiLocalMenuSceneController::OnHomeButtonClick()
{
    GetDevice().Get<FrameServices>().PlayTapButtonSound();
    ShowLoading(homeScene);
}

void MultiLocalMenuSceneController::ShowLoading(std::string_view sceneName)
{
    LoadingPopup::RequestTransition(GetDevice(), sceneName);
}

void MultiLocalMenuSceneController::OnSettingsButtonClick()
{
    GetDevice().Get<FrameServices>().PlayTapButtonSound();
    PopupIdiom::OpenOnce(GetDevice(), settingsPopupTemplate, canvasPopupsParent.Get());
}
}
