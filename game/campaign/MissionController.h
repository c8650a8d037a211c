#pragma once

#include "engine/assets/Image.h"
#include "engine/core/Component.h"

#include <memory>
#include <string>
#include <string_view>

namespace pq
{
// The stage map's missions button: it opens and closes the missions map (also by a pinch), and
// its badge tells that a mission not yet played has become playable.
class MissionController : public Component
{
public:
    static constexpr double closeDelay = 0.6;
    // A pinch closes the map when the fingers come closer by more than this in one frame.
    static constexpr float pinchDistance = 30 * 1.35f;

    Handle<Node> missionButtonMain;
    Handle<Node> missionAlert;
    std::string missionMapTemplate = "MissionMapPopup";
    std::shared_ptr<const Image> mapActiveSprite;
    std::shared_ptr<const Image> mapInactiveSprite;
    bool mapIsActive = false;

    void OnStart() override;
    void OnFrame() override;
    void OnMissionMapButtonClick();

    // A mission with no stored result that its entry would let the player play.
    static bool AnyNewMission();

private:
    void ShowSprite(const std::shared_ptr<const Image>& sprite);
};
}
