/*
 * Drives the game's sound object through a running scene and checks what reaches its audio
 * sources. The harness's recorder notes each play with its clip, node, pitch and time, and the
 * helper below narrows that list to one source. Tests built on the fixture start the scene first
 * and then clear the recorder, so plays from start-up do not count, before they ask for sounds.
 * The switch test builds its own harness for each case because settings have to be stored before
 * the scene loads.
 */
#include "engine/audio/AudioClip.h"
#include "game/data/StoredSettings.h"
#include "game/services/SoundManager.h"
#include "game/stage/HudServices.h"
#include "tests/game/services/ServicesFixture.h"

#include <optional>

namespace pq::testing
{
namespace
{
// Matches on the end of the node's path. Pass "/FxSource" with its slash for the game source: a
// bare "FxSource" would also match "UIFxSource" and mix the two sources.
std::vector<SoundEvent> PlaysOn(AudioRecorder& recorder, std::string_view sourceNode)
{
    std::vector<SoundEvent> plays;
    for (const SoundEvent& event : recorder.Plays())
    {
        if (event.node.ends_with(sourceNode))
        {
            plays.push_back(event);
        }
    }
    return plays;
}
}

class SoundManagerTest : public ServicesTest
{
protected:
    // Call it after Start(), which brings up the scene that holds the manager. The expectation
    // only records a failure, since a fatal assertion cannot be used in a function that returns a
    // value.
    SoundManager& Sound()
    {
        SoundManager* sound = SoundManager::Instance();
        EXPECT_NE(sound, nullptr);
        return *sound;
    }
};

// Only a stored 0 mutes. A missing key counts as on, and so does any other number, as the last row
// shows with 1 and 7. The effects switch governs both effect sources, the music switch only the
// music.
TEST(SoundManagerSwitches, StoredSwitchesMuteTheirSourcesAtCreation)
{
    struct Case
    {
        const char* name;
        std::optional<int> fx;
        std::optional<int> music;
        bool effectsMuted;
        bool musicMuted;
    };
    const Case cases[] = {
        {"neither key stored", std::nullopt, std::nullopt, false, false},
        {"effects off, music absent", 0, std::nullopt, true, false},
        {"music off only", std::nullopt, 0, false, true},
        {"both off", 0, 0, true, true},
        {"values other than 0 leave the sound on", 1, 7, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh harness for each row, so a key stored by one case cannot leak into a later row
        // that expects it to be absent.
        GameHarness local;
        RegisterServicesTestScenes();
        // An empty optional leaves the key unwritten, which is a different case from storing a
        // value.
        if (c.fx)
        {
            local.GetDevice().Settings().SetInt(StoredSettings::CustomFxVolume, *c.fx);
        }
        if (c.music)
        {
            local.GetDevice().Settings().SetInt(StoredSettings::CustomMusicVolume, *c.music);
        }
        local.LoadScene(firstScene);
        local.Step();
        SoundManager* sound = SoundManager::Instance();
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->audioSourceFx->Mute(), c.effectsMuted);
        EXPECT_EQ(sound->audioSourceUIFx->Mute(), c.effectsMuted);
        EXPECT_EQ(sound->musicSource->Mute(), c.musicMuted);
        EXPECT_TRUE(sound->musicSource->IsPlaying()) << "the music plays from the first scene on, muted or not";
    }
}

TEST_F(SoundManagerTest, EveryClipOfTheSceneDataIsLoaded)
{
    Start();
    SoundManager& sound = Sound();
    for (const SoundManager::Clip* clip : {&sound.succesSoundFx, &sound.wrongSoundFx, &sound.hintBoosterSoundFx,
             &sound.pirateAlertSoundFx, &sound.colorButtonSoundFx, &sound.wildFlagSoundFx, &sound.eraserSoundFx,
             &sound.superEraserSoundFx, &sound.tapButtonSoundFx, &sound.tapLanguajeSoundFx, &sound.slideSoundFx,
             &sound.loseSoundFx, &sound.winSoundFx, &sound.starSound, &sound.turnPageSoundFx, &sound.countDownSoundFx,
             &sound.getBoosterSoundFx, &sound.coinDropSoundFx})
    {
        EXPECT_NE(*clip, nullptr);
    }
    EXPECT_FALSE(harness.Log().Contains(LogLevel::Warning, "Scenes/SoundClips"));
}

// Three plays split over two sources: tap and slide go to the interface source in that order,
// success goes to the game source. The interface source holds the slide's clip at the end.
TEST_F(SoundManagerTest, EachPlayGoesToItsSourceAndCutsTheSoundBefore)
{
    Start();
    harness.Sounds().Clear();
    Sound().PlayTapButtonSoundFx();
    Sound().PlaySlideSoundFx();
    Sound().PlaySuccesSoundFx();
    const auto ui = PlaysOn(harness.Sounds(), "UIFxSource");
    ASSERT_EQ(ui.size(), 2u);
    EXPECT_EQ(ui[0].clip, "tapButtonSoundFx");
    EXPECT_EQ(ui[1].clip, "slideSoundFx");
    EXPECT_EQ(Sound().audioSourceUIFx->clip->Name(), "slideSoundFx") << "one clip at a time: the slide replaced the tap";
    const auto game = PlaysOn(harness.Sounds(), "/FxSource");
    ASSERT_EQ(game.size(), 1u);
    EXPECT_EQ(game[0].clip, "succesSoundFx");
}

// All six plays share one source, so pitch can carry over from one to the next. The star's 2 is
// gone by the following tap, while the count-down's 3 is still there for the last tap.
TEST_F(SoundManagerTest, StarSoundPitchIsForItselfWhileTheCountDownKeepsItsPitch)
{
    Start();
    harness.Sounds().Clear();
    Sound().PlayStarSound(2);
    Sound().PlayTapButtonSoundFx();
    Sound().PlayCountDownSoundFx(1);
    Sound().PlayCoinDropSoundFx();
    Sound().PlayCountDownSoundFx(3);
    Sound().PlayTapButtonSoundFx();
    const auto ui = PlaysOn(harness.Sounds(), "UIFxSource");
    ASSERT_EQ(ui.size(), 6u);
    EXPECT_FLOAT_EQ(ui[0].pitch, 2);
    EXPECT_FLOAT_EQ(ui[1].pitch, 1) << "the tap after a star plays at pitch 1";
    EXPECT_FLOAT_EQ(ui[3].pitch, 1) << "a count-down at pitch 1 leaves the pitch at 1";
    EXPECT_FLOAT_EQ(ui[4].pitch, 3);
    EXPECT_FLOAT_EQ(ui[5].pitch, 3) << "the count-down's pitch stays on its source";
}

TEST_F(SoundManagerTest, DelayedPlaysSoundAfterTheirDelayOnTheirSource)
{
    Start();
    struct Case
    {
        const char* clip;
        const char* source;
        void (SoundManager::*play)();
        double delay;
    };
    const double tapLength = Sound().tapButtonSoundFx->Length();
    // With a clip of almost no length, the wild flag row would pass even if its sound played at
    // once.
    ASSERT_GT(tapLength, 0.05);
    const Case cases[] = {
        {"getBoosterSoundFx", "UIFxSource", &SoundManager::PlayGetBoosterSoundFx, 0.6},
        {"eraserSoundFx", "/FxSource", &SoundManager::PlayEraserBoosterWithDelay, 0.1},
        {"superEraserSoundFx", "/FxSource", &SoundManager::PlaySuperEraserSoundFxWithDelay, 0.1},
        {"hintBoosterSoundFx", "/FxSource", &SoundManager::PlayHintBoosterSoundFxWithDelay, 0.1},
        {"wildFlagSoundFx", "/FxSource", &SoundManager::PlayWildSoundFxWithDelay, tapLength},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.clip);
        harness.Sounds().Clear();
        const double asked = GetDevice().Time();
        (Sound().*c.play)();
        ASSERT_TRUE(harness.RunUntil([&] { return harness.Sounds().WasPlayed(c.clip); }, 2));
        const auto plays = PlaysOn(harness.Sounds(), c.source);
        ASSERT_EQ(plays.size(), 1u);
        // A play can only happen on a frame, so it may land up to one step away from the exact
        // delay; the tiny extra absorbs rounding.
        EXPECT_NEAR(plays[0].time - asked, c.delay, GameHarness::frameStep + 1e-6);
    }
}

