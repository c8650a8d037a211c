#pragma once

#include <functional>
#include <string>
#include <vector>

namespace pq::platform
{
struct SocialLogin
{
    bool loggedIn = false;
    std::string userId;
};

// The social-network client: initialisation, the app-activation report, login with read
// permissions and an invitation to friends (an app request). Answers run on the main loop. The
// game's page is opened by the game through the link opener, at the address PageUrl gives.
class SocialNetwork
{
public:
    virtual ~SocialNetwork() = default;

    virtual bool IsInitialised() const = 0;
    virtual void Initialise(std::function<void()> done) = 0;
    virtual void ActivateApp() = 0;
    virtual void LogIn(const std::vector<std::string>& readPermissions, std::function<void(const SocialLogin&)> done) = 0;
    virtual void SendAppRequest(const std::string& message, const std::string& title, std::function<void(bool sent)> done) = 0;
    // The page on the network's web site; empty for an empty page id.
    virtual std::string PageUrl(const std::string& pageId) const = 0;
};
}
