#pragma once

#include "engine/assets/Image.h"
#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <memory>
#include <string>
#include <string_view>

namespace pq
{
// One entry of the missions map: the mission's name, its small flags (done, failed, unseen), and
// either its lock with the stage to reach or a play button that opens the stage popup.
class MissionPopup : public Component
{
public:
    Handle<Text> missionTitleText;
    Handle<Node> missionIconOff;
    Handle<Node> missionIconOn;
    Handle<Node> lockedMision;
    Handle<Text> lockedMissionText;
    Handle<Node> miniflagGroup;
    std::string miniFlagTemplate = "Campaign/MiniFlag";
    std::string stagePopupTemplate = "Campaign/StagePopup";
    Handle<Button> playButton;
    std::string missionId;

    void OnStart() override;
    void OnPlayButtonClick();
    void OnCloseButtonClick();

    // The world has progress, the mission's campaign stages are complete and so is the mission
    // before it.
    static bool IsPlayable(std::string_view missionId);
    // Every flag of the mission completed.
    static bool IsDone(std::string_view missionId);

private:
    void AddMiniFlag(const std::shared_ptr<const Image>& sprite);
};
}