// The scene changes before a single frame has run, so the play is still pending at that moment. It
// must then sound exactly once, neither lost nor repeated.
TEST_F(SoundManagerTest, ADelayedPlaySurvivesTheSceneChangeOfItsCaller)
{
    Start();
    harness.Sounds().Clear();
    Sound().PlayWildSoundFxWithDelay();
    harness.LoadScene(nextScene);
    harness.RunFor(1);
    EXPECT_EQ(harness.Sounds().PlayCount("wildFlagSoundFx"), 1u);
}

TEST_F(SoundManagerTest, ASecondManagerInALaterSceneRemovesItselfAndTheFirstKeepsPlaying)
{
    Start();
    SoundManager* first = SoundManager::Instance();
    // Loading the first scene again brings in another manager. After one step the instance must
    // still be the old pointer and the search must find a single object.
    harness.LoadScene(firstScene);
    harness.Step();
    EXPECT_EQ(SoundManager::Instance(), first);
    EXPECT_EQ(GetDevice().FindObjectsOfType<SoundManager>().size(), 1u);
    harness.Sounds().Clear();
    first->PlayWinSoundFx();
    EXPECT_TRUE(harness.Sounds().WasPlayed("winSoundFx"));
}

TEST_F(SoundManagerTest, TheHeadsUpCountDownTicksThroughTheSoundManager)
{
    Start();
    harness.Sounds().Clear();
    GetDevice().Get<HudServices>().PlayCountDownSound(1);
    const auto ui = PlaysOn(harness.Sounds(), "UIFxSource");
    ASSERT_EQ(ui.size(), 1u);
    EXPECT_EQ(ui[0].clip, "countDownSoundFx");
}
}
