/*
 * Answers from the configuration and the log instead of a network. Initialise and LogIn change the
 * state only in work posted to the main-thread queue, so an ActivateApp or SendAppRequest made
 * before that work has run still sees the old state. Callers should wait for the `done` of the
 * first step before taking the second.
 */
#include "platform/social/LocalSocialNetwork.h"

#include "engine/core/Log.h"

namespace pq::platform
{
LocalSocialNetwork::LocalSocialNetwork(SocialConfig socialConfig, std::string localUserId, std::shared_ptr<MainThreadQueue> mainQueue)
    : config(std::move(socialConfig)), userId(std::move(localUserId)), queue(std::move(mainQueue))
{
}

void LocalSocialNetwork::PostToMain(std::function<void()> work)
{
    // The weak pointer expires with this object, which ties the work, often holding `this`, to its
    // lifetime.
    queue->Post(std::weak_ptr<const void>(alive), std::move(work));
}

void LocalSocialNetwork::Initialise(std::function<void()> done)
{
    PostToMain([this, done = std::move(done)] {
        initialised = true;
        if (done)
        {
            done();
        }
    });
}

void LocalSocialNetwork::ActivateApp()
{
    if (!initialised)
    {
        Log::Warning("Social network: app activation before initialisation is ignored");
        return;
    }
    Log::Debug("Social network: app activated");
}

void LocalSocialNetwork::LogIn(const std::vector<std::string>&, std::function<void(const SocialLogin&)> done)
{
    PostToMain([this, done = std::move(done)] {
        // The requested permissions play no part; the configuration alone decides.
        loggedIn = config.loginSucceeds;
        if (done)
        {
            done(SocialLogin{loggedIn, loggedIn ? userId : std::string()});
        }
    });
}

void LocalSocialNetwork::SendAppRequest(const std::string& message, const std::string& title, std::function<void(bool sent)> done)
{
    // Taken at the call, not when the answer runs: a request made right after the first LogIn,
    // before its answer, reports false.
    const bool sent = loggedIn;
    if (sent)
    {
        Log::Info("Social network: app request \"", title, "\": ", message);
    }
    PostToMain([done = std::move(done), sent] {
        if (done)
        {
            done(sent);
        }
    });
}

std::string LocalSocialNetwork::PageUrl(const std::string& pageId) const
{
    // Plain joining, so the configured prefix has to bring its own closing slash.
    return pageId.empty() ? std::string() : config.pageUrlPrefix + pageId;
}
}
