#pragma once

#include "engine/anim/AnimatorLog.h"
#include "engine/core/Device.h"
#include "game/frame/FrameServices.h"
#include "game/frame/RemoteSettingsClient.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace pq::frametest
{
// The frame's services as a test sees them: every request is counted, and the device's facts
// (name, version, language, sign-in) are whatever the test sets.
class RecordingServices : public FrameServices
{
public:
    using FrameServices::FrameServices;

    void PlayTapButtonSound() override { sounds.push_back("tap"); }
    void PlaySlideSound() override { sounds.push_back("slide"); }
    bool FxMuted() const override { return fxMuted; }
    void SetFxMuted(bool muted) override { fxMuted = muted; }
    bool MusicMuted() const override { return musicMuted; }
    void SetMusicMuted(bool muted) override { musicMuted = muted; }
    void OpenLink(std::string_view url) override { links.emplace_back(url); }
    void EnableNotifications() override { reminders.push_back("schedule"); }
    void CancelAllReminders() override { reminders.push_back("cancel"); }
    bool HasPlatformManager() const override { return hasPlatformManager; }
    bool UserIsLogged() const override { return userIsLogged; }
    void LoginPlatform() override { ++logins; }
    std::string LocalizedText(std::string_view key) const override { return "text:" + std::string(key); }
    std::string SpecialFont() const override { return specialFont; }
    int SystemLanguage() const override { return systemLanguage; }
    std::string DeviceName() const override { return deviceName; }
    std::string ApplicationVersion() const override { return version; }
    void KeepScreenAwake() override { ++keepAwake; }

    size_t Count(const std::string& sound) const { return static_cast<size_t>(std::count(sounds.begin(), sounds.end(), sound)); }

    std::vector<std::string> sounds;
    std::vector<std::string> links;
    std::vector<std::string> reminders;
    bool fxMuted = false;
    bool musicMuted = false;
    bool hasPlatformManager = false;
    bool userIsLogged = false;
    int logins = 0;
    std::string specialFont;
    int systemLanguage = 10;
    std::string deviceName = "test-phone";
    std::string version = "2.0.0";
    int keepAwake = 0;
};

// A remote-settings service whose answers the test chooses: at once, or never (a service that
// hangs). Values are text by key; booleans read "true".
class ScriptedRemoteSettings : public RemoteSettingsClient
{
public:
    enum class Answer
    {
        AtOnce,
        Never
    };

    void CheckDependencies(std::function<void(const DependencyCheck&)> done) override
    {
        ++checks;
        if (answer == Answer::AtOnce)
        {
            done(dependencies);
        }
        else
        {
            heldCheck = std::move(done);
        }
    }
    void Fetch(double cacheAgeSeconds, std::function<void(FetchOutcome)> done) override
    {
        fetchCacheAges.push_back(cacheAgeSeconds);
        if (answer == Answer::AtOnce)
        {
            done(outcome);
        }
    }
    void SetDeveloperMode(bool enabled) override { developerMode = enabled; }
    bool Activate() override
    {
        ++activations;
        return true;
    }
    std::vector<std::string> Keys() const override
    {
        std::vector<std::string> keys;
        if (activations > 0)
        {
            for (const auto& [key, value] : values)
            {
                keys.push_back(key);
            }
        }
        return keys;
    }
    std::string GetString(std::string_view key) const override
    {
        auto it = values.find(std::string(key));
        return activations > 0 && it != values.end() ? it->second : std::string();
    }
    bool GetBool(std::string_view key) const override { return GetString(key) == "true"; }

    Answer answer = Answer::AtOnce;
    DependencyCheck dependencies{true, "Available"};
    FetchOutcome outcome = FetchOutcome::Completed;
    std::map<std::string, std::string> values;
    std::function<void(const DependencyCheck&)> heldCheck;
    int checks = 0;
    std::vector<double> fetchCacheAges;
    int activations = 0;
    bool developerMode = false;
};

// The first descendant of that name, wherever a close has moved it.
inline Node* FindIn(const Node* root, std::string_view name)
{
    if (root == nullptr)
    {
        return nullptr;
    }
    for (const auto& child : root->Children())
    {
        if (child->Name() == name)
        {
            return child.get();
        }
        if (Node* found = FindIn(child.get(), name))
        {
            return found;
        }
    }
    return nullptr;
}

// A harness with the recording services installed; scenes are loaded by the test.
class FrameTest : public ::testing::Test
{
protected:
    FrameTest() : services(&harness.GetDevice().Set<FrameServices>(std::make_unique<RecordingServices>(harness.GetDevice()))) {}

    Device& GetDevice() { return harness.GetDevice(); }
    SettingsStore& Settings() { return harness.GetDevice().Settings(); }
    double Now() { return harness.GetDevice().Time(); }
    size_t Triggers(std::string_view trigger, std::string_view path = {}) { return GetDevice().Get<AnimatorLog>().Count(trigger, path); }

    GameHarness harness;
    RecordingServices* services;
};
}
