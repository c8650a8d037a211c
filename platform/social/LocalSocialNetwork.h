#pragma once

#include "engine/json/JsonRecord.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/social/SocialNetwork.h"

#include <memory>

namespace pq::platform
{
// Section "social" of platform.json.
struct SocialConfig
{
    bool loginSucceeds = true;
    std::string pageUrlPrefix = "https://www.facebook.com/";
    PQ_RECORD(loginSucceeds, pageUrlPrefix)
};

// The social network on this machine: there is no account to log in to, so the login answers as
// configured with a user id of its own, and an app request reaches nobody but the log. Answers
// come at the next drain of the main-thread queue.
class LocalSocialNetwork : public SocialNetwork
{
public:
    LocalSocialNetwork(SocialConfig config, std::string userId, std::shared_ptr<MainThreadQueue> queue);

    bool IsInitialised() const override { return initialised; }
    void Initialise(std::function<void()> done) override;
    void ActivateApp() override;
    void LogIn(const std::vector<std::string>& readPermissions, std::function<void(const SocialLogin&)> done) override;
    void SendAppRequest(const std::string& message, const std::string& title, std::function<void(bool sent)> done) override;
    std::string PageUrl(const std::string& pageId) const override;

private:
    void PostToMain(std::function<void()> work);

    SocialConfig config;
    std::string userId;
    std::shared_ptr<MainThreadQueue> queue;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    bool initialised = false;
    bool loggedIn = false;
};
}
