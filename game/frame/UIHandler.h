#pragma once

#include "engine/core/Object.h"

#include <functional>
#include <utility>

namespace pq
{
// Parameterless callbacks with which popups and services call back into whoever opened them: a
// popup runs its UIHandler when it closes or succeeds, the local-match popups run their
// OnClickButtonHandler behind their buttons, the rewarded-video service its VideoRewardHandler
// when a video pays. Empty means "nothing to run".
using UIHandler = std::function<void()>;
using OnClickButtonHandler = std::function<void()>;
using VideoRewardHandler = std::function<void()>;

// Wraps a member call so that it runs only while its owner lives: a callback kept by a popup or
// a service past the owner's end does nothing instead of reaching a destroyed object.
template <class T, class F>
std::function<void()> BindToOwner(T* owner, F&& call)
{
    return [owner = Handle<T>(owner), call = std::forward<F>(call)]() mutable {
        if (T* live = owner.Get())
        {
            call(*live);
        }
    };
}

// A button's action: `member` of `owner`, run only while the owner lives.
template <class T, class F>
std::function<void()> CallMember(T* owner, F member)
{
    return BindToOwner(owner, [member](T& live) { (live.*member)(); });
}
}
