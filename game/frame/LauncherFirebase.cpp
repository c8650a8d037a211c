/*
 * Fetches remote settings at start-up and decides from them whether the player must update.
 * OnStart runs a chain of callbacks, dependency check, fetch and activation, that ends in Ready or
 * Failed; OnFrame then reads the device list and moves on to Finished. Each step goes through
 * Advance on the shared status, so a late answer and the timeout cannot both win. RequireUpdate
 * gives a real answer only after Finished.
 */
#include "game/frame/LauncherFirebase.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/Manager.h"
#include "game/data/JsonClassParser.h"
#include "game/frame/FramePlatform.h"
#include "platform/remotesettings/RemoteSettings.h"

#include <algorithm>
#include <cctype>

namespace pq
{
namespace
{
std::string Lower(std::string text)
{
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}
}

LauncherFirebase* LauncherFirebase::Instance()
{
    return CurrentInstance<LauncherFirebase>();
}

void LauncherFirebase::OnCreate()
{
    RegisterManager(*this);
}

void LauncherFirebase::OnStart()
{
    // A copy that is not the registered instance must not start a second fetch.
    if (GetDevice().Instance<LauncherFirebase>() != this)
    {
        return;
    }
    // Taken before the service is asked, so the timeout covers the dependency check and the fetch
    // together.
    startedAt = GetDevice().Time();
    platform::RemoteSettings* service = Service();
    if (service == nullptr)
    {
        Log::Error("Could not resolve all Firebase dependencies: no remote-settings service");
        Advance(WAITSTATUS::Loading, WAITSTATUS::Failed);
        return;
    }
    // The callbacks hold a handle instead of this, because the component may be gone when the
    // answer comes.
    service->CheckDependencies([owner = Handle<LauncherFirebase>(this)](const platform::DependencyCheck& check) {
        LauncherFirebase* self = owner.Get();
        // Any status but Loading means the wait is already over, for instance by timeout, and the
        // answer is ignored.
        if (self == nullptr || self->Status() != WAITSTATUS::Loading)
        {
            return;
        }
        if (!check.available)
        {
            Log::Error("Could not resolve all Firebase dependencies: ", check.detail);
            self->Advance(WAITSTATUS::Loading, WAITSTATUS::Failed);
            return;
        }
        platform::RemoteSettings* remote = self->Service();
        if (remote == nullptr)
        {
            self->Advance(WAITSTATUS::Loading, WAITSTATUS::Failed);
            return;
        }
        remote->Fetch(0, [owner](platform::FetchOutcome outcome) {
            LauncherFirebase* fetcher = owner.Get();
            if (fetcher == nullptr || fetcher->Status() != WAITSTATUS::Loading)
            {
                return;
            }
            // The service is looked up again in each callback rather than captured, as it may have
            // been removed in the meantime.
            platform::RemoteSettings* activated = fetcher->Service();
            if (outcome != platform::FetchOutcome::Completed || activated == nullptr)
            {
                Log::Warning("The remote settings could not be fetched; the game goes on without the update test");
                fetcher->Advance(WAITSTATUS::Loading, WAITSTATUS::Failed);
                return;
            }
            // Activation comes before Ready, so the frame that sees Ready reads the values just
            // fetched.
            activated->Activate();
            fetcher->Advance(WAITSTATUS::Loading, WAITSTATUS::Ready);
        });
        remote->SetDeveloperMode(true);
    });
}

void LauncherFirebase::OnFrame()
{
    // Succeeds on one frame only, because the status has left Ready afterwards; the settings are
    // therefore applied once, in the frame update and not in the callback.
    if (Advance(WAITSTATUS::Ready, WAITSTATUS::Completed))
    {
        ApplyConfig();
        Advance(WAITSTATUS::Completed, WAITSTATUS::Finished);
        return;
    }
    if (Status() == WAITSTATUS::Loading && GetDevice().Time() - startedAt >= fetchTimeoutSeconds)
    {
        Log::Warning("The remote settings did not answer within ", fetchTimeoutSeconds, " s; the game goes on without the update test");
        Advance(WAITSTATUS::Loading, WAITSTATUS::Failed);
    }
}

bool LauncherFirebase::Advance(WAITSTATUS from, WAITSTATUS to)
{
    // Changes the status only if it still equals from, and returns whether it did. On failure the
    // exchange writes the actual status into from, which is a local copy here, so the caller sees
    // nothing of it.
    return status.compare_exchange_strong(from, to, std::memory_order_acq_rel);
}

bool LauncherFirebase::HasEnded() const
{
    const WAITSTATUS now = Status();
    return now == WAITSTATUS::Failed || now == WAITSTATUS::Finished;
}

platform::RemoteSettings* LauncherFirebase::Service() const
{
    return GetDevice().Find<platform::RemoteSettings>();
}

std::string LauncherFirebase::WhiteListKey(std::string_view applicationVersion)
{
    // The dots are left out of the key: version 1.4.2 gives androidWhiteList142.
    std::string key = "androidWhiteList";
    for (char c : applicationVersion)
    {
        if (c != '.')
        {
            key += c;
        }
    }
    return key;
}

void LauncherFirebase::ApplyConfig()
{
    platform::RemoteSettings* service = Service();
    if (service == nullptr)
    {
        return;
    }
    const std::string key = WhiteListKey(FramePlatform::ApplicationVersion(GetDevice()));
    const std::vector<std::string> keys = service->Keys();
    // No list for this version is a normal case: it ends without a warning and leaves the devices
    // as they are.
    if (std::find(keys.begin(), keys.end(), key) == keys.end())
    {
        return;
    }
    const std::string text = service->GetString(key);
    std::vector<WhiteItem> items;
    std::string error;
    const std::optional<json::Json> tree = json::ParseOutsideText(text, &error);
    // Checked ahead of the list reader so that valid JSON of another shape, such as a single
    // object, is refused with a clear reason.
    if (tree && !tree->is_array())
    {
        error = "not a JSON array";
    }
    else if (tree && JsonClassParser::ReadDataFromString(text, items, &error))
    {
        for (WhiteItem& item : items)
        {
            item.value = Lower(std::move(item.value));
        }
        whiteListedDevices = std::move(items);
        return;
    }
    Log::Warning("Remote setting \"", key, "\" is no list of devices (", error, "); no device is white-listed");
    // An unreadable list counts as an empty one, so entries from a partly read text are not used.
    whiteListedDevices.clear();
}

std::string LauncherFirebase::GetRemotePlatformVersion() const
{
    platform::RemoteSettings* service = Service();
    if (service == nullptr)
    {
        return {};
    }
    std::string version = service->GetString("androidVersion");
    // The value may arrive with its JSON quotes; left in, they would make it differ from every
    // plain version text.
    std::erase(version, '"');
    return version;
}

bool LauncherFirebase::ForceToUpdate() const
{
    platform::RemoteSettings* service = Service();
    return service != nullptr && service->GetBool("androidForceToUpdate");
}

bool LauncherFirebase::CheckDevice() const
{
    // Both sides are lowered, so letter case does not matter, but the whole name must match.
    const std::string name = Lower(FramePlatform::DeviceName(GetDevice()));
    return std::any_of(whiteListedDevices.begin(), whiteListedDevices.end(), [&](const WhiteItem& item) { return Lower(item.value) == name; });
}

bool LauncherFirebase::RequireUpdate() const
{
    // While the fetch runs, and after it failed, no update is demanded, so a player without a
    // connection can go on.
    if (Status() != WAITSTATUS::Finished)
    {
        return false;
    }
    // The versions are compared as text and only for being different, so an installed version
    // newer than the remote one passes this part too. All three conditions must hold: a listed
    // device is spared even when the update is forced.
    return FramePlatform::ApplicationVersion(GetDevice()) != GetRemotePlatformVersion() && ForceToUpdate() && !CheckDevice();
}
}
