#pragma once

#include "engine/core/Component.h"

#include <string>

namespace pq
{
// The social-network service: a persistent manager of the first scene that brings up the
// social-network client (reporting an app activation once it is up, and again whenever the game
// resumes), opens the game's page (in the network's app when it is installed, else on its web
// site) and sends the invitation after a login. Answers that come after it has gone are dropped.
class FacebookManager : public Component
{
public:
    static constexpr const char* socialAppPackage = "com.facebook.katana";

    static FacebookManager* Instance();

    // The game's page on the network; set with the scene.
    std::string pageId;

    void OnCreate() override;
    void OnAppPause(bool paused) override;

    // True when a link to the page was opened.
    bool OpenFacebookPage();
    bool IsAppInstalled(const std::string& bundleID) const;
    void Login();

private:
    void ActivateOrInitialise();
};
}
