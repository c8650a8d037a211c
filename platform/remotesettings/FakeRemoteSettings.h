#pragma once

#include "platform/core/AnswerMode.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/remotesettings/RemoteSettings.h"

#include <atomic>
#include <memory>

namespace pq::platform
{
// Test stand-in. The test sets the dependency answer, the fetch outcome and the values that a
// completed fetch brings (activated by Activate, as with the real service), and chooses when the
// answers come. Held (Manual) answers are given with AnswerDependencies and AnswerFetch; the
// status follows the fetch outcome when the answer is given.
class FakeRemoteSettings : public RemoteSettings
{
public:
    explicit FakeRemoteSettings(std::shared_ptr<MainThreadQueue> queue);

    void CheckDependencies(std::function<void(const DependencyCheck&)> done) override;
    void Fetch(double cacheAgeSeconds, std::function<void(FetchOutcome)> done) override;
    void SetDeveloperMode(bool enabled) override { developerMode = enabled; }
    bool Activate() override;
    FetchStatus Status() const override { return status.load(); }

    std::vector<std::string> Keys() const override;
    std::string GetString(std::string_view key) const override;
    bool GetBool(std::string_view key) const override;

    // Values as JSON text ({"androidVersion":"2.0.0","androidForceToUpdate":true}); false when the
    // text is no JSON object.
    bool SetRemoteValues(std::string_view jsonObject);
    void AnswerDependencies();
    void AnswerFetch();

    AnswerMode answerMode = AnswerMode::NextFrame;
    DependencyCheck dependencies{true, "Available"};
    FetchOutcome fetchOutcome = FetchOutcome::Completed;
    json::Json remoteValues = json::Json::object();

    int dependencyChecks = 0;
    std::vector<double> fetchCacheAges;
    int activations = 0;
    bool developerMode = false;

private:
    void Answer(std::function<void()> answer);

    std::shared_ptr<MainThreadQueue> queue;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    std::atomic<FetchStatus> status{FetchStatus::Idle};
    bool fetchedPending = false;
    json::Json active = json::Json::object();
    std::vector<std::function<void()>> heldDependencies;
    std::vector<std::function<void()>> heldFetches;
};
}
