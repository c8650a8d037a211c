#pragma once

#include "engine/core/Component.h"
#include "game/frame/PopupIdiom.h"

#include <string_view>

namespace pq
{
class RadarChart;
class Text;

// The player's five statistics: names, values (count less the 1000 floor) and two radar polygons
// that ease from where they stand towards count / 5000, starting 0.6 s after the popup opens. The
// targets are read from the save store every frame. It offers a way into the avatar editor; both
// buttons close it once.
class PlayerPopup : public Component
{
public:
    static constexpr std::string_view templateName = "Popups/PlayerPopup";
    static constexpr double valuesWait = 0.6;
    static constexpr double closeDelay = 0.25;

    Handle<Node> popupBgImage;
    Handle<Node> buttonsGroup;
    Handle<RadarChart> mainPlayerRadar1;
    Handle<RadarChart> mainPlayerRadar2;
    Handle<Text> statsText;
    Handle<Text> knowledgeNameText;
    Handle<Text> enduranceNameText;
    Handle<Text> mentalAgilityNameText;
    Handle<Text> intuitionNameText;
    Handle<Text> memoryNameText;
    Handle<Text> knowledgeText;
    Handle<Text> enduranceText;
    Handle<Text> mentalAgilityText;
    Handle<Text> intuitionText;
    Handle<Text> memoryText;

    void OnStart() override;
    void OnEditAvatarButtonClick();
    void OnCloseButtonClick();

    float LerpTime() const { return lerpTime; }

private:
    Routine LerpStats();

    float lerpTime = 0;
    RoutineHandle lerpRoutine;
    PopupCloseGuard closeGuard;
};
}
