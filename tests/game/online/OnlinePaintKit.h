#pragma once

#include "OnlineTestKit.h"

#include "engine/ui/Canvas.h"
#include "game/data/StorageManager.h"
#include "game/online/ODynamicRegionPainting.h"
#include "game/scenes/SceneKit.h"
#include "game/stage/Flag.h"
#include "game/stage/Palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pq::onlinetest
{
// The scripted match with what the painting mechanics ask beyond it: the opponent's statistics,
// the pirate frame and zone marker templates, and counts of the alerts they raise.
class PaintMatch : public ScriptedMatch
{
public:
    OnlineResultData ResultShown() const override
    {
        OnlineResultData shown;
        shown.opponentStats = opponentStats;
        return shown;
    }
    std::string PirateFlagFrame() const override { return "OnLine/PirateFlagFrame"; }
    std::string TargetedZoneTemplate() const override { return "Stage/TargetedZone"; }
    Node* MainCanvas() const override { return canvas; }
    void ShowPirateAlert() override { ++pirateAlerts; }
    void DestroyWaitingText() override { ++waitingTextsDestroyed; }

    Stats opponentStats;
    Node* canvas = nullptr;
    int pirateAlerts = 0;
    int waitingTextsDestroyed = 0;
};

inline std::vector<FLAG_TYPE> TwelvePaintFlags()
{
    return {FLAG_TYPE::Italy, FLAG_TYPE::France, FLAG_TYPE::Japan, FLAG_TYPE::Poland, FLAG_TYPE::Ukraine, FLAG_TYPE::Germany,
        FLAG_TYPE::Indonesia, FLAG_TYPE::Belgium, FLAG_TYPE::Ireland, FLAG_TYPE::Austria, FLAG_TYPE::Nigeria, FLAG_TYPE::Peru};
}

// One online painting run on a headless device against a scripted opponent, played as a player
// would: through the moves the mechanic offers, as taps on the canvas.
template <class T>
class PaintRun
{
public:
    explicit PaintRun(LEVELTYPE type, std::vector<FLAG_TYPE> flags = TwelvePaintFlags())
    {
        EnsurePersistentManagers(harness.GetDevice());
        harness.Step();
        Device& device = harness.GetDevice();
        Node& game = Canvas::Create(device, "CanvasGame", 0)->GetNode();
        match.canvas = &game;
        match.flagParent = device.CreateNode("FlagParent", &game);
        SceneKit::Place(*match.flagParent, {1000, 660}, {0, -200});
        match.paletteParent = device.CreateNode("PaletteParent", &game);
        SceneKit::Place(*match.paletteParent, {1040, 300}, {0, 560});
        match.popups = &Canvas::Create(device, "CanvasPopups", 10)->GetNode();
        match.stage = Record(type, {INGAMEBOOSTERTYPE::Rocket, INGAMEBOOSTERTYPE::ColorHint, INGAMEBOOSTERTYPE::WildCard});
        match.stage.flagsRounds = {{"Round", std::move(flags)}};
    }

    T& Start()
    {
        Node* node = harness.GetDevice().CreateNode("OnLineStageManager");
        run = node->AddComponent<T>();
        run->port = &match;
        harness.Step();
        run->SetGameState(GAME_STATE::Playing);
        return *run;
    }

    // Plays the first move of that kind the mechanic offers; false when it offers none.
    bool Play(bool right)
    {
        for (const AutoPlayMove& move : run->AutoPlayMoves())
        {
            if (move.right == right)
            {
                for (Vec2 tap : move.taps)
                {
                    harness.TouchWorld(tap);
                }
                return true;
            }
        }
        return false;
    }
    // A right region, then the wait for what follows it.
    bool PaintRight()
    {
        if (!Play(true))
        {
            return false;
        }
        harness.RunFor(ODynamicRegionPainting::newPaletteDelay + 0.1);
        if (run->FlagInPlay() == nullptr && !run->RunEnded())
        {
            harness.RunFor(match.NextFlagDelay() + 0.1);
        }
        return true;
    }
    // Paints the flag in play to its end; false when a move was missing on the way.
    bool PaintFlag()
    {
        const Flag* flag = run->FlagInPlay();
        for (int moves = 0; moves < 20 && flag != nullptr && run->FlagInPlay() == flag; ++moves)
        {
            if (!PaintRight())
            {
                return false;
            }
        }
        return flag != nullptr && run->FlagInPlay() != flag;
    }
    // Paints flags until the run has written its finished turn; the number painted.
    int PaintToTheEnd()
    {
        int painted = 0;
        while (match.ownTurn == 0 && painted < 20 && PaintFlag())
        {
            ++painted;
        }
        return painted;
    }
    // Ends the run at once by three wrong regions.
    void LoseAllLives()
    {
        for (int i = 0; i < 3; ++i)
        {
            ASSERT_TRUE(Play(false));
        }
    }
    int PaletteCount() const
    {
        int count = 0;
        for (const auto& child : match.paletteParent->Children())
        {
            count += child->GetComponent<Palette>() != nullptr && !child->DestroyQueued() && !child->GetComponent<Palette>()->Destroying();
        }
        return count;
    }
    bool ResultOpen() { return harness.Find("CanvasPopups/OResultPopup(Clone)") != nullptr; }
    // The colours on the palette in play, in button order.
    std::vector<Color> PaletteColors() const
    {
        std::vector<Color> colors;
        const Palette* palette = run->CurrentPalette();
        for (size_t i = 0; palette != nullptr && i < palette->colorButtons.size(); ++i)
        {
            if (const UiImage* image = palette->ButtonImageAt(i))
            {
                colors.push_back(image->color);
            }
        }
        return colors;
    }
    StorageManager& Store() { return *StorageManager::Instance(); }

    GameHarness harness;
    platform::FakeServices fakes{platform::InstallFakeServices(harness.GetDevice())};
    PaintMatch match;
    T* run = nullptr;
};

inline Stats StatsWith(std::vector<std::pair<STATS, int>> counts)
{
    Stats stats;
    for (StatDO& entry : stats.StatsData())
    {
        for (const auto& [stat, count] : counts)
        {
            if (entry.Stat() == stat)
            {
                entry.SetCount(count);
            }
        }
    }
    return stats;
}

// How a run ends and what the statistics read, for the table of a mechanic's changes.
struct StatsCase
{
    const char* what;
    int ownFlags;
    int opponentScore;
    bool opponentLeaves;
    bool markForLose;
    std::vector<std::pair<STATS, int>> own;
    std::vector<std::pair<STATS, int>> opponent;
    std::vector<StatDO> changes;
};

// Plays each case to its result: the own flags painted, then the lives lost, the opponent's
// score and departure scripted; the mechanic's changes must be those of the case, in order.
template <class T>
void ExpectStatsChanges(LEVELTYPE type, const std::vector<StatsCase>& cases)
{
    for (const StatsCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        PaintRun<T> play(type);
        play.Store().userStats = StatsWith(c.own);
        play.match.opponentStats = StatsWith(c.opponent);
        play.match.markForLose = c.markForLose;
        play.Start();
        for (int i = 0; i < c.ownFlags; ++i)
        {
            ASSERT_TRUE(play.PaintFlag());
        }
        play.LoseAllLives();
        play.match.opponentScore = c.opponentScore;
        play.match.opponentTurn = 1;
        play.match.opponentInRoom = !c.opponentLeaves;
        play.harness.RunFor(3);
        ASSERT_TRUE(play.ResultOpen());
        const std::vector<StatDO>& changes = play.run->StatsAdquired();
        ASSERT_EQ(changes.size(), c.changes.size());
        for (size_t i = 0; i < changes.size(); ++i)
        {
            EXPECT_EQ(changes[i].Stat(), c.changes[i].Stat());
            EXPECT_EQ(changes[i].Count(), c.changes[i].Count()) << EnumName(changes[i].Stat());
        }
    }
}
}
