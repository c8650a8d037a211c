/*
 * Runs one online match from pairing to its buttons. Routines chain the start: AutoStartGame waits
 * for an opponent and their avatar, PrepareLevelRoutine draws and sends the level on the master,
 * StartGameWhenReady waits for the other side, StartGame builds the stage record and SetupStage
 * attaches the mechanic. The flag gameStarted divides the two phases: before it a broken pairing
 * leads to a rematch, after it a lost connection counts as a defeat. Events of play that arrive
 * before the mechanic exists are stored, and OnFrame replays them once it and the track are there.
 */
#include "game/online/OnLineStageManager.h"

#include "engine/anim/Animator.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/campaign/PlayerAvatarUI.h"
#include "game/data/ColorLibrary.h"
#include "game/data/EnumNames.h"
#include "game/data/LocalizationManager.h"
#include "game/data/RewardManager.h"
#include "game/data/StageOnLineDataManager.h"
#include "game/data/StorageManager.h"
#include "game/data/TextCase.h"
#include "game/frame/LoadingPopup.h"
#include "game/frame/SettingsPopup.h"
#include "game/online/NetworkObjects.h"
#include "game/online/ODynamic.h"
#include "game/online/OnLinePathsController.h"
#include "game/online/OnLinePlayer.h"
#include "game/online/OnlineMechanics.h"
#include "game/online/OnlineRoom.h"
#include "game/online/PhotonNetworkManager.h"
#include "game/services/SoundManager.h"
#include "game/stage/BoosterButtonUI.h"
#include "game/stage/ColorPointsUI.h"
#include "game/stage/CountDownUI.h"
#include "game/stage/FlagNameTextUI.h"
#include "game/stage/LifesUIController.h"

#include <algorithm>
#include <array>
#include <sstream>

