#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <functional>
#include <string>
#include <vector>

namespace pq
{
// The visual-effects service: a persistent manager of the first scene that holds the effect
// templates by name. Each request creates one effect at a canvas position, at the top of the
// scene open at that moment (so it ends with that scene), tints it where the effect takes a
// colour, and destroys the rocket and hint effects 2 s later; the others end by themselves.
class FxManager : public Component
{
public:
    static FxManager* Instance();

    // One is drawn uniformly for each paint burst.
    std::vector<std::string> paintParticlesTemplates;
    std::string paintBadParticlesTemplate;
    std::string boosterRocketEffect;
    std::string boosterRocketDataEffect;
    // Replaced by the FxLoadEffects of a scene when that scene starts.
    std::string hintBoosterEffect;
    std::string wildBoosterEffect;
    std::string destroyColorButtonEffect;

    void OnCreate() override;

    // Each returns the effect created, or null when its template is missing.
    Node* PlayPaintParticles(Vec2 position, Color color);
    Node* PlayPaintBadParticles(Vec2 position, Color color);
    Node* PlayRocketEffect(Vec2 target, Color color);
    Node* PlayRocketDataEffect(Vec2 target);
    Node* PlayHintEffect(Vec2 target, Color color, Vec2 startTrailPosition);
    Node* PlayDestroyColorButtonFx(Vec2 target, Color color);
    Node* PlayWildBoosterEffect(bool multiplayer);
    Node* PlayWildBoosterEffectWichFlag();

    // The wild-card effect's places are given in scene units: the camera shows 10 of them from
    // the top of the canvas to the bottom, centred, with y up.
    static Vec2 SceneUnitsToCanvas(Vec2 canvasSize, Vec2 sceneUnits);

private:
    // Creates the effect already placed, so that emitters starting with it start there.
    Node* Spawn(const std::string& templateName, Vec2 position, std::string_view what);
    static void Tint(Node& effect, Color color);
};
}
