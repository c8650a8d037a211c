/*
 * Spawns effects through FxManager and checks where each one is placed, how it is tinted, which
 * sound goes with it and when it removes itself. The test class constructor registers a hint
 * template and a scene that names it, then loads the first scene, so the manager exists before a
 * test body runs. A test asks for an effect, lets the harness advance frames and reads the node
 * back from the scene. Nodes expected to vanish are held in a Handle, which reads false once the
 * node is gone.
 */
#include "engine/fx/ParticleEmitter.h"
#include "engine/fx/Trail.h"
#include "game/services/FxLoadEffects.h"
#include "game/services/FxManager.h"
#include "game/services/FxMultiPsys.h"
#include "game/services/HintTrailSetup.h"
#include "tests/game/services/ServicesFixture.h"

#include <set>

namespace pq::testing
{
namespace
{
constexpr Color red{200, 16, 46, 255};
constexpr Color blue{0, 56, 147, 255};

std::vector<ParticleEmitter*> Emitters(const Node& effect)
{
    return effect.GetComponentsInChildren<ParticleEmitter>();
}

// A hint template of a scene that records what it was handed.
class RecordingHint : public Component, public HintTrailSetup
{
public:
    // Stores both arguments unchanged, so a test can compare them with what it passed to
    // PlayHintEffect.
    void SetupHintBoosterFx(Color color, Vec2 start) override
    {
        received = color;
        startPoint = start;
    }
    Color received;
    Vec2 startPoint;
};
}

class FxManagerTest : public ServicesTest
{
protected:
    FxManagerTest()
    {
        // The template is known by its name alone; the scene registered next hands that name to
        // FxLoadEffects.
        TemplateRegistry::Register("Tests/SceneHint", [](Node& root) { root.AddComponent<RecordingHint>(); });
        SceneRegistry::Register("FxLoadEffectsScene", [](Device& device) {
            device.CreateNode("Effects")->AddComponent<FxLoadEffects>()->fxHintStaticTemplate = "Tests/SceneHint";
        });
        Start();
    }

    // Dereferences the instance without a check, so it can be used only after Start has loaded the
    // scene that creates the manager.
    FxManager& Fx() { return *FxManager::Instance(); }
};

TEST_F(FxManagerTest, PaintBurstIsPlacedTintedAndEndsByItself)
{
    const Vec2 at{300, 700};
    Node* effect = Fx().PlayPaintParticles(at, red);
    ASSERT_NE(effect, nullptr);
    // Taken while the node is alive. The raw pointer would dangle after the burst ends, but the
    // handle can still be asked.
    Handle<Node> handle(effect);
    EXPECT_EQ(effect->Parent(), nullptr) << "effects sit at the top of the scene";
    EXPECT_NEAR(effect->WorldPosition().x, at.x, 0.01);
    EXPECT_NEAR(effect->WorldPosition().y, at.y, 0.01);
    harness.Step();
    const auto emitters = Emitters(*effect);
    ASSERT_FALSE(emitters.empty());
    for (const ParticleEmitter* emitter : emitters)
    {
        EXPECT_EQ(emitter->startColor, red);
        ASSERT_FALSE(emitter->Particles().empty());
        // With at.x = 300 the first particle may lie anywhere from 260 to 340.
        EXPECT_NEAR(emitter->Particles().front().position.x, at.x, 40) << "the burst starts where the effect was asked for";
    }
    EXPECT_TRUE(harness.RunUntil([&] { return !handle; }, 3)) << "a paint burst ends once its particles have faded";
}

TEST_F(FxManagerTest, PaintBurstDrawsItsTemplateUniformlyFromTheList)
{
    // A list of one entry leaves the draw a single outcome, so all five names must agree.
    Fx().paintParticlesTemplates = {"Effects/PaintParticles1"};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(Fx().PlayPaintParticles({0, 0}, red)->Name(), "PaintParticles1(Clone)");
    }
    Fx().paintParticlesTemplates = {"Effects/PaintParticles0", "Effects/PaintParticles1", "Effects/PaintParticles2"};
    std::set<std::string> seen;
    // With three equally likely templates, the chance that a given one is missing after 60 draws
    // is (2/3)^60, about 3 in 10^11, so a set of three names does not depend on luck.
    for (int i = 0; i < 60; ++i)
    {
        seen.insert(Fx().PlayPaintParticles({0, 0}, red)->Name());
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(FxManagerTest, BadPaintSetsItsOwnStartColour)
{
    Node* effect = Fx().PlayPaintBadParticles({500, 500}, blue);
    ASSERT_NE(effect, nullptr);
    // Read with no frame in between, so the call itself must have set the colour on the root's
    // emitter.
    EXPECT_EQ(effect->GetComponent<ParticleEmitter>()->startColor, blue);
    Handle<Node> handle(effect);
    EXPECT_TRUE(harness.RunUntil([&] { return !handle; }, 3));
}

TEST_F(FxManagerTest, TimedEffectsGoAfterTwoSecondsOrWithTheirScene)
{
    Handle<Node> rocket(Fx().PlayRocketEffect({100, 100}, red));
    Handle<Node> dataRocket(Fx().PlayRocketDataEffect({100, 100}));
    ASSERT_TRUE(rocket && dataRocket);
    for (ParticleEmitter* emitter : Emitters(*rocket))
    {
        EXPECT_EQ(emitter->startColor, red);
    }
    // The two runs bracket the limit: at 1.9 s both effects must live, at 2.1 s both must be gone.
    harness.RunFor(1.9);
    EXPECT_TRUE(rocket && dataRocket);
    harness.RunFor(0.2);
    EXPECT_FALSE(rocket);
    EXPECT_FALSE(dataRocket);

    // This rocket is one frame old when the scene changes, so its two-second timer cannot be what
    // removes it.
    Handle<Node> early(Fx().PlayRocketEffect({100, 100}, red));
    harness.Step();
    harness.LoadScene(nextScene);
    EXPECT_FALSE(early) << "an effect belongs to the scene open when it was made";
}

TEST_F(FxManagerTest, HintEffectRunsAColouredTrailFromTheButtonAndSoundsLater)
{
    const Vec2 target{540, 800};
    const Vec2 button{900, 1700};
    // Cleared so that the sound and the paint event found below can come only from this hint.
    harness.Sounds().Clear();
    GetDevice().Get<EventRecorder>().Clear();
    const double asked = GetDevice().Time();
    Handle<Node> hint(Fx().PlayHintEffect(target, blue, button));
    ASSERT_TRUE(hint);
    EXPECT_NEAR(hint->WorldPosition().x, target.x, 0.01);
    EXPECT_NEAR(hint->WorldPosition().y, target.y, 0.01);
    Node* start = hint->Find("TrailStart");
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->ActiveSelf());
    EXPECT_NEAR(start->WorldPosition().x, button.x, 0.01) << "the trail begins at the hint button";
    EXPECT_NEAR(start->WorldPosition().y, button.y, 0.01);
    EXPECT_EQ(start->GetComponent<Trail>()->startColor, blue);
    EXPECT_TRUE(start->GetComponent<Trail>()->Enabled());
    EXPECT_TRUE(GetDevice().Get<EventRecorder>().Contains("fx", "paint")) << "a paint burst in the same colour at the target";

    ASSERT_TRUE(harness.RunUntil([&] { return harness.Sounds().WasPlayed("hintBoosterSoundFx"); }, 1));
    // Time moves in whole frames, so the sound may fall up to one frame away from 0.1 s; the extra
    // 1e-6 absorbs rounding.
    EXPECT_NEAR(GetDevice().Time() - asked, 0.1, GameHarness::frameStep + 1e-6);
    // From here the clock reads about 0.6 s, then 1.9 s and 2.1 s after the request: trail
    // arrived, hint still alive, hint gone.
    harness.RunFor(0.5);
    EXPECT_NEAR(start->WorldPosition().x, target.x, 1) << "the trail has reached the region";
    EXPECT_GT(start->GetComponent<Trail>()->Points().size(), 2u);
    harness.RunFor(1.3);
    EXPECT_TRUE(hint);
    harness.RunFor(0.2);
    EXPECT_FALSE(hint) << "2 s after the request";
}

TEST_F(FxManagerTest, ASceneWithItsOwnHintTemplateDecidesEveryLaterHint)
{
    // This scene's FxLoadEffects passes its template on to the persistent manager. The next scene
    // has no such component, so a hint made there shows that the manager kept the template.
    harness.LoadScene("FxLoadEffectsScene");
    harness.Step();
    harness.LoadScene(nextScene);
    Node* hint = Fx().PlayHintEffect({10, 20}, red, {30, 40});
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->Name(), "SceneHint(Clone)");
    const RecordingHint* recorded = hint->GetComponent<RecordingHint>();
    EXPECT_EQ(recorded->received, red);
    EXPECT_EQ(recorded->startPoint, (Vec2{30, 40}));
}

