/*
 * Runs the stage map's visit as one coroutine and answers the buttons around it. The visit walks a
 * fixed list of checks on stored stages, settings counters and rewards; a check that shows its
 * prompt normally ends the visit, so later ones wait for another visit. Counters and owned flags
 * are saved on the way, which keeps the same prompt from coming back. Popups opened here report
 * back through handles or owned actions, since they can outlive the call that opened them. Sharing
 * has its own path, from ShareGame to OnShareCompleted, guarded by one flag.
 */
#include "game/campaign/WorldSceneController.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "game/campaign/CampaignUi.h"
#include "game/campaign/ColorPointsPopup.h"
#include "game/campaign/RewardBar.h"
#include "game/campaign/RewardFlagPopup.h"
#include "game/data/RewardManager.h"
#include "game/data/StorageManager.h"
#include "game/data/StoredSettings.h"
#include "game/data/WorldDataManager.h"
#include "game/frame/PopupIdiom.h"
#include "game/services/FacebookManager.h"
#include "game/services/GameShare.h"
#include "game/services/SharePopup.h"

namespace pq
{
namespace
{
constexpr std::string_view w1 = CampaignUi::tourWorld;

bool Stored(std::string_view stage)
{
    return CampaignUi::IsStored(w1, stage);
}

bool Owns(FLAG_TYPE flag)
{
    const StorageManager* storage = StorageManager::Instance();
    return storage != nullptr && storage->FlagsStorage().Contains(EnumName(flag));
}

// Null covers three cases alike: no storage manager, no stored world, or no result for this stage.
const StageStorageDO* StoredResult(std::string_view stage)
{
    const StorageManager* storage = StorageManager::Instance();
    const auto* world = storage != nullptr ? storage->WorldStorage().Find(w1) : nullptr;
    return world != nullptr ? world->Find(stage) : nullptr;
}
}

void WorldSceneController::OnStart()
{
    StartRoutine(VisitRoutine());
}

Routine WorldSceneController::VisitRoutine()
{
    SettingsStore& settings = GetDevice().Settings();
    UpdateCoinsUI();

    // Either variant of stage 17 brings up the button; its alert stays until EuropeanUnion28
    // itself has a result.
    if (Stored("w1s17") || Stored("w1s17b"))
    {
        SetActive(europeanUnionButton, true);
        SetActive(europeanUnionAlert, !Stored("EuropeanUnion28"));
    }

    const StorageManager* storage = StorageManager::Instance();
    if (CampaignUi::MessagingAppInstalled() && Stored("w1s4") && storage != nullptr && !storage->GameShared() &&
        StoredSettings::GetInt(settings, PREFSKEYS::tryShareCount) == 0)
    {
        ShowPopupShare();
        // The counter is written after the call because ShowPopupShare returns early once it is
        // not 0. It is written even if no popup opened, so the offer is tried once.
        StoredSettings::SetInt(settings, PREFSKEYS::tryShareCount, 1);
        visitDone = true;
        co_return;
    }

    if (StoredSettings::GetInt(settings, PREFSKEYS::colorPointsView) == 0 && Stored("w1s10"))
    {
        ShowColorPointsPopup();
        visitDone = true;
        co_return;
    }

    const int likes = StoredSettings::GetInt(settings, PREFSKEYS::likeView);
    const bool stage15 = Stored("w1s15") || Stored("w1s15b");
    // The first request needs stage 15 in either variant, the second also needs w1s60, and a count
    // of 2 or more asks no more. There is no return here: the visit goes on, so another prompt can
    // open as well.
    if ((likes == 0 && stage15) || (likes == 1 && stage15 && Stored("w1s60")))
    {
        ShowPopupLike();
    }

    RewardManager* rewards = RewardManager::Instance();
    if (rewards != nullptr && Stored("w1s10") && rewards->GetNextRewardedFlag() != nullptr)
    {
        RewardBar* bar = rewardBar.Get();
        if (bar != nullptr)
        {
            bar->GetNode().SetActive(true);
        }
        // A result of -1 means no flag is due; the bar then just stays visible and the visit moves
        // on to the rating.
        const int due = rewards->CheckRewardedFlag();
        if (due != -1)
        {
            // The handle is read again on each pass because the bar may disappear between frames.
            // Without a bar the loop ends at once and the flag is still granted.
            while (rewardBar.Get() != nullptr && !rewardBar.Get()->Finish())
            {
                co_await NextFrame();
            }
            const auto flag = static_cast<FLAG_TYPE>(due);
            // The flag is saved before the reward and the points go, so a crash in between
            // loses neither.
            if (StorageManager* store = StorageManager::Instance())
            {
                store->AddFlagAndSave(flag);
            }
            rewards->RemoveReward(flag);
            rewards->RemoveColorPoints();
            if (Node* popup = OpenRewardPopup())
            {
                // The callback holds the bar's handle, not the raw pointer from above, as it may
                // run after the bar is gone.
                popup->GetComponent<RewardFlagPopup>()->SetupRewardedFlag(flag, [bar = rewardBar] {
                    if (RewardBar* live = bar.Get())
                    {
                        live->ResetBar();
                    }
                });
            }
            SetActive(avatarAlert, true);
            visitDone = true;
            co_return;
        }
    }

    const int rate = StoredSettings::GetInt(settings, StoredSettings::Rate);
    // The stored value works as a ladder. Starting from 0 with both stages stored, the first visit
    // to get here stores 4 and asks, a later one stores 5 and asks again, and after that neither
    // check passes.
    if (Stored("w1s152") && rate < 4)
    {
        StoredSettings::SetInt(settings, StoredSettings::Rate, 4);
        // The value is saved before the delay starts, so leaving the scene during the wait still
        // uses up this request. VisitDone also turns true before the popup appears.
        StartRoutine(ShowRateWithDelay());
        visitDone = true;
        co_return;
    }
    if (Stored("CinturonFuegoPacifico") && rate <= 4)
    {
        StoredSettings::SetInt(settings, StoredSettings::Rate, 5);
        StartRoutine(ShowRateWithDelay());
        visitDone = true;
        co_return;
    }

    if (storage != nullptr && storage->WorldStorage().Contains(w1))
    {
        const StageStorageDO* antarctica = StoredResult("Antartida");
        const StageStorageDO* europe = StoredResult("EuropeanUnion28");
        // The starting value is only a filler; nothing is given unless grant becomes true.
        FLAG_TYPE special = FLAG_TYPE::Greenland;
        bool grant = false;
        // Antarctica needs exactly 7 succeeded flags and goes first. If both flags are due, only
        // Antarctica is given now; once it is owned, a later visit falls through to the European
        // Union check.
        if (antarctica != nullptr && antarctica->SuccededFlags().size() == 7 && !Owns(FLAG_TYPE::Antarctica))
        {
            special = FLAG_TYPE::Antarctica;
            grant = true;
        }
        else if (europe != nullptr && europe->Stars() == 1 && !Owns(FLAG_TYPE::EuropeanUnion28))
        {
            special = FLAG_TYPE::EuropeanUnion28;
            grant = true;
        }
        if (grant)
        {
            if (Node* popup = OpenRewardPopup())
            {
                popup->GetComponent<RewardFlagPopup>()->SetupRewardedFlag(special, nullptr);
            }
            // The save does not depend on the popup: a missing template costs the announcement,
            // not the flag.
            if (StorageManager* store = StorageManager::Instance())
            {
                store->AddFlagAndSave(special);
            }
        }
    }
    visitDone = true;
}

Node* WorldSceneController::OpenRewardPopup()
{
    Node* popup = GetDevice().Instantiate(rewardFlagPopupTemplate, canvasPopupsParent.Get());
    // A popup without the component also yields null, so callers can use GetComponent's result
    // unchecked.
    if (popup == nullptr || popup->GetComponent<RewardFlagPopup>() == nullptr)
    {
        Log::Error("WorldSceneController: no reward-flag popup \"", rewardFlagPopupTemplate, "\"");
        return nullptr;
    }
    return popup;
}

Routine WorldSceneController::ShowRateWithDelay()
{
    co_await Seconds(rateDelay);
    GetDevice().Instantiate(ratePopupTemplate, canvasPopupsParent.Get());
}

void WorldSceneController::ShowPopupShare()
{
    CampaignUi::PlayTap();
    const StorageManager* storage = StorageManager::Instance();
    // The same conditions as in the visit are tested again, because this method is public and can
    // be called from elsewhere.
    if (StoredSettings::GetInt(GetDevice().Settings(), PREFSKEYS::tryShareCount) != 0 || storage == nullptr ||
        storage->GameShared())
    {
        return;
    }
    Node* popup = PopupIdiom::OpenOnce(GetDevice(), sharePopupTemplate, canvasPopupsParent.Get());
    if (popup == nullptr)
    {
        return;
    }
    if (auto* share = popup->GetComponent<SharePopup>())
    {
        // Bound to this controller, so the coin text is refreshed through the scene that owns it.
        share->SetSceneUIHandler(OwnedAction(*this, [this] { UpdateCoinsUI(); }));
        share->SetOnCloseHandler(OwnedAction::Unbound([] {}));
    }
}

void WorldSceneController::ShowColorPointsPopup()
{
    ColorPointsPopup::ShowOnce(GetDevice(), canvasPopupsParent.Get());
}

void WorldSceneController::ShowPopupLike()
{
    CampaignUi::PlayTap();
    Node* popup = PopupIdiom::OpenOnce(GetDevice(), likePopupTemplate, canvasPopupsParent.Get());
    if (popup == nullptr)
    {
        return;
    }
    Button* like = popup->GetComponentInChildren<Button>(true);
    if (like == nullptr)
    {
        return;
    }
    // The map counts the likes: the one action of the like button opens the page once, stores
    // one more like and closes the popup once.
    like->RemoveAllListeners();
    // The popup lives on for likeCloseDelay after the tap, so a second tap can still arrive; the
    // flag makes it do nothing. It sits behind a shared pointer so that copies of the listener see
    // the same value.
    like->AddListener([popupHandle = Handle<Node>(popup), done = std::make_shared<bool>(false)] {
        Node* open = popupHandle.Get();
        if (open == nullptr || *done)
        {
            return;
        }
        *done = true;
        SettingsStore& settings = open->GetDevice().Settings();
        StoredSettings::SetInt(settings, PREFSKEYS::likeView, StoredSettings::GetInt(settings, PREFSKEYS::likeView) + 1);
        CampaignUi::PlayTap();
        if (FacebookManager* social = FacebookManager::Instance())
        {
            social->OpenFacebookPage();
        }
        PopupIdiom::SetTrigger(*open, "Hide");
        open->GetDevice().Destroy(open, likeCloseDelay);
    });
}

void WorldSceneController::ShowLoading(std::string_view scene)
{
    CampaignUi::ShowLoading(GetDevice(), scene);
}

void WorldSceneController::UpdateCoinsUI()
{
    if (Text* text = userCoinsText.Get())
    {
        text->text = std::to_string(CampaignUi::Coins());
    }
}

void WorldSceneController::OnHomeButtonClick()
{
    CampaignUi::PlayTap();
    ShowLoading("WorldSelectionScene");
}

void WorldSceneController::OnAvatarButtonClick()
{
    CampaignUi::PlayTap();
    if (WorldDataManager* worlds = WorldDataManager::Instance())
    {
        worlds->SetPreviousAvatarScene(std::string(sceneName));
    }
    ShowLoading("CustomFlagScene");
}

void WorldSceneController::OnAvatarShopButtonClick()
{
    CampaignUi::PlayTap();
    // Checked before the setting is touched, so a tap while the shop is open changes nothing but
    // plays its sound.
    if (PopupIdiom::FindOpen(GetDevice(), avatarShopTemplate) != nullptr)
    {
        return;
    }
    SettingsStore& settings = GetDevice().Settings();
    // Values of 0 and 1 rise to 2, while anything higher is kept.
    if (StoredSettings::GetInt(settings, PREFSKEYS::avatarShopViewed) <= 1)
    {
        StoredSettings::SetInt(settings, PREFSKEYS::avatarShopViewed, 2);
    }
    PopupIdiom::OpenOnce(GetDevice(), avatarShopTemplate, canvasPopupsParent.Get());
}

void WorldSceneController::OnSettingsButtonClick()
{
    CampaignUi::OpenSettings(GetDevice(), canvasPopupsParent.Get());
}

void WorldSceneController::OnLeaderboardButtonClick()
{
    CampaignUi::ShowLeaderboard();
}

void WorldSceneController::OnAchievementsButtonClick()
{
    CampaignUi::ShowAchievements();
}

void WorldSceneController::OnChangeSceneButtonClick(std::string_view name)
{
    CampaignUi::PlayTap();
    LoadScene(name);
}

void WorldSceneController::ShareGame()
{
    if (sharing)
    {
        return;
    }
    // The returned value is the lock itself: if Share returns false, the next tap may try again.
    // The callback ignores its argument, so each completion takes the same path.
    sharing = GameShare::Share(GetDevice(), [self = Handle<WorldSceneController>(this)](bool) {
        if (WorldSceneController* live = self.Get())
        {
            live->OnShareCompleted();
        }
    });
}

void WorldSceneController::OnShareCompleted()
{
    sharing = false;
    GameShare::PayFirstShare(OwnedAction(*this, [this] { UpdateCoinsUI(); }));
}
}
