/*
 * Plays clips by trigger name and poses the node from the one that plays. SetTrigger starts a clip
 * at once or leaves its name in `pending` for OnEnable; Play shows the first pose, then OnFrame
 * advances `elapsed` and Apply samples the tracks. The helpers behind Apply remember what they
 * last added, so a new pose replaces only the animator's own share and Rebind can take it back.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/AnimatorLog.h"
#include "engine/anim/Opacity.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace pq
{
void Animator::AddClip(std::string name, AnimationClip clip)
{
    // Map entries stay where they are, so `playing` survives additions; a clip added under the
    // playing name takes over midway.
    clips[std::move(name)] = std::move(clip);
}

bool Animator::HasClip(std::string_view name) const
{
    return clips.contains(name);
}

void Animator::SetTrigger(std::string_view name)
{
    // Logged before the lookup, so a trigger without a clip is counted too.
    GetDevice().Get<AnimatorLog>().Add(GetNode().Path(), std::string(name), GetDevice().Time());
    if (!HasClip(name))
    {
        Log::Debug("Animator on \"", GetNode().Path(), "\" has no clip for trigger \"", name, "\"");
        return;
    }
    if (IsActiveAndEnabled())
    {
        Play(name);
    }
    else
    {
        // There is one slot: of several triggers set while inactive, the last one with a clip
        // plays.
        pending = std::string(name);
    }
}

void Animator::ResetTrigger(std::string_view name)
{
    if (IsTriggerPending(name))
    {
        pending.reset();
    }
}

void Animator::Play(std::string_view name)
{
    auto it = clips.find(name);
    if (it == clips.end())
    {
        Log::Debug("Animator on \"", GetNode().Path(), "\" has no clip \"", name, "\"");
        return;
    }
    pending.reset();
    playing = &it->second;
    current = it->first;
    elapsed = 0;
    // The first pose shows at once, so an opening popup never flashes at full size first.
    Apply(0);
}

void Animator::Rebind()
{
    pending.reset();
    playing = nullptr;
    current.clear();
    elapsed = 0;
    ApplyOffset({0, 0});
    ApplyRotation(0);
    if (scaleTouched)
    {
        GetNode().rect.localScale = baseScale;
        appliedScale = {1, 1};
        scaleTouched = false;
    }
    if (fadeTouched)
    {
        ApplyFade(1);
        fadeTouched = false;
    }
}

void Animator::OnEnable()
{
    if (pending)
    {
        // Play clears `pending`, so it gets a copy of the name that outlives the reset.
        const std::string name = *pending;
        Play(name);
    }
}

void Animator::OnFrame()
{
    if (playing == nullptr)
    {
        return;
    }
    elapsed += GetDevice().DeltaTime() * speed;
    const float duration = playing->duration;
    // With duration 0.25 and 0.1 elapsed, t is 0.4. A zero duration gives 1, so the clip ends on
    // its first frame.
    const float t = duration > 0 ? std::min(1.0f, elapsed / duration) : 1.0f;
    Apply(t);
    if (t >= 1)
    {
        playing = nullptr;
    }
}

void Animator::Apply(float t)
{
    for (const AnimationTrack& track : playing->tracks)
    {
        const Vec2 value = track.Sample(t);
        switch (track.property)
        {
        case AnimatedProperty::Fade: ApplyFade(value.x); break;
        case AnimatedProperty::Scale: ApplyScale(value); break;
        case AnimatedProperty::Offset: ApplyOffset(value); break;
        case AnimatedProperty::Rotation: ApplyRotation(value.x); break;
        }
    }
}

void Animator::ApplyOffset(Vec2 offset)
{
    // Only the difference is added: going from offset 10 to 15 moves the node by 5, and moves the
    // game made in between remain.
    GetNode().rect.anchoredPosition += offset - appliedOffset;
    appliedOffset = offset;
}

void Animator::ApplyRotation(float degrees)
{
    GetNode().rect.rotation += degrees - appliedRotation;
    appliedRotation = degrees;
}

void Animator::ApplyScale(Vec2 factor)
{
    Vec2& scale = GetNode().rect.localScale;
    if (!scaleTouched)
    {
        baseScale = scale;
        scaleTouched = true;
    }
    else
    {
        // The game rescaled the node since the last pose: that becomes the new base.
        const Vec2 expected = baseScale * appliedScale;
        const bool moved = std::abs(scale.x - expected.x) > 1e-5f || std::abs(scale.y - expected.y) > 1e-5f;
        // With base 2 and factor 0.5 the expected scale is 1; if the game set 1.5, the base
        // becomes 3. A zero factor cannot be divided out, so the old base stays.
        if (moved && appliedScale.x != 0 && appliedScale.y != 0)
        {
            baseScale = {scale.x / appliedScale.x, scale.y / appliedScale.y};
        }
    }
    scale = baseScale * factor;
    appliedScale = factor;
}

void Animator::ApplyFade(float alpha)
{
    Opacity* opacity = GetNode().GetComponent<Opacity>();
    if (opacity == nullptr)
    {
        opacity = GetNode().AddComponent<Opacity>();
    }
    // Easing may overshoot, as OutBack does, hence the clamp.
    opacity->alpha = std::clamp(alpha, 0.0f, 1.0f);
    fadeTouched = true;
}
}
