/*
 * Brings up the social-network client, opens the game's page and follows a login with an
 * invitation. Creation and each return from pause share one step that activates a ready client or
 * initialises it first. Answers from the client may come late, so their callbacks carry a handle
 * to the manager and look the client up again. When a platform service is missing, the operation
 * ends early without an exception.
 */
#include "game/services/FacebookManager.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/Manager.h"
#include "platform/apps/InstalledApps.h"
#include "platform/links/LinkOpener.h"
#include "platform/social/SocialNetwork.h"

#include <exception>

namespace pq
{
FacebookManager* FacebookManager::Instance()
{
    return CurrentInstance<FacebookManager>();
}

void FacebookManager::OnCreate()
{
    if (!RegisterManager(*this))
    {
        return;
    }
    ActivateOrInitialise();
}

void FacebookManager::OnAppPause(bool paused)
{
    // The instance check keeps a copy that is not the current manager from reporting an activation
    // of its own.
    if (!paused && FacebookManager::Instance() == this)
    {
        ActivateOrInitialise();
    }
}

void FacebookManager::ActivateOrInitialise()
{
    platform::SocialNetwork* social = GetDevice().Find<platform::SocialNetwork>();
    if (social == nullptr)
    {
        Log::Warning("FacebookManager: no social-network client");
        return;
    }
    // A client that is already up needs only the activation. Otherwise the activation has to wait
    // for the initialisation to answer, which is why it is repeated in the callback.
    if (social->IsInitialised())
    {
        social->ActivateApp();
        return;
    }
    // A captured this would dangle if the manager were destroyed before the answer; the handle
    // gives null in that case.
    Handle<FacebookManager> self(this);
    social->Initialise([self] {
        FacebookManager* manager = self.Get();
        platform::SocialNetwork* client = manager != nullptr ? manager->GetDevice().Find<platform::SocialNetwork>() : nullptr;
        if (client != nullptr)
        {
            client->ActivateApp();
        }
    });
}

bool FacebookManager::OpenFacebookPage()
{
    Device& device = GetDevice();
    platform::LinkOpener* links = device.Find<platform::LinkOpener>();
    platform::SocialNetwork* social = device.Find<platform::SocialNetwork>();
    if (links == nullptr || social == nullptr)
    {
        Log::Warning("FacebookManager: no link opener or social-network client; the page is not opened");
        return false;
    }
    // Checked before either link is built, since both are made from the id and would name no page
    // without it.
    if (pageId.empty())
    {
        Log::Warning("FacebookManager: the game's page is not set; nothing is opened");
        return false;
    }
    // The app's own link may have no handler here; the web page is the same page.
    if (IsAppInstalled(socialAppPackage) && links->Open("fb://page/" + pageId))
    {
        return true;
    }
    // Reached when the app is not installed, and also when it is installed but its link did not
    // open.
    return links->Open(social->PageUrl(pageId));
}

bool FacebookManager::IsAppInstalled(const std::string& bundleID) const
{
    const platform::InstalledApps* apps = GetDevice().Find<platform::InstalledApps>();
    if (apps == nullptr)
    {
        return false;
    }
    // A query that throws counts as not installed, so OpenFacebookPage goes on to the web page
    // instead of passing the exception to its caller.
    try
    {
        return apps->IsInstalled(bundleID);
    }
    catch (const std::exception& failure)
    {
        Log::Warning("exception", failure.what());
        return false;
    }
}

void FacebookManager::Login()
{
    platform::SocialNetwork* social = GetDevice().Find<platform::SocialNetwork>();
    if (social == nullptr)
    {
        Log::Warning("FacebookManager: no social-network client; no login");
        return;
    }
    Handle<FacebookManager> self(this);
    social->LogIn({"public_profile"}, [self](const platform::SocialLogin& login) {
        FacebookManager* manager = self.Get();
        if (manager == nullptr)
        {
            return;
        }
        // The request below needs a logged-in user, so an answer without a login ends here and no
        // invitation goes out.
        if (!login.loggedIn)
        {
            Log::Info("User cancelled login");
            return;
        }
        Log::Info(login.userId);
        if (platform::SocialNetwork* client = manager->GetDevice().Find<platform::SocialNetwork>())
        {
            client->SendAppRequest("Accept the challenge", "Pennaquil", nullptr);
        }
    });
}
}
