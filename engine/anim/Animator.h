#pragma once

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace pq
{
// Plays short tween clips on its node when a named trigger is set ("Close", "Show", "Shake"...).
// A trigger plays its clip at once when the animator is running, or when it next runs; a later
// trigger replaces the clip that plays. Clips move the node relative to where the game put it
// (offsets and rotation add, scale multiplies, fades drive the node's Opacity), so the game may
// keep placing the node meanwhile. Nothing waits on a clip; removing the animator leaves the node
// as the clip left it. Every trigger is written to the device's AnimatorLog.
class Animator : public Component
{
public:
    float speed = 1;

    void AddClip(std::string name, AnimationClip clip);
    bool HasClip(std::string_view name) const;

    void SetTrigger(std::string_view name);
    // Forgets a trigger that has not played yet.
    void ResetTrigger(std::string_view name);
    bool IsTriggerPending(std::string_view name) const { return pending && *pending == name; }
    // Starts a clip from its beginning now, without a trigger.
    void Play(std::string_view name);
    // Stops, forgets pending triggers and puts the node back as it was before any clip.
    void Rebind();

    bool IsPlaying() const { return playing != nullptr; }
    const std::string& CurrentClip() const { return current; }

    void OnEnable() override;
    void OnFrame() override;

private:
    void Apply(float t);
    void ApplyOffset(Vec2 offset);
    void ApplyRotation(float degrees);
    void ApplyScale(Vec2 factor);
    void ApplyFade(float alpha);

    std::map<std::string, AnimationClip, std::less<>> clips;
    std::optional<std::string> pending;
    const AnimationClip* playing = nullptr;
    std::string current;
    float elapsed = 0;

    // What the clips have added to the node, so it can be taken back.
    Vec2 appliedOffset;
    float appliedRotation = 0;
    Vec2 appliedScale{1, 1};
    Vec2 baseScale{1, 1};
    bool scaleTouched = false;
    bool fadeTouched = false;
};
}
