/*
 * Runs a fixed sequence of about five seconds from OnStart: a second's pause, a count-down of
 * four, then the close trigger and the handler. The handler is read only at the end, so SetupPopup
 * has to come before then.
 */
#include "game/online/InvasionPopup.h"

#include "engine/anim/Animator.h"
#include "engine/core/Node.h"
#include "game/campaign/PlayerAvatarUI.h"
#include "game/stage/CountDownUI.h"

namespace pq
{
void InvasionPopup::SetupPopup(UIHandler h, const CustomFlagDO& customFlag)
{
    if (PlayerAvatarUI* avatar = oponentAvatarUI.Get())
    {
        avatar->SetupAvatar(customFlag);
    }
    handler = std::move(h);
}

void InvasionPopup::OnStart()
{
    StartRoutine([this] { return ClosePopupRoutine(); });
}

Routine InvasionPopup::ClosePopupRoutine()
{
    co_await Seconds(1);
    if (CountDownUI* countDown = countDownUI.Get())
    {
        countDown->StartCountDown(4, true);
    }
    co_await Seconds(4);
    if (Animator* animator = GetNode().GetComponent<Animator>())
    {
        animator->SetTrigger("Close");
    }
    // Called straight after the trigger, without waiting for the closing animation, and also when
    // there is no animator.
    if (handler)
    {
        handler();
    }
}
}