namespace pq
{
namespace
{
// Without a LocalizationManager the key's own enum name is shown, so a label is still filled.
std::string Localized(LOCALIZED_TEXT key)
{
    LocalizationManager* texts = LocalizationManager::Instance();
    return texts ? texts->GetLocalizedValue(key) : std::string(EnumName(key));
}

// A null node or one without an Animator is passed over, so callers can hand in optional scene
// parts unchecked.
void Trigger(Node* node, std::string_view name)
{
    if (Animator* animator = node ? node->GetComponent<Animator>() : nullptr)
    {
        animator->SetTrigger(name);
    }
}

void TapSound()
{
    if (SoundManager* sounds = SoundManager::Instance())
    {
        sounds->PlayTapButtonSoundFx();
    }
}

// A count-down's header says "time", unless the widget shows it as a picture.
void SetTimeHeader(CountDownUI* countDown)
{
    Text* header = countDown ? countDown->headerText.Get() : nullptr;
    if (header && header->font != "Fonts/Icons")
    {
        header->text = Localized(LOCALIZED_TEXT::time);
    }
}

// The numbers of remaining flags that ShowFlagsLeftAlert announces unasked; other numbers need its
// force argument.
constexpr std::array<int, 8> alertCounts = {1, 2, 3, 5, 10, 15, 20, 25};
}

ODynamic* OnLineStageManager::StageDynamic() const
{
    return stageDynamic.Get();
}

OnLinePlayer* OnLineStageManager::PlayerRPC() const
{
    return playerRPC.Get();
}

void OnLineStageManager::OnStart()
{
    LocalizationManager* texts = LocalizationManager::Instance();
    // The special font must have a name as well as be required, otherwise the labels keep the font
    // of the scene. It is applied to the two labels below, not to the entries of localizedTexts.
    const bool bold = texts && texts->RequireBoldCharacters() && !texts->specialFont.empty();
    const std::pair<Text*, LOCALIZED_TEXT> labels[] = {{waitOtherPlayersText.Get(), LOCALIZED_TEXT::waitingOtherPlayers},
        {headerMenuText.Get(), LOCALIZED_TEXT::onlineMultiplayer}};
    SetTimeHeader(countDownTurn.Get());
    for (const auto& [text, key] : labels)
    {
        if (text)
        {
            text->text = Localized(key);
            if (bold)
            {
                text->font = texts->specialFont;
            }
        }
    }
    for (const auto& [text, key] : localizedTexts)
    {
        if (Text* live = text.Get())
        {
            live->text = Localized(key);
        }
    }
    if (StorageManager* storage = StorageManager::Instance())
    {
        // If there is no StorageManager, hasGetBoosterPack keeps its initial true and the
        // statistics panel keeps the texts of the scene.
        hasGetBoosterPack = storage->MultiBoosters();
        for (const auto& [text, stat] : statTexts)
        {
            // Values are matched by statistic and not by position, so a text whose statistic has
            // no entry stays as it was.
            for (const StatDO& entry : storage->userStats.StatsData())
            {
                if (Text* live = text.Get(); live && entry.Stat() == stat)
                {
                    live->text = std::to_string(entry.Count());
                }
            }
        }
    }
    StartRoutine([this] { return AutoStartGame(); });
}

// Watches the connection in both phases. Before the start it detects a broken pairing and asks for
// one rematch; afterwards it marks a lost connection as a defeat and hands over stored events.
void OnLineStageManager::OnFrame()
{
    platform::RoomService* rooms = OnlineRoom::Service(GetDevice());
    const bool inRoomWithOpponent = rooms && rooms->InRoom() && OnlineRoom::Opponent(*rooms);
    if (!gameStarted)
    {
        // The check needs opponentMet, because until AutoStartGame has seen an opponent an empty
        // room is the normal state of waiting and not a broken pairing.
        if (opponentMet && !inRoomWithOpponent && !pairingBroken)
        {
            Log::Info("online match: the pairing broke before the start (", rooms && rooms->InRoom() ? "opponent gone" : "connection lost", ")");
            pairingBroken = true;
        }
        // A pairing broken by going to the background waits here until the app is in front again.
        // The flag rematchAsked keeps later frames from requesting the scene change again while it
        // is under way.
        if (pairingBroken && !inBackground && !rematchAsked)
        {
            rematchAsked = true;
            // The old room is left before the scene is requested again, so the new search does not
            // begin while still inside it.
            if (rooms && rooms->InRoom())
            {
                rooms->LeaveRoom();
            }
            ReMatch();
        }
        return;
    }
    // This tests the connection and not the opponent's presence, so an opponent who leaves during
    // play does not mark this player as the loser. The mark is read first to avoid logging and
    // setting it on each frame.
    if (rooms && !rooms->IsConnected() && networkManager.Get() && !networkManager->MarkForLose())
    {
        Log::Info("online match: connection lost during the match; it counts as lost");
        networkManager->SetMarkForLose();
    }
    ApplyWaitingEvents();
}

// Pausing before the start gives up the pairing even if the app returns at once. OnFrame then
// starts the rematch after the return. Once the match has started, a pause changes nothing here
// except inBackground.
void OnLineStageManager::OnAppPause(bool paused)
{
    inBackground = paused;
    if (paused && !gameStarted)
    {
        pairingBroken = true;
    }
}

// Creates this device's networked player and sets the room turn to 0; StartGame later raises it to
// 1. If creation fails, playerRPC stays empty, and the routines that use it skip their sends. The
// index argument is not used.
void OnLineStageManager::InstantiatePlayer(int)
{
    NetworkObjects* objects = GetDevice().FindObjectOfType<NetworkObjects>();
    Node* node = objects ? objects->Create(std::string(OnLinePlayer::templateName)) : nullptr;
    playerRPC = Handle<OnLinePlayer>(node ? node->GetComponent<OnLinePlayer>() : nullptr);
    if (OnLinePlayer* player = playerRPC.Get())
    {
        player->SetRoomTurn(0);
    }
}

// Shows the opponent's avatar and stores it. Filling oponentFlag is what releases the second wait
// of AutoStartGame, so preparation cannot begin before an avatar has arrived.
void OnLineStageManager::InstantiateOponentFlag(const CustomFlagDO& customFlag)
{
    // Two avatars are accepted, the second replacing the first; from the third on, the call
    // returns before touching the screen or the stored flag.
    if (avatarsShown >= 2)
    {
        Log::Warning("online: a third avatar from the opponent ignored");
        return;
    }
    ++avatarsShown;
    if (Node* stats = statsPopup.Get())
    {
        Trigger(stats, "Close");
        // The half second leaves the panel alive while its Close trigger plays out.
        GetDevice().Destroy(stats, 0.5);
    }
    if (PlayerAvatarUI* avatar = oponentAvatarUI.Get())
    {
        avatar->GetNode().SetActive(true);
        avatar->SetupAvatar(customFlag);
    }
    oponentFlag = customFlag;
    if (FlagNameTextUI* vs = vsFloatingText.Get())
    {
        vs->GetNode().SetActive(true);
    }
}

void OnLineStageManager::SetOponentStats(Stats stats)
{
    oponentStats = std::move(stats);
}

// Takes the flags drawn by the master. The master itself refuses them, as does a device that
// already has a list, has started, or sees a sender other than its current opponent. A refusal
// leaves levelFlags untouched.
bool OnLineStageManager::ReceiveLevelFlags(int sender, const std::vector<FLAG_TYPE>& flags)
{
    platform::RoomService* rooms = OnlineRoom::Service(GetDevice());
    const auto opponent = rooms ? OnlineRoom::Opponent(*rooms) : std::nullopt;
    if (!rooms || rooms->IsMasterClient() || !opponent || opponent->actor != sender || levelFlagsReceived || gameStarted)
    {
        Log::Warning("online: match flags from actor ", sender, " refused: only once, from the master, before the start");
        return false;
    }
    // Set before the list is filled, because SetupLevelRounds appends: a second accepted message
    // would make 24 flags out of 12.
    levelFlagsReceived = true;
    SetupLevelRounds(flags);
    return true;
}

// Accepts the level type under the same conditions as the flags, but with its own received mark,
// so the two messages may come in either order.
bool OnLineStageManager::ReceiveLevelDynamic(int sender, LEVELTYPE type)
{
    platform::RoomService* rooms = OnlineRoom::Service(GetDevice());
    const auto opponent = rooms ? OnlineRoom::Opponent(*rooms) : std::nullopt;
    if (!rooms || rooms->IsMasterClient() || !opponent || opponent->actor != sender || levelTypeReceived || gameStarted)
    {
        Log::Warning("online: match level type from actor ", sender, " refused: only once, from the master, before the start");
        return false;
    }
    levelTypeReceived = true;
    levelType = type;
    // On this side PrepareLevelRoutine does not draw; it goes straight to StartGameWhenReady,
    // which waits until the flags are there too.
    StartRoutine([this] { return PrepareLevelRoutine(); });
    return true;
}

// Without a readable level this device could wait forever in StartGameWhenReady, so the pairing is
// given up and OnFrame looks for a new match. After the start the level is fixed and the call has
// no effect.
void OnLineStageManager::LevelMessageRefused()
{
    if (!gameStarted)
    {
        pairingBroken = true;
    }
}

// Checks a reported number of lives and then applies or stores it. Reports count only in a started
// match that is lost by errors, and must lie between 0 and the stage's starting amount.
bool OnLineStageManager::ReceiveOponentLifes(int lifes)
{
    const int amount = stageDO.LoseCondiditon().AmountCondition();
    // A stored value takes precedence over the mechanic's, since the mechanic has not been told of
    // it yet; with neither, the full amount is assumed.
    const int current = waitingLifes.value_or(stageDynamic.Get() ? stageDynamic->OponentLifes() : amount);
    const bool started = gameStarted && stageDO.LoseCondiditon().Condition() == LOSECONDITION::Errors;
    // The downward rule is enforced here once the mechanic exists: at 2 lives a report of 3 is
    // refused, while a repeated 2 passes.
    if (!started || lifes < 0 || lifes > amount || (stageDynamic.Get() && lifes > current))
    {
        Log::Warning("online: opponent lives ", lifes, " refused (0..", amount, ", only downwards)");
        return false;
    }
    if (!stageDynamic.Get() || !onLinePathsController.Get())
    {
        // Before the mechanic exists the lowest report wins. With 3 lives at the start, reports of
        // 1 and then 2 are both accepted, but min(2, 1) keeps 1.
        waitingLifes = std::min(lifes, waitingLifes.value_or(lifes));
        return true;
    }
    if (LifesUIController* row = oponentLifesUIController.Get())
    {
        row->RemoveOponentLife(lifes);
    }
    SetOponentLifes(lifes);
    return true;
}

// Passes the value to the mechanic and shows it on the track. The flag shakes on each call, even
// if the number is unchanged, and turns grey at 0. The row of life icons is not touched here;
// callers update it themselves.
void OnLineStageManager::SetOponentLifes(int lifes)
{
    if (ODynamic* dynamic = stageDynamic.Get())
    {
        dynamic->SetOponentLifes(lifes);
    }
    if (OnLinePathsController* track = onLinePathsController.Get())
    {
        track->ShakeOponentFlag();
        if (lifes == 0)
        {
            track->PaintInGrayOponentFlag();
        }
    }
}

void OnLineStageManager::ShakeOponentFlag()
{
    // The flag stageReady is set after SetupPaths, so earlier shakes are counted for
    // ApplyWaitingEvents instead of reaching a track that is not laid out.
    if (!stageReady)
    {
        ++waitingShakes;
        return;
    }
    if (OnLinePathsController* track = onLinePathsController.Get())
    {
        track->ShakeOponentFlag();
    }
}

// Starts the opponent's pirate flag, or remembers it if there is no mechanic yet. It is remembered
// as a yes or no, so several early ones become a single activation.
void OnLineStageManager::ActivatePirateFlag()
{
    ODynamic* dynamic = stageDynamic.Get();
    if (!dynamic)
    {
        waitingPirate = true;
        return;
    }
    // Skulls are placed only when no pirate flag is already waiting in the mechanic; a further one
    // skips this and goes directly to ActivatePirateFlag. LostColor and WichFlag get 3, other
    // level types 1.
    if (!dynamic->PirateFlagWaiting())
    {
        if (OnLinePathsController* track = onLinePathsController.Get())
        {
            const LEVELTYPE type = stageDO.LevelType();
            track->SetupSkullsInPaths(type == LEVELTYPE::LostColor || type == LEVELTYPE::WichFlag ? 3 : 1);
        }
    }
    dynamic->ActivatePirateFlag();
}

// Replays stored events in a fixed order: lives, shakes, pirate flag. Each store is emptied as it
// is read, so the call from OnFrame does nothing on later frames unless something new was stored.
void OnLineStageManager::ApplyWaitingEvents()
{
    if (!stageDynamic.Get() || !onLinePathsController.Get())
    {
        return;
    }
    if (waitingLifes)
    {
        const int lifes = *std::exchange(waitingLifes, std::nullopt);
        if (LifesUIController* row = oponentLifesUIController.Get())
        {
            row->RemoveOponentLife(lifes);
        }
        SetOponentLifes(lifes);
    }
    for (; waitingShakes > 0; --waitingShakes)
    {
        onLinePathsController->ShakeOponentFlag();
    }
    if (std::exchange(waitingPirate, false))
    {
        ActivatePirateFlag();
    }
}

// Appends and does not replace, so the list has to be empty beforehand for the match to get
// exactly the flags passed in.
void OnLineStageManager::SetupLevelRounds(const std::vector<FLAG_TYPE>& flags)
{
    levelFlags.insert(levelFlags.end(), flags.begin(), flags.end());
}

// The opening wait on both devices. Only the master goes on to PrepareLevelRoutine from here; the
// other device enters it when the level type arrives.
Routine OnLineStageManager::AutoStartGame()
{
    co_await Until([this] {
        platform::RoomService* rooms = OnlineRoom::Service(GetDevice());
        return rooms && rooms->InRoom() && OnlineRoom::Opponent(*rooms);
    });
    // From this point OnFrame treats the loss of the opponent or of the room as a broken pairing.
    opponentMet = true;
    co_await Until([this] { return oponentFlag.has_value(); });
    platform::RoomService* rooms = OnlineRoom::Service(GetDevice());
    if (rooms && rooms->IsMasterClient())
    {
        StartRoutine([this] { return PrepareLevelRoutine(); });
    }
    if (PhotonNetworkManager* manager = networkManager.Get())
    {
        manager->SetJoinState(2);
    }
}

// The master draws and sends the level; the other device passes through to the readiness wait. The
// role is read when the routine starts, after the room has an opponent.
Routine OnLineStageManager::PrepareLevelRoutine()
{
    platform::RoomService* rooms = OnlineRoom::Service(GetDevice());
    if (!rooms || !rooms->IsMasterClient())
    {
        StartRoutine([this] { return StartGameWhenReady(); });
        co_return;
    }
    // A second run on the master would add twelve more flags to levelFlags and send the level
    // twice, so it ends here.
    if (std::exchange(preparing, true))
    {
        co_return;
    }
    levelType = OnlineMechanics::DrawLevelType(GetDevice());
    // The difficulty depends on the level type and the position, so the type must be drawn before
    // the flags, and the order of the list carries meaning.
    for (int position = 0; position < 12; ++position)
    {
        AddRandomFlagToList(OnlineMechanics::PositionDificulty(levelType, position));
    }
    const std::vector<FLAG_TYPE> flags = levelFlags;
    // Two players must exist, this device's own and its copy of the opponent's, before the level
    // is sent. The flags are drawn before this wait and the copy above is what goes out.
    co_await Until([this] { return GetDevice().FindObjectsOfType<OnLinePlayer>(true).size() >= 2; });
    if (OnLinePlayer* player = playerRPC.Get())
    {
        player->SendLevelFlags(flags);
        player->SendLevelDynamic(levelType);
    }
    StartRoutine([this] { return StartGameWhenReady(); });
}

// Adds one flag of the given difficulty that is not in the list yet. Filtering first and drawing
// once keeps the flags distinct without repeated attempts; if there is no candidate, an error is
// logged and nothing is added.
void OnLineStageManager::AddRandomFlagToList(FLAG_DIFICULTY dificulty)
{
    StageOnLineDataManager* data = StageOnLineDataManager::Instance();
    if (!data || static_cast<size_t>(dificulty) >= data->dificultMap().size())
    {
        Log::Error("online match: no flag list of difficulty ", EnumName(dificulty));
        return;
    }
    std::vector<FLAG_TYPE> candidates;
    for (FLAG_TYPE flag : data->dificultMap()[static_cast<size_t>(dificulty)].Flags())
    {
        if (std::find(levelFlags.begin(), levelFlags.end(), flag) == levelFlags.end())
        {
            candidates.push_back(flag);
        }
    }
    if (candidates.empty())
    {
        Log::Error("online match: the ", EnumName(dificulty), " flags are used up");
        return;
    }
    levelFlags.push_back(candidates[GetDevice().GetRandom().Range(0, static_cast<int>(candidates.size()))]);
}

// Holds each device until the other side's part is done, then starts the match. The master waits
// for the opponent's finished turn, the other device for the level.
Routine OnLineStageManager::StartGameWhenReady()
{
    platform::RoomService* rooms = OnlineRoom::Service(GetDevice());
    if (rooms && rooms->IsMasterClient())
    {
        co_await Until([this] {
            platform::RoomService* live = OnlineRoom::Service(GetDevice());
            // The value -1 means the opponent has not reported yet. The wait also ends if the
            // service or the opponent disappears, since such a report could then never come.
            return !live || !OnlineRoom::Opponent(*live) || OnlineRoom::OpponentFinishedTurn(*live) != -1;
        });
    }
    else
    {
        // Both parts are needed because the two messages are accepted separately; level type 0 is
        // the initial value and stands for not yet received.
        co_await Until([this] { return !levelFlags.empty() && static_cast<int>(levelType) != 0; });
    }
    // A pairing that broke meanwhile is replaced by a new match, not started alone.
    if (pairingBroken || gameStarted)
    {
        co_return;
    }
    if (OnLinePlayer* player = playerRPC.Get())
    {
        // Turn 0 is reported as finished before StartGame, on either device, and only after the
        // checks above, so a given-up pairing does not report itself ready.
        player->SetFinishedTurn(0);
    }
    StartGame();
}

void OnLineStageManager::StartGame()
{
    // Setting gameStarted first shuts out late level messages and a second start, and moves
    // OnFrame from the rematch rule to the defeat rule.
    if (std::exchange(gameStarted, true))
    {
        return;
    }
    for (Button* button : {backButton.Get(), settingsButton.Get()})
    {
        if (button)
        {
            button->SetInteractable(false);
        }
    }
    LocalizationManager* texts = LocalizationManager::Instance();
    const std::string name = texts ? texts->GetDynamicName(levelType, false, "") : std::string(EnumName(levelType));
    for (Text* text : {headerMenuText.Get(), dynamicNameText.Get()})
    {
        if (text)
        {
            text->text = name;
        }
    }
    // An open settings popup is closed because its button is disabled above and the match is about
    // to cover the scene.
    if (Node* settings = GetDevice().Find("SettingsPopup(Clone)"))
    {
        if (SettingsPopup* popup = settings->GetComponent<SettingsPopup>())
        {
            popup->OnCloseButtonClick();
        }
    }
    // Looked up by name again here; ShowPirateAlert and the pause and settings popups use these
    // handles as parents.
    mainCanvas = Handle<Node>(GetDevice().Find("Canvas"));
    canvasPopups = Handle<Node>(GetDevice().Find("CanvasPopups"));
    if (Node* header = settingsHeader.Get())
    {
        Trigger(header, "Hide");
        GetDevice().Destroy(header, 1);
    }
    if (Node* countDown = GetDevice().Instantiate(countDownTemplate, countDownPath.Get()))
    {
        if (CountDownUI* widget = countDown->GetComponent<CountDownUI>())
        {
            SetTimeHeader(widget);
            // The count-down runs for 3 seconds and SetupStage waits 4, so it finishes before the
            // stage appears.
            widget->StartCountDown(3, true);
        }
    }
    if (Node* vs = vsPopup.Get())
    {
        // An upper limit for the versus screen. SetupStage normally closes it sooner, at 4 seconds
        // plus 0.6 for the animation.
        GetDevice().Destroy(vs, 5);
    }
    // The match plays its own copy of the catalogue's record, so nothing of it outlives the match.
    if (StageOnLineDataManager* data = StageOnLineDataManager::Instance())
    {
        const auto it = data->StagesData().find(EnumName(levelType));
        if (it != data->StagesData().end())
        {
            stageDO = it->second;
        }
        else
        {
            Log::Error("online match: no stage record \"", EnumName(levelType), "\"");
        }
    }
    // Set after the copy, so the type is right even if the record was not found; in that case the
    // rest of stageDO keeps its defaults.
    stageDO.levelType = levelType;
    std::vector<RoundDO> rounds;
    if (levelType == LEVELTYPE::Memory)
    {
        // Half-open ranges that split the twelve flags into rounds of 2, 2, 4 and 4. The third
        // takes positions 4 to 7, for example. A shorter list gives shorter or empty rounds and is
        // not read past its end.
        const std::pair<size_t, size_t> spans[] = {{0, 2}, {2, 4}, {4, 8}, {8, 12}};
        for (const auto& [from, to] : spans)
        {
            RoundDO round;
            for (size_t i = from; i < to && i < levelFlags.size(); ++i)
            {
                round.flags.push_back(levelFlags[i]);
            }
            rounds.push_back(round);
        }
    }
    else
    {
        // Other level types play all the flags in the first round. The record's further rounds and
        // the first round's other settings are kept, and a round is created if the record has
        // none.
        rounds = stageDO.FlagsRounds();
        if (rounds.empty())
        {
            rounds.emplace_back();
        }
        rounds[0].flags = levelFlags;
    }
    stageDO.SetFlagsRounds(std::move(rounds));
    std::ostringstream line;
    line << "online match: " << EnumName(levelType) << " [";
    for (size_t i = 0; i < levelFlags.size(); ++i)
    {
        line << (i ? " " : "") << EnumName(levelFlags[i]);
    }
    line << "]";
    Log::Info(line.str());
    if (OnLinePlayer* player = playerRPC.Get())
    {
        player->SetRoomTurn(1);
    }
    StartRoutine([this] { return SetupStage(); });
    if (platform::RoomService* rooms = OnlineRoom::Service(GetDevice()))
    {
        // The pair is complete, so the room is closed once the match has begun.
        rooms->CloseRoom();
    }
}

// Reveals the stage after the count-down. The order matters: the track is laid out before the
// mechanic is attached, and the mechanic is set to Playing last, when the booster buttons are
// already visible.
Routine OnLineStageManager::SetupStage()
{
    co_await Seconds(4);
    if (Node* vs = vsPopup.Get())
    {
        Trigger(vs, "Close");
        GetDevice().Destroy(vs, 0.6);
    }
    if (Node* boosters = boosterGroup.Get())
    {
        boosters->SetActive(true);
    }
    if (UiImage* header = stageHeader.Get())
    {
        if (ColorLibrary* colors = ColorLibrary::Instance())
        {
            header->sprite = colors->GetSpriteDynamic(levelType, false);
        }
        header->GetNode().SetActive(true);
    }
    if (OnLinePathsController* track = onLinePathsController.Get())
    {
        track->GetNode().SetActive(true);
        // A default flag stands in if no avatar is stored, so the track can be built regardless.
        track->SetupPaths(oponentFlag.value_or(CustomFlagDO{}));
    }
    stageReady = true;
    // Attach needs the level type that StartGame wrote into stageDO. From the next frame on,
    // OnFrame finds both the mechanic and the track and delivers what was stored during the 4
    // seconds.
    stageDynamic = Handle<ODynamic>(OnlineMechanics::Attach(stageDO.LevelType(), GetNode()));
    EnableBoosters();
    if (ODynamic* dynamic = stageDynamic.Get())
    {
        dynamic->SetGameState(GAME_STATE::Playing);
    }
}

// Maps a booster to its button in the scene. The result is null for types without a button here,
// such as ExtraContinue, and for a missing reference, so callers must test it.
BoosterButtonUI* OnLineStageManager::ButtonOf(INGAMEBOOSTERTYPE booster) const
{
    switch (booster)
    {
    case INGAMEBOOSTERTYPE::Eraser:
        return eraserBooster.Get();
    case INGAMEBOOSTERTYPE::Rocket:
        return rocketBooster.Get();
    case INGAMEBOOSTERTYPE::ColorHint:
        return hintBooster.Get();
    case INGAMEBOOSTERTYPE::WildCard:
        return wildCardBooster.Get();
    case INGAMEBOOSTERTYPE::PirateFlag:
        return pirateBooster.Get();
    default:
        return nullptr;
    }
}

void OnLineStageManager::EnableBoosters()
{
    for (INGAMEBOOSTERTYPE booster : stageDO.InGameBoosters())
    {
        if (booster == INGAMEBOOSTERTYPE::ExtraContinue)
        {
            continue;
        }
        if (BoosterButtonUI* button = ButtonOf(booster))
        {
            button->GetNode().SetActive(true);
        }
    }
}

// Shows the stock of a booster. At 0 the badge is hidden and the button disabled; above 0 both
// come back. Eraser and ExtraContinue are left alone.
void OnLineStageManager::UpdateBoosterUI(INGAMEBOOSTERTYPE booster, int boosterAmount)
{
    if (booster == INGAMEBOOSTERTYPE::Eraser || booster == INGAMEBOOSTERTYPE::ExtraContinue)
    {
        return;
    }
    BoosterButtonUI* button = ButtonOf(booster);
    if (!button)
    {
        return;
    }
    if (Text* count = button->boosterCountText.Get())
    {
        // The pirate flag shows 1 whatever the amount, while the badge and the button still follow
        // the real amount.
        count->text = booster == INGAMEBOOSTERTYPE::PirateFlag ? "1" : std::to_string(boosterAmount);
    }
    if (Node* badge = button->countGroup.Get())
    {
        badge->SetActive(boosterAmount > 0);
    }
    if (Button* press = button->boosterButton.Get())
    {
        press->SetInteractable(boosterAmount > 0);
    }
}

// Empties and disables a booster's button. The amount is not used, and force matters for the
// pirate flag alone.
void OnLineStageManager::ClearBoosterUI(INGAMEBOOSTERTYPE booster, int, bool force)
{
    if (booster == INGAMEBOOSTERTYPE::PirateFlag)
    {
        platform::RoomService* rooms = OnlineRoom::Service(GetDevice());
        // Unless forced, the pirate button is cleared only when the local score equals maxScore;
        // below that, or without a room service, it stays usable.
        if (!force && !(rooms && OnlineRoom::LocalScore(*rooms) == OnlineRoom::maxScore))
        {
            return;
        }
    }
    else if (booster != INGAMEBOOSTERTYPE::Rocket && booster != INGAMEBOOSTERTYPE::ColorHint && booster != INGAMEBOOSTERTYPE::WildCard)
    {
        return;
    }
    BoosterButtonUI* button = ButtonOf(booster);
    if (!button)
    {
        return;
    }
    if (Text* count = button->boosterCountText.Get())
    {
        count->text.clear();
    }
    if (Node* badge = button->countGroup.Get())
    {
        badge->SetActive(false);
    }
    if (Button* press = button->boosterButton.Get())
    {
        press->SetInteractable(false);
    }
}

// Floats a short "+n" over the button for 3 seconds, with n fixed at 1 for the pirate flag. The
// displayed stock is not changed here; that is the work of UpdateBoosterUI.
void OnLineStageManager::StartBoosterEffect(INGAMEBOOSTERTYPE booster, int boosterAmount)
{
    if (booster == INGAMEBOOSTERTYPE::Eraser || booster == INGAMEBOOSTERTYPE::ExtraContinue)
    {
        return;
    }
    BoosterButtonUI* button = ButtonOf(booster);
    Node* text = button ? GetDevice().Instantiate(floatingTextTemplate, button->addTextPath.Get()) : nullptr;
    if (!text)
    {
        return;
    }
    if (Text* label = text->GetComponentInChildren<Text>(true))
    {
        label->text = "+" + std::to_string(booster == INGAMEBOOSTERTYPE::PirateFlag ? 1 : boosterAmount);
    }
    GetDevice().Destroy(text, 3);
}

void OnLineStageManager::EnableFlagName(const std::string& name)
{
    Node* node = GetDevice().Instantiate(flagNameTemplate, flagNameParent.Get());
    FlagNameTextUI* flagName = node ? node->GetComponent<FlagNameTextUI>() : nullptr;
    // The handle keeps the latest name only, and DisableFlagName acts on that one. If creation
    // failed it is empty, and a later DisableFlagName does nothing.
    currentFlagText = Handle<FlagNameTextUI>(flagName);
    if (flagName && flagName->mainText.Get())
    {
        flagName->mainText->text = TextCase::ToUpper(name);
    }
}

void OnLineStageManager::DisableFlagName()
{
    if (FlagNameTextUI* flagName = currentFlagText.Get())
    {
        flagName->DestroyFloatingText();
    }
}

// With 5 flags left the alert appears, with 4 it does not unless force is set. It removes itself
// after 3 seconds.
void OnLineStageManager::ShowFlagsLeftAlert(int flagsLeft, bool force)
{
    if (!force && std::find(alertCounts.begin(), alertCounts.end(), flagsLeft) == alertCounts.end())
    {
        return;
    }
    Node* alert = GetDevice().Instantiate(flagsLeftAlertTemplate, flagAlertParent.Get());
    if (!alert)
    {
        return;
    }
    if (Text* text = alert->GetComponentInChildren<Text>(true))
    {
        LocalizationManager* texts = LocalizationManager::Instance();
        text->text = texts ? texts->GetLocalizedFlagLeftAlert(flagsLeft) : std::to_string(flagsLeft);
    }
    GetDevice().Destroy(alert, 3);
}

void OnLineStageManager::ShowPirateAlert()
{
    currentPirateFlagAlert = Handle<Node>(GetDevice().Instantiate(pirateAlertTemplate, mainCanvas.Get()));
}

// The widget's parent is switched on, not the widget itself, and only while the reward manager
// allows colour points online.
void OnLineStageManager::EnableColorPointsUI()
{
    RewardManager* rewards = RewardManager::Instance();
    ColorPointsUI* points = colorPointsUI.Get();
    Node* parent = points ? points->GetNode().Parent() : nullptr;
    if (rewards && rewards->ColorPointsOnlineAvaiable() && parent && !parent->ActiveSelf())
    {
        parent->SetActive(true);
    }
}

// Makes a new count-down on each call, unlike StartCountDownForLose, which reuses the scene's
// single widget.
void OnLineStageManager::CreateCountDown(float time)
{
    Node* node = GetDevice().Instantiate(countDownTemplate, countDownMemoryParent.Get());
    if (CountDownUI* countDown = node ? node->GetComponent<CountDownUI>() : nullptr)
    {
        countDown->StartCountDown(time, true);
    }
}

void OnLineStageManager::StartCountDownForLose(float time)
{
    CountDownUI* countDown = countDownTurn.Get();
    // A visible count-down is already running. Returning here keeps repeated calls from resetting
    // its time, so StopCountDownForLose must hide it before a new one can start.
    if (!countDown || countDown->GetNode().ActiveSelf())
    {
        return;
    }
    countDown->GetNode().SetActive(true);
    countDown->StartCountDown(time, false);
}

void OnLineStageManager::StopCountDownForLose()
{
    CountDownUI* countDown = countDownTurn.Get();
    if (countDown && countDown->GetNode().ActiveSelf())
    {
        countDown->StopCountDown();
        countDown->GetNode().SetActive(false);
    }
}

void OnLineStageManager::OnRocketBoosterButtonClick()
{
    ODynamic* dynamic = stageDynamic.Get();
    if (dynamic && dynamic->GameState() == GAME_STATE::Playing)
    {
        dynamic->RocketBooster();
    }
    TapSound();
}

void OnLineStageManager::OnHintBoosterButtonClick()
{
    ODynamic* dynamic = stageDynamic.Get();
    // The hint also needs a current flag to refer to; between flags the press gives just the tap
    // sound.
    if (dynamic && dynamic->GameState() == GAME_STATE::Playing && dynamic->CurrentFlag())
    {
        dynamic->HintBooster();
    }
    TapSound();
}

void OnLineStageManager::OnWildCardBoosterClick()
{
    ODynamic* dynamic = stageDynamic.Get();
    if (dynamic && dynamic->GameState() == GAME_STATE::Playing)
    {
        dynamic->WildCardBooster();
    }
    TapSound();
}

void OnLineStageManager::OnPirateBoosterButtonClick()
{
    ODynamic* dynamic = stageDynamic.Get();
    platform::RoomService* rooms = OnlineRoom::Service(GetDevice());
    const auto opponent = rooms ? OnlineRoom::Opponent(*rooms) : std::nullopt;
    // Lives matter only where the stage is lost by errors. With another lose condition the
    // opponent counts as alive throughout; with errors, they need at least one life left.
    const bool opponentAlive = stageDO.LoseCondiditon().Condition() != LOSECONDITION::Errors || (dynamic && dynamic->OponentLifes() > 0);
    // The opponent must still be in the room and have a score below maxScore, so the pirate flag
    // is not spent on someone who has reached the end.
    if (dynamic && opponentAlive && opponent && OnlineRoom::Score(*opponent) <= OnlineRoom::maxScore - 1)
    {
        dynamic->PirateBooster();
    }
    TapSound();
}

// The mechanic is paused at once and the popup follows 0.2 seconds later. Before the mechanic
// exists the button does nothing, not even the sound.
void OnLineStageManager::OnPauseButtonClick()
{
    ODynamic* dynamic = stageDynamic.Get();
    if (!dynamic)
    {
        return;
    }
    TapSound();
    dynamic->Pause();
    LineTimeDelayer([this] { ShowPauseWithDelay(); }, 0.2f);
}

void OnLineStageManager::ShowPauseWithDelay()
{
    // The search happens when the delay has run out, so two quick presses, each with its own
    // delayed call, still open one popup.
    if (!GetDevice().Find("PausePopup(Clone)"))
    {
        GetDevice().Instantiate(pausePopupTemplate, canvasPopups.Get());
    }
}

void OnLineStageManager::OnSettingsButtonClick()
{
    TapSound();
    if (!GetDevice().Find("SettingsPopup(Clone)"))
    {
        GetDevice().Instantiate(settingsPopupTemplate, canvasPopups.Get());
    }
}

// Leaves the network session before changing the scene. GoHome requests the same scene but does
// not call ExitPhoton.
void OnLineStageManager::OnHomeButtonClick()
{
    TapSound();
    if (PhotonNetworkManager* manager = networkManager.Get())
    {
        manager->ExitPhoton();
    }
    ShowLoading("WorldSelectionScene");
}

void OnLineStageManager::ShowLoading(const std::string& scene)
{
    LoadingPopup::RequestTransition(GetDevice(), scene);
}

void OnLineStageManager::GoHome()
{
    ShowLoading("WorldSelectionScene");
}

// Requests this controller's own scene again, so the search for an opponent starts from the
// beginning.
void OnLineStageManager::ReMatch()
{
    ShowLoading(std::string(sceneName));
}

void OnLineStageManager::LineTimeDelayer(std::function<void()> action, float delay)
{
    RunAfter(delay, std::move(action));
}
}