TEST_F(FxManagerTest, DestroyedColourButtonBurstsAndSoundsWrongAtOnce)
{
    harness.Sounds().Clear();
    Handle<Node> effect(Fx().PlayDestroyColorButtonFx({200, 1500}, red));
    ASSERT_TRUE(effect);
    // Checked before any step, so the sound has to start inside the call.
    EXPECT_TRUE(harness.Sounds().WasPlayed("wrongSoundFx"));
    harness.Step();
    for (ParticleEmitter* emitter : Emitters(*effect))
    {
        EXPECT_EQ(emitter->startColor, red);
    }
    EXPECT_TRUE(harness.RunUntil([&] { return !effect; }, 3));
}

TEST_F(FxManagerTest, WildCardEffectPlacesFollowTheScreen)
{
    const Vec2 canvas = GetDevice().CanvasSize();
    // Offsets are measured in tenths of the canvas height, and y grows downwards. On a canvas 1920
    // high a unit is 192, so the single-player effect sits 30.72 above the centre and the online
    // one 134.4 lower, which is 0.54 units below the centre.
    const float unit = canvas.y / 10;
    const Vec2 single = Fx().PlayWildBoosterEffect(false)->WorldPosition();
    const Vec2 online = Fx().PlayWildBoosterEffect(true)->WorldPosition();
    const Vec2 wichFlag = Fx().PlayWildBoosterEffectWichFlag()->WorldPosition();
    EXPECT_NEAR(single.x, canvas.x / 2, 0.01);
    EXPECT_NEAR(single.y, canvas.y / 2 - 0.16f * unit, 0.01);
    EXPECT_NEAR(online.y - single.y, 0.7f * unit, 0.01) << "0.7 units lower in an online match";
    EXPECT_NEAR(wichFlag.y, canvas.y / 2 + 1.278f * unit, 0.01);
}

TEST_F(FxManagerTest, AMissingTemplateIsLoggedAndCreatesNothing)
{
    // Two ways for a template to be missing: an empty name, logged by the role of the effect, and
    // a name that is not registered, logged by the name itself.
    Fx().boosterRocketEffect.clear();
    Fx().wildBoosterEffect = "Effects/NoSuchEffect";
    EXPECT_EQ(Fx().PlayRocketEffect({0, 0}, red), nullptr);
    EXPECT_EQ(Fx().PlayWildBoosterEffect(false), nullptr);
    EXPECT_TRUE(harness.Log().Contains("no template for the rocket effect"));
    EXPECT_TRUE(harness.Log().Contains("Effects/NoSuchEffect"));
}
}
