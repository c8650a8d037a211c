/*
 * Reads key-value settings from a JSON source and hands them over in two steps. Fetch starts a
 * thread that runs RunFetch, which reads the source, parses it, parks the object in `fetched`
 * under fetchedMutex and posts the answer to the main loop. Activate then moves that object into
 * `active`, the one the getters read, so new values stay invisible until it is called. The atomic
 * `status` turns away overlapping fetches, and `cancel` lets the destructor cut a transfer short.
 */
#include "platform/remotesettings/LocalRemoteSettings.h"

#include "engine/core/Log.h"
#include "platform/core/WebAddress.h"
#include "platform/remotesettings/HttpText.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace pq::platform
{
namespace
{
constexpr size_t maxSettingsBytes = 1 << 20;

bool IsAddress(const std::string& source)
{
    return source.find("://") != std::string::npos;
}

// For the log: a path as it stands, an address without its path or query.
std::string SourceForLog(const std::string& source)
{
    if (!IsAddress(source))
    {
        return source;
    }
    std::optional<WebAddress> address = WebAddress::Parse(source);
    return address ? address->Redacted() : std::string("an unreadable address");
}

// An empty file is read without error here and fails later, in the JSON parse.
HttpTextResult ReadSettingsFile(const std::string& path)
{
    HttpTextResult result;
    std::error_code ec;
    // A fifo or a device would block the read past the time-out.
    if (!std::filesystem::is_regular_file(path, ec))
    {
        result.error = "no such file";
        return result;
    }
    // When the size cannot be read, file_size gives the largest possible value, so that file is
    // refused here too.
    if (std::filesystem::file_size(path, ec) > maxSettingsBytes)
    {
        result.error = "the file is larger than " + std::to_string(maxSettingsBytes) + " bytes";
        return result;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A file that could not be opened also shows up here, as the stream has been in a failed state
    // since its constructor.
    if (!in)
    {
        result.error = "cannot read the file";
        return result;
    }
    result.ok = true;
    result.body = text.str();
    return result;
}
}

LocalRemoteSettings::LocalRemoteSettings(RemoteSettingsConfig settingsConfig, std::shared_ptr<MainThreadQueue> mainQueue)
    : config(std::move(settingsConfig)), queue(std::move(mainQueue))
{
    // The test is written as a negated range so that NaN, for which both comparisons are false, is
    // replaced as well.
    if (!(config.timeoutSeconds > 0 && config.timeoutSeconds <= 60))
    {
        Log::Warning("platform.json: remoteSettings.timeoutSeconds ", config.timeoutSeconds, " is out of range; using 5");
        config.timeoutSeconds = 5;
    }
}

LocalRemoteSettings::~LocalRemoteSettings()
{
    // The flag must be set before the join: HttpGetText watches it, and the join would otherwise
    // wait for the time-out. Joining also keeps the members alive for as long as RunFetch uses
    // them.
    cancel.store(true);
    if (fetchThread.joinable())
    {
        fetchThread.join();
    }
}

// The weak reference to `alive` ties the posted work to this object's lifetime.
void LocalRemoteSettings::PostToMain(std::function<void()> work)
{
    queue->Post(std::weak_ptr<const void>(alive), std::move(work));
}

void LocalRemoteSettings::CheckDependencies(std::function<void(const DependencyCheck&)> done)
{
    PostToMain([done = std::move(done)] {
        if (done)
        {
            done(DependencyCheck{true, "Available"});
        }
    });
}

// Must not be called from two threads at once, as fetchThread is joined and replaced without a
// lock. Each path answers through PostToMain, never from inside the call.
void LocalRemoteSettings::Fetch(double cacheAgeSeconds, std::function<void(FetchOutcome)> done)
{
    if (status.load() == FetchStatus::Fetching)
    {
        Log::Warning("Remote settings: a fetch is already running; the new one fails");
        PostToMain([done = std::move(done)] {
            if (done)
            {
                done(FetchOutcome::Failed);
            }
        });
        return;
    }
    if (cacheAgeSeconds > 0)
    {
        std::lock_guard lock(fetchedMutex);
        // With a cache age of 60, values fetched 10 seconds ago count as Completed without a read,
        // and after 60 seconds the source is read again. Activate may then return false, since the
        // values can already be active.
        if (fetchedAt && std::chrono::steady_clock::now() - *fetchedAt < std::chrono::duration<double>(cacheAgeSeconds))
        {
            PostToMain([done = std::move(done)] {
                if (done)
                {
                    done(FetchOutcome::Completed);
                }
            });
            return;
        }
    }
    // The last thread has already stored its final status, so this waits only for its closing
    // steps. Assigning to a thread that is still joinable would end the program.
    if (fetchThread.joinable())
    {
        fetchThread.join();
    }
    // Set before the thread starts, so that RunFetch's final status cannot be overwritten by this
    // one.
    status.store(FetchStatus::Fetching, std::memory_order_release);
    fetchThread = std::thread([this, done = std::move(done)]() mutable { RunFetch(std::move(done)); });
}

void LocalRemoteSettings::RunFetch(std::function<void(FetchOutcome)> done)
{
    const std::string& source = config.source;
    HttpTextResult read;
    if (source.empty())
    {
        read.error = "no remote settings source";
    }
    else if (IsAddress(source))
    {
        std::optional<WebAddress> address = WebAddress::Parse(source);
        if (!address || !address->IsHttp())
        {
            read.error = "only http and https addresses are fetched";
        }
        else
        {
            read = HttpGetText(source, config.timeoutSeconds, cancel, maxSettingsBytes);
        }
    }
    else
    {
        read = ReadSettingsFile(source);
    }

    std::optional<json::Json> values;
    if (read.ok)
    {
        std::string problem;
        std::optional<json::Json> parsed = json::ParseOutsideText(read.body, &problem);
        if (parsed && parsed->is_object())
        {
            values = std::move(*parsed);
        }
        else
        {
            read.error = parsed ? "not a JSON object" : "not a JSON object (" + problem + ")";
        }
    }
    // Counted now because the values are moved away before the log line is written.
    const size_t keyCount = values ? values->size() : 0;
    FetchOutcome outcome = values ? FetchOutcome::Completed : FetchOutcome::Failed;
    // Cancelling wins even over a complete read, and leaves the earlier values and their time
    // untouched, as a failure does.
    if (cancel.load())
    {
        outcome = FetchOutcome::Cancelled;
    }
    if (outcome == FetchOutcome::Completed)
    {
        {
            std::lock_guard lock(fetchedMutex);
            fetched = std::move(values);
            fetchedAt = std::chrono::steady_clock::now();
        }
        status.store(FetchStatus::Fetched, std::memory_order_release);
    }
    else
    {
        status.store(FetchStatus::Failed, std::memory_order_release);
    }
    const std::string where = SourceForLog(source);
    const std::string error = read.error;
    // Captures copies only and not `this`, since the work runs later on another thread.
    PostToMain([outcome, where, error, keyCount, done = std::move(done)] {
        if (outcome == FetchOutcome::Completed)
        {
            Log::Info("Remote settings: fetched ", keyCount, " keys from ", where);
        }
        else
        {
            Log::Warning("Remote settings: the fetch from ", where.empty() ? "nowhere" : where, " failed: ", error);
        }
        if (done)
        {
            done(outcome);
        }
    });
}

void LocalRemoteSettings::SetDeveloperMode(bool enabled)
{
    Log::Debug("Remote settings: developer mode ", enabled ? "on" : "off");
}

// Replaces the whole set, so a key missing from the new values is gone; nothing is merged.
bool LocalRemoteSettings::Activate()
{
    std::lock_guard lock(fetchedMutex);
    if (!fetched)
    {
        return false;
    }
    active = std::move(*fetched);
    fetched.reset();
    return true;
}

// Reads `active` without a lock, as do the other getters, so they belong on the thread that calls
// Activate.
std::vector<std::string> LocalRemoteSettings::Keys() const
{
    std::vector<std::string> keys;
    for (auto it = active.begin(); it != active.end(); ++it)
    {
        keys.push_back(it.key());
    }
    return keys;
}

std::string LocalRemoteSettings::GetString(std::string_view key) const
{
    auto it = active.find(key);
    return it == active.end() ? std::string() : RemoteValueText(*it);
}

bool LocalRemoteSettings::GetBool(std::string_view key) const
{
    auto it = active.find(key);
    return it != active.end() && RemoteValueBool(*it);
}
}
