/*
 * Gives the frame tests a fixture in which the game's services are replaced by a recorder.
 * FrameTest builds the harness, installs the platform fakes on its device, and then registers a
 * RecordingServices there. Game code reaches that object through the device, while the test reads
 * its counters and sets its flags through the services pointer.
 */
#pragma once

#include "engine/anim/AnimatorLog.h"
#include "engine/core/Device.h"
#include "game/frame/FrameServices.h"
#include "platform/PlatformServices.h"
#include "platform/device/FakeDeviceInfo.h"
#include "platform/links/FakeLinkOpener.h"
#include "platform/remotesettings/FakeRemoteSettings.h"
#include "platform/reminders/FakeReminders.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

namespace pq::frametest
{
// The frame's service requests as a test sees them: every request is counted, and sign-in is
// whatever the test sets.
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
    void EnableNotifications() override { ++schedules; }
    bool HasPlatformManager() const override { return hasPlatformManager; }
    bool UserIsLogged() const override { return userIsLogged; }
    // A login is counted but leaves userIsLogged alone, so a test that needs a signed-in user sets
    // the flag itself.
    void LoginPlatform() override { ++logins; }

    size_t Count(const std::string& sound) const { return static_cast<size_t>(std::count(sounds.begin(), sounds.end(), sound)); }

    std::vector<std::string> sounds;
    bool fxMuted = false;
    bool musicMuted = false;
    int schedules = 0;
    bool hasPlatformManager = false;
    bool userIsLogged = false;
    int logins = 0;
};

// The first descendant of that name, wherever a close has moved it.
inline Node* FindIn(const Node* root, std::string_view name)
{
    // A null root gives null, so the result of a failed search can be passed in as the next root.
    if (root == nullptr)
    {
        return nullptr;
    }
    // The search is depth first: with duplicate names, a match deep under the first child wins
    // over a direct second child. The root's own name is not compared.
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

// A harness with the platform's fakes and the recording services installed; scenes are loaded
// by the test.
class FrameTest : public ::testing::Test
{
protected:
    FrameTest()
        : fakes(platform::InstallFakeServices(harness.GetDevice())),
          services(&harness.GetDevice().Set<FrameServices>(std::make_unique<RecordingServices>(harness.GetDevice())))
    {
    }

    Device& GetDevice() { return harness.GetDevice(); }
    SettingsStore& Settings() { return harness.GetDevice().Settings(); }
    double Now() { return harness.GetDevice().Time(); }
    size_t Triggers(std::string_view trigger, std::string_view path = {}) { return GetDevice().Get<AnimatorLog>().Count(trigger, path); }

    // Keep the harness first: members are initialised in declaration order, and both later ones
    // need its device.
    GameHarness harness;
    platform::FakeServices fakes;
    // Borrowed: the recorder itself was handed to the device as a unique_ptr.
    RecordingServices* services;
};
}
