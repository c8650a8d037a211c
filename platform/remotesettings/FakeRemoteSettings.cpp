/*
 * Simulates a settings service in two stages: a completed fetch marks values as pending, and
 * Activate then makes them the ones the getters read. Manual answers wait in two lists, one for
 * dependency checks and one for fetches, until the test releases them; the other modes go through
 * Answer. A fetch shows as Fetching from the call until its answer runs.
 */
#include "platform/remotesettings/FakeRemoteSettings.h"

namespace pq::platform
{
FakeRemoteSettings::FakeRemoteSettings(std::shared_ptr<MainThreadQueue> mainQueue) : queue(std::move(mainQueue))
{
}

void FakeRemoteSettings::Answer(std::function<void()> answer)
{
    if (answerMode == AnswerMode::Immediately)
    {
        answer();
    }
    else
    {
        // The answers capture this, so the post carries a weak pointer that expires with the
        // object.
        queue->Post(std::weak_ptr<const void>(alive), std::move(answer));
    }
}

void FakeRemoteSettings::CheckDependencies(std::function<void(const DependencyCheck&)> done)
{
    ++dependencyChecks;
    // The dependency result is read when the answer runs, so a test can still change it while the
    // answer is held.
    auto answer = [this, done = std::move(done)] {
        if (done)
        {
            done(dependencies);
        }
    };
    if (answerMode == AnswerMode::Manual)
    {
        heldDependencies.push_back(std::move(answer));
        return;
    }
    Answer(std::move(answer));
}

void FakeRemoteSettings::Fetch(double cacheAgeSeconds, std::function<void(FetchOutcome)> done)
{
    fetchCacheAges.push_back(cacheAgeSeconds);
    status = FetchStatus::Fetching;
    auto answer = [this, done = std::move(done)] {
        // State is updated before the callback, so done can call Activate straight away. A failed
        // fetch also cancels values still pending from an earlier one.
        fetchedPending = fetchOutcome == FetchOutcome::Completed;
        status = fetchedPending ? FetchStatus::Fetched : FetchStatus::Failed;
        if (done)
        {
            done(fetchOutcome);
        }
    };
    if (answerMode == AnswerMode::Manual)
    {
        heldFetches.push_back(std::move(answer));
        return;
    }
    Answer(std::move(answer));
}

void FakeRemoteSettings::AnswerDependencies()
{
    // The list is emptied before the answers run. A callback that checks again adds to the fresh
    // list and waits for the next release, without disturbing this loop.
    auto held = std::move(heldDependencies);
    heldDependencies.clear();
    for (auto& answer : held)
    {
        answer();
    }
}

void FakeRemoteSettings::AnswerFetch()
{
    auto held = std::move(heldFetches);
    heldFetches.clear();
    for (auto& answer : held)
    {
        answer();
    }
}

bool FakeRemoteSettings::Activate()
{
    ++activations;
    if (!fetchedPending)
    {
        return false;
    }
    fetchedPending = false;
    // The values are copied at activation, not at fetch: a SetRemoteValues call between the two is
    // included, and later ones need another fetch. A second Activate without a fetch returns
    // false.
    active = remoteValues;
    return true;
}

bool FakeRemoteSettings::SetRemoteValues(std::string_view jsonObject)
{
    std::optional<json::Json> parsed = json::ParseOutsideText(jsonObject);
    if (!parsed || !parsed->is_object())
    {
        // Unusable text leaves the earlier values in place.
        return false;
    }
    remoteValues = std::move(*parsed);
    return true;
}

std::vector<std::string> FakeRemoteSettings::Keys() const
{
    std::vector<std::string> keys;
    for (auto it = active.begin(); it != active.end(); ++it)
    {
        keys.push_back(it.key());
    }
    return keys;
}

std::string FakeRemoteSettings::GetString(std::string_view key) const
{
    auto it = active.find(key);
    // A missing key reads as an empty string, and as false in GetBool.
    return it == active.end() ? std::string() : RemoteValueText(*it);
}

bool FakeRemoteSettings::GetBool(std::string_view key) const
{
    auto it = active.find(key);
    return it != active.end() && RemoteValueBool(*it);
}
}
