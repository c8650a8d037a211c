/*
 * Moves both avatars along the match's track and marks the points reached. SetupPaths must run
 * first: it draws the avatars, puts them on their first points and sets the flag OnFrame waits
 * for. From then on OnFrame reads both scores from the room each frame, so the track keeps no
 * score of its own. Skulls, shaking and greying are separate calls laid over that movement.
 */
#include "game/online/OnLinePathsController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Device.h"
#include "engine/core/Node.h"
#include "game/campaign/PlayerAvatarUI.h"
#include "game/data/StorageManager.h"
#include "game/online/OnlineRoom.h"
#include "game/services/SoundManager.h"
#include "game/stage/Flag.h"

#include <algorithm>

namespace pq
{
namespace
{
// Null past the end of the list, while a negative index becomes 0: with 13 points, -1 gives the
// first and 13 gives null.
Node* At(const std::vector<Handle<Node>>& list, int index)
{
    index = std::clamp(index, 0, 1000);
    return static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)].Get() : nullptr;
}

void Show(const std::vector<Handle<Node>>& list, int index)
{
    if (Node* node = At(list, index))
    {
        node->SetActive(true);
    }
}

void GlideTo(PlayerAvatarUI* avatar, Node* point)
{
    if (!avatar || !point)
    {
        return;
    }
    // A reference, so the assignment below moves the avatar. Each call covers a fifth of what is
    // left: from 0 towards 100 it goes to 20, 36, 48.8.
    Vec2& at = avatar->GetNode().rect.anchoredPosition;
    const Vec2 target = point->rect.anchoredPosition;
    at = at + (target - at) * OnLinePathsController::glide;
}

void AlertSound()
{
    if (SoundManager* sounds = SoundManager::Instance())
    {
        sounds->PlayPirateAlertSoundFx();
    }
}
}

Flag* OnLinePathsController::MainAvatar() const
{
    return topAvatar.Get() ? topAvatar->Drawing() : nullptr;
}

Flag* OnLinePathsController::OponentAvatar() const
{
    return botAvatar.Get() ? botAvatar->Drawing() : nullptr;
}

void OnLinePathsController::SetupPaths(const CustomFlagDO& oponentFlag)
{
    StorageManager* storage = StorageManager::Instance();
    if (PlayerAvatarUI* own = topAvatar.Get())
    {
        own->SetupAvatar(storage ? storage->CustomFlag() : CustomFlagDO{});
        if (Node* start = At(topPaths, 0))
        {
            own->GetNode().rect.anchoredPosition = start->rect.anchoredPosition;
        }
    }
    if (PlayerAvatarUI* other = botAvatar.Get())
    {
        other->SetupAvatar(oponentFlag);
        if (Node* start = At(botPaths, 0))
        {
            other->GetNode().rect.anchoredPosition = start->rect.anchoredPosition;
        }
    }
    for (Flag* flag : {MainAvatar(), OponentAvatar()})
    {
        if (flag)
        {
            flag->DisableAllColliders();
        }
    }
    ready = true;
}

void OnLinePathsController::OnFrame()
{
    platform::RoomService* rooms = OnlineRoom::Service(GetDevice());
    if (!ready || !rooms)
    {
        return;
    }
    const int score = OnlineRoom::LocalScore(*rooms);
    GlideTo(topAvatar.Get(), At(topPaths, score));
    // The point just left turns green and the current one yellow: score 3 shows green 2 and yellow
    // 3.
    if (score > 0)
    {
        Show(greenPoints, score - 1);
    }
    Show(yellowPoints, score);
    // No higher score will mark the last point as passed, so reaching it turns it green at once.
    if (score == OnlineRoom::maxScore)
    {
        Show(greenPoints, OnlineRoom::maxScore);
    }
    if (const auto opponent = OnlineRoom::Opponent(*rooms))
    {
        const int other = OnlineRoom::Score(*opponent);
        GlideTo(botAvatar.Get(), At(botPaths, other));
        Show(redPoints, other);
    }
}

void OnLinePathsController::SetupSkullsInPaths(int skulls)
{
    platform::RoomService* rooms = OnlineRoom::Service(GetDevice());
    const int score = rooms ? OnlineRoom::LocalScore(*rooms) : 0;
    // Sounds even when no skull is placed below.
    AlertSound();
    if (score > OnlineRoom::maxScore - 1 || skulls <= 0)
    {
        return;
    }
    for (int i = 0; i < skulls; ++i)
    {
        // Skulls start one past the present score: with score 4 and three skulls they go on 5, 6
        // and 7, the last two after one and two seconds.
        const int point = score + 1 + i;
        if (point >= static_cast<int>(topPaths.size()))
        {
            break;
        }
        if (i == 0)
        {
            PlaceSkull(point);
        }
        else
        {
            StartRoutine(AddSkullToPath(point, static_cast<float>(i)));
        }
    }
}

Routine OnLinePathsController::AddSkullToPath(int point, float delay)
{
    co_await Seconds(delay);
    AlertSound();
    PlaceSkull(point);
}

void OnLinePathsController::PlaceSkull(int point)
{
    if (Node* parent = At(topPaths, point))
    {
        GetDevice().Instantiate(skullTemplate, parent);
    }
}

void OnLinePathsController::ShakeOponentFlag()
{
    if (Animator* animator = botAvatar.Get() ? botAvatar->GetNode().GetComponent<Animator>() : nullptr)
    {
        animator->SetTrigger("Shake");
    }
}

void OnLinePathsController::PaintInGrayMainFlag()
{
    if (Flag* flag = MainAvatar())
    {
        flag->SetupAllColorsAfterFail();
    }
}

void OnLinePathsController::PaintInGrayOponentFlag()
{
    if (Flag* flag = OponentAvatar())
    {
        flag->SetupAllColorsAfterFail();
    }
}
}
