#pragma once

#include "game/frame/SceneController.h"

#include <string>

namespace pq
{
// The first scene's controller. One routine per launch: keep the screen awake, wait a second,
// hold the game behind the consent popup until the terms are accepted, start the reminders, and
// from the second launch on wait for the remote settings and stop at the update popup when an
// update is required; then go on to the first-run avatar draw or the home screen.
class LogoSceneController : public SceneController
{
public:
    static constexpr std::string_view privacyTemplate = "PrivacyPopup";
    static constexpr std::string_view updateTemplate = "UpdatePopup";

    double sceneDuration = 1;
    Handle<Node> canvasPopups;
    Handle<Node> notificationManager;
    bool continePlaying = false;

    void OnStart() override;

private:
    Routine LoadSceneWithDelay();
    bool UpdateRequired() const;
};
}
