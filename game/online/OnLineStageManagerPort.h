/*
 * Binds the interface the mechanics play against to the running match scene. The class holds
 * little state of its own: where to look things up, a stand-by stage record and the last finished
 * turn set on this device. Everything else is fetched at the moment of the call, so answers can
 * change between two calls. SetupStartTime and PirateFlagFrameWichFlag are not overridden and keep
 * the interface's empty defaults.
 */
#pragma once

#include "game/online/OnlineMatchPort.h"

namespace pq
{
class Device;
class OnLineStageManager;

// The online mechanics' view of "MultiOnLineScene": the match controller, its connection
// manager and the room service behind them. Scores and finished-turn values are read through
// the room's checked readers, so nothing from the other device arrives out of range.
class OnLineStageManagerPort : public OnlineMatchPort
{
public:
    OnLineStageManagerPort(Device& device, OnLineStageManager& manager);

    bool OpponentInRoom() const override;
    int OpponentScore() const override;
    int OpponentFinishedTurn() const override;
    int OwnFinishedTurn() const override;
    bool MarkForLose() const override;
    bool ConnectionLost() const override;
    void PublishScore(int score) override;
    void SendLifes(int lifes) override;
    void SetFinishedTurn(int turn) override;
    void SendPirateFlag() override;
    void LeaveRoom() override;
    void SetOponentFinishedTurn(int turn) override;
    void SendShake() override;

    const StageDO& StageData() const override;
    Node* FlagParent() const override;
    Node* PaletteParent() const override;
    Node* CanvasPopups() const override;
    ColorPointsUI* ColorPointsWidget() const override;
    OnlineResultData ResultShown() const override;
    double LoseDelay() const override;
    double NextFlagDelay() const override;
    double HideFlagDelay() const override;
    double CloseMemoryPopupDelay() const override;
    std::string RoundMemoryPopupTemplate() const override;
    std::string PirateFlagFrame() const override;

    void UpdateBoosterUI(INGAMEBOOSTERTYPE booster, int amount) override;
    void StartBoosterEffect(INGAMEBOOSTERTYPE booster, int amount) override;
    void ClearBoosterUI(INGAMEBOOSTERTYPE booster, int amount, bool forced) override;
    void SetupLifes(int lifes) override;
    void EnableFlagName(const Flag& flag) override;
    void DisableFlagName() override;
    void StopCountDownForLose() override;
    void StartCountDownForLose(float seconds) override;
    void ShowWaitingText() override;
    void PaintInGrayMainFlag() override;
    void PaintInGrayOponentFlag() override;
    void CloseSettingsPopup() override;
    void PlayGetBoosterSound() override;
    void ShowFlagsLeftAlert(int count, bool forced) override;
    void ShowPirateAlert() override;
    void EnableColorPointsUI() override;
    void RemoveLife(int lifes) override;
    void UpdateLifes(int lifes) override;
    void CreateCountDown(float seconds) override;
    BoosterButtonUI* BoosterButton(INGAMEBOOSTERTYPE booster) const override;
    void DestroyWaitingText() override;
    std::string TargetedZoneTemplate() const override;
    Node* MainCanvas() const override;

private:
    // Held by reference, so the device must outlive the port. Being a reference to a non-const
    // Device, it also lets the const methods look up services that take one.
    Device& device;
    // Tested before each use, because the port can outlast the manager.
    Handle<OnLineStageManager> manager;
    // Returned by StageData when there is no manager. It has to be a member because that method
    // returns a reference, and a temporary would dangle.
    StageDO fallback;
    // The last value given to SetFinishedTurn, or 0 before the first call. OwnFinishedTurn
    // combines it with the room's value.
    int ownFinishedTurn = 0;
};
}
