#include "game/online/ODynamic.h"

#include "engine/core/Node.h"
#include "game/online/OnLinePlayer.h"
#include "game/online/OnLineStageManager.h"

#include <algorithm>

namespace pq
{
void ODynamic::OnStart()
{
    managerStage = Handle<OnLineStageManager>(GetNode().GetComponent<OnLineStageManager>());
}

void ODynamic::PrepareGame() {}

void ODynamic::WildCardBooster()
{
    wildBoosterAmount = std::max(0, wildBoosterAmount - 1);
    if (OnLineStageManager* manager = managerStage.Get())
    {
        manager->UpdateBoosterUI(INGAMEBOOSTERTYPE::WildCard, wildBoosterAmount);
    }
}

void ODynamic::HintBooster()
{
    hintBoosterAmount = std::max(0, hintBoosterAmount - 1);
    if (OnLineStageManager* manager = managerStage.Get())
    {
        manager->UpdateBoosterUI(INGAMEBOOSTERTYPE::ColorHint, hintBoosterAmount);
    }
}

void ODynamic::RocketBooster()
{
    rocketBoosterAmount = std::max(0, rocketBoosterAmount - 1);
    if (OnLineStageManager* manager = managerStage.Get())
    {
        manager->UpdateBoosterUI(INGAMEBOOSTERTYPE::Rocket, rocketBoosterAmount);
    }
}

void ODynamic::PirateBooster()
{
    OnLineStageManager* manager = managerStage.Get();
    if (pirateBoosterAmount <= 0 || !manager)
    {
        return;
    }
    pirateBoosterAmount = std::max(0, pirateBoosterAmount - 1);
    manager->UpdateBoosterUI(INGAMEBOOSTERTYPE::PirateFlag, pirateBoosterAmount);
    if (OnLinePlayer* player = manager->PlayerRPC())
    {
        player->SendPirateFlag();
    }
}

void ODynamic::Reset() {}

void ODynamic::CreatePalette() {}

void ODynamic::CreateNextFlag() {}

FLAG_DIFICULTY ODynamic::GetCurrentDificulty() const
{
    return FLAG_DIFICULTY::Hard;
}

void ODynamic::ContinuePlaying()
{
    gameState = GAME_STATE::Playing;
}

void ODynamic::AddStats() {}

void ODynamic::Pause()
{
    gameState = GAME_STATE::WaitingForPopup;
    if (OnLineStageManager* manager = managerStage.Get())
    {
        manager->DisableFlagName();
    }
}

void ODynamic::ShowResult()
{
    gameState = GAME_STATE::WaitingForPopup;
}

void ODynamic::ResetBoosters()
{
    hintBoosterAmount = rocketBoosterAmount = wildBoosterAmount = 0;
}
}
