#pragma once

#include "engine/core/Component.h"

namespace pq
{
// Signs the player in to the game services without being asked, 0.7 s after the first scene
// starts, at most twice over the life of the installation (stored "tryLoginCount"; 2 once a
// sign-in succeeded), and holds two marks for the run that the prompts read. A persistent
// manager of the first scene. It also brings up the game-services screen the service asks for.
class PlatformManager : public Component
{
public:
    static PlatformManager* Instance();

    static constexpr double loginDelay = 0.7;
    static constexpr const char* screenTemplate = "Services/GameServicesScreen";

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

    // Initialises and activates the client, then starts a sign-in while attempts remain.
    void LoginPlatform();
    bool UserIsLogged() const;

    bool WasRate() const { return wasRate; }
    void SetWasRate(bool value) { wasRate = value; }
    bool Loser() const { return loser; }
    void SetLoser(bool value) { loser = value; }

private:
    Routine LoginAfterDelay();
    void OnSignedIn(bool success);

    bool wasRate = false;
    bool loser = false;
    bool registered = false;
};
}
