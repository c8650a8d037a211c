#pragma once

#include "engine/core/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/data/StageDO.h"
#include "game/stage/Dynamic.h"
#include "game/stage/Flag.h"
#include "game/stage/MultiLocalManager.h"
#include "game/stage/MultiLocalSettings.h"
#include "game/stage/Palette.h"
#include "game/stage/PlayerTurnPopup.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pq::localtest
{
constexpr const char* turnPopup = "MultiplayerTurnPopup(Clone)";
constexpr const char* roundPopup = "RoundResultPopup(Clone)";
constexpr const char* finalPopup = "LocalMultiFinalResultPopup(Clone)";

// A local match driven as the players would: the settings of the set-up, then taps on the
// popups' buttons and, during a turn, on the palette and the flags.
class MatchDriver
{
public:
    explicit MatchDriver(GameHarness& harness) : harness(harness) {}

    MultiLocalSettings& Settings() { return harness.GetDevice().Get<MultiLocalSettings>(); }

    void Start(int players, std::vector<LEVELTYPE> levelTypes, int lifes = 5)
    {
        MultiLocalSettings& settings = Settings();
        settings.numberOfPlayers = players;
        settings.numberOfChallenges = static_cast<int>(levelTypes.size());
        settings.levelTypes = std::move(levelTypes);
        settings.numberOfLifes = lifes;
        harness.LoadScene("MultiLocalGamePlayScene");
        harness.Step(2);
    }

    MultiLocalManager& Manager() const { return *harness.FindComponent<MultiLocalManager>(); }
    Dynamic* Mechanic() const { return Manager().StageDynamic(); }

    bool WaitFor(std::string_view name, double seconds = 10)
    {
        return harness.RunUntil([&] { return harness.Find(name) != nullptr; }, seconds);
    }

    std::string Text(std::string_view path) const
    {
        const Node* node = harness.Find(path);
        const pq::Text* text = node != nullptr ? node->GetComponent<pq::Text>() : nullptr;
        return text != nullptr ? text->text : std::string("<no text at ") + std::string(path) + ">";
    }

    // Taps Play on the turn popup and waits until the popup is gone and the turn's mechanic plays.
    bool BeginTurn()
    {
        if (!WaitFor(turnPopup) || !harness.Tap(std::string(turnPopup) + "/ButtonsGroup/PlayButton"))
        {
            return false;
        }
        // The popup takes touches until it is gone.
        return harness.RunUntil([&] { return harness.Find(turnPopup) == nullptr; }, 2) &&
            harness.RunUntil([&] { return Mechanic() != nullptr && Mechanic()->GameState() == GAME_STATE::Playing; }, 10);
    }

    // Everything a player can tap during a turn: the palette's buttons and the flags' regions.
    std::vector<Node*> Targets() const
    {
        std::vector<Node*> targets;
        const MultiLocalManager& manager = Manager();
        for (const Handle<Node>& parent : {manager.paletteParent, manager.flagParent})
        {
            CollectTargets(parent.Get(), targets);
        }
        return targets;
    }

private:
    static void CollectTargets(Node* node, std::vector<Node*>& targets)
    {
        if (node == nullptr || !node->ActiveInHierarchy())
        {
            return;
        }
        const Button* button = node->GetComponent<Button>();
        if ((button != nullptr && button->IsInteractable()) || node->Name() == "Anchor")
        {
            targets.push_back(node);
        }
        for (size_t i = 0; i < node->ChildCount(); ++i)
        {
            CollectTargets(node->GetChild(i), targets);
        }
    }

    GameHarness& harness;
};
}
