/*
 * Creates visual effects from named templates, places them on the canvas and colours them. The
 * play methods share Spawn, which gives null when there is no template or no instance, so each
 * checks the result before touching the effect. They then add what is particular to them: a tint,
 * a hint trail, a sound or a timed destruction. Wild-card places are constants in scene units and
 * are converted to canvas positions first.
 */
#include "game/services/FxManager.h"

#include "engine/app/EventRecorder.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/Manager.h"
#include "engine/fx/ParticleEmitter.h"
#include "game/services/FxMultiPsys.h"
#include "game/services/HintTrailSetup.h"
#include "game/services/SoundManager.h"

#include <cmath>

namespace pq
{
namespace
{
constexpr double timedEffectSeconds = 2;
constexpr float sceneUnitsPerCanvasHeight = 10;
constexpr Vec2 wildBoosterSinglePlayer{0, 0.16f};
constexpr Vec2 wildBoosterMultiplayer{0, -0.54f};
constexpr Vec2 wildBoosterWichFlag{0, -1.278f};

std::string Describe(Vec2 p)
{
    // Rounds to whole canvas units for the event record: a position of 12.6 and 7.2 is written as
    // "13,7".
    return std::to_string(static_cast<int>(std::lround(p.x))) + "," + std::to_string(static_cast<int>(std::lround(p.y)));
}
}

FxManager* FxManager::Instance()
{
    return CurrentInstance<FxManager>();
}

void FxManager::OnCreate()
{
    RegisterManager(*this);
}

Vec2 FxManager::SceneUnitsToCanvas(Vec2 canvasSize, Vec2 sceneUnits)
{
    // Both axes use the scale taken from the height, so shapes keep their proportions on any
    // canvas width. The y term is subtracted because canvas y grows downwards. On a 1080 by 1920
    // canvas the scale is 192, so the scene point (0, -0.54) lands at x 540 and y 960 + 103.68 =
    // 1063.68.
    const float scale = canvasSize.y / sceneUnitsPerCanvasHeight;
    return {canvasSize.x * 0.5f + sceneUnits.x * scale, canvasSize.y * 0.5f - sceneUnits.y * scale};
}

Node* FxManager::Spawn(const std::string& templateName, Vec2 position, std::string_view what)
{
    if (templateName.empty())
    {
        Log::Warning("FxManager: no template for the ", what, " effect");
        return nullptr;
    }
    Device& device = GetDevice();
    // The batch stays open until the position is set. It must be closed even when no instance was
    // created, so the null check sits inside it instead of returning early.
    device.BeginCreationBatch();
    Node* effect = device.Instantiate(templateName, nullptr);
    if (effect != nullptr)
    {
        effect->SetWorldPosition(position);
    }
    device.EndCreationBatch();
    if (effect != nullptr)
    {
        device.Get<EventRecorder>().Record("fx", std::string(what) + " " + templateName + " at " + Describe(position));
    }
    return effect;
}

void FxManager::Tint(Node& effect, Color color)
{
    // An effect without this component on its root keeps the colours of its template.
    if (auto* systems = effect.GetComponent<FxMultiPsys>())
    {
        systems->SetupColorForPsys(color);
    }
}

Node* FxManager::PlayPaintParticles(Vec2 position, Color color)
{
    if (paintParticlesTemplates.empty())
    {
        Log::Warning("FxManager: no paint particle templates");
        return nullptr;
    }
    // The index relies on Range leaving out its upper bound: three templates give 0, 1 or 2. An
    // empty list has no valid index, hence the check above.
    const int pick = GetDevice().GetRandom().Range(0, static_cast<int>(paintParticlesTemplates.size()));
    Node* effect = Spawn(paintParticlesTemplates[static_cast<size_t>(pick)], position, "paint");
    if (effect != nullptr)
    {
        Tint(*effect, color);
    }
    return effect;
}

Node* FxManager::PlayPaintBadParticles(Vec2 position, Color color)
{
    Node* effect = Spawn(paintBadParticlesTemplate, position, "bad paint");
    if (effect != nullptr)
    {
        // Colours the emitter on the effect's root directly; Tint would reach only the systems
        // listed in an FxMultiPsys.
        if (auto* emitter = effect->GetComponent<ParticleEmitter>())
        {
            emitter->startColor = color;
        }
    }
    return effect;
}

Node* FxManager::PlayRocketEffect(Vec2 target, Color color)
{
    Node* effect = Spawn(boosterRocketEffect, target, "rocket");
    if (effect != nullptr)
    {
        Tint(*effect, color);
        GetDevice().Destroy(effect, timedEffectSeconds);
    }
    return effect;
}

Node* FxManager::PlayRocketDataEffect(Vec2 target)
{
    Node* effect = Spawn(boosterRocketDataEffect, target, "data rocket");
    if (effect != nullptr)
    {
        GetDevice().Destroy(effect, timedEffectSeconds);
    }
    return effect;
}

Node* FxManager::PlayHintEffect(Vec2 target, Color color, Vec2 startTrailPosition)
{
    Node* effect = Spawn(hintBoosterEffect, target, "hint");
    if (effect != nullptr)
    {
        HintTrailSetup* setup = nullptr;
        for (const auto& component : effect->Components())
        {
            // Keeps the first hint trail found: once setup is set, later components no longer
            // change it.
            setup = setup != nullptr ? setup : dynamic_cast<HintTrailSetup*>(component.get());
        }
        if (setup != nullptr)
        {
            setup->SetupHintBoosterFx(color, startTrailPosition);
        }
        else
        {
            Log::Warning("FxManager: the hint template \"", hintBoosterEffect, "\" has no hint trail");
        }
    }
    // The paint burst and the sound do not depend on the hint effect, so a hint without a template
    // still marks its target.
    PlayPaintParticles(target, color);
    if (SoundManager* sound = SoundManager::Instance())
    {
        sound->PlayHintBoosterSoundFxWithDelay();
    }
    if (effect != nullptr)
    {
        GetDevice().Destroy(effect, timedEffectSeconds);
    }
    return effect;
}

Node* FxManager::PlayDestroyColorButtonFx(Vec2 target, Color color)
{
    Node* effect = Spawn(destroyColorButtonEffect, target, "destroyed colour button");
    if (effect != nullptr)
    {
        Tint(*effect, color);
    }
    // Played even when no effect was created, so the player still hears the wrong-answer sound.
    if (SoundManager* sound = SoundManager::Instance())
    {
        sound->PlayWrongSoundFx();
    }
    return effect;
}

Node* FxManager::PlayWildBoosterEffect(bool multiplayer)
{
    // On a canvas 1920 high, the single-player place is 30.72 above the centre and the multiplayer
    // one 103.68 below it.
    const Vec2 place = multiplayer ? wildBoosterMultiplayer : wildBoosterSinglePlayer;
    return Spawn(wildBoosterEffect, SceneUnitsToCanvas(GetDevice().CanvasSize(), place), "wild card");
}

Node* FxManager::PlayWildBoosterEffectWichFlag()
{
    // Uses a lower place than both other layouts: 1.278 scene units below the centre, about 245 on
    // a canvas 1920 high.
    return Spawn(wildBoosterEffect, SceneUnitsToCanvas(GetDevice().CanvasSize(), wildBoosterWichFlag), "wild card");
}
}
