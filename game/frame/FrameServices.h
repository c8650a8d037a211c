#pragma once

#include <string>
#include <string_view>

namespace pq
{
class Device;

// What the start-up, the popups and the settings switches ask of the game's services: the tap and
// slide sounds, the mute flags of the effect and music sources, links, reminders, sign-in, the
// few texts the frame shows, and facts about the device. One per device (`device.Get`); the game
// installs the implementation backed by its managers, tests may install a recording one. This
// base stands alone: it keeps the mute flags in memory, records links and reminder requests in
// the device's event recorder, shows fixed English texts and has no sign-in.
class FrameServices
{
public:
    explicit FrameServices(Device& device);
    virtual ~FrameServices() = default;

    virtual void PlayTapButtonSound();
    virtual void PlaySlideSound();
    // The effects switch covers both effect sources, the music switch the music source.
    virtual bool FxMuted() const;
    virtual void SetFxMuted(bool muted);
    virtual bool MusicMuted() const;
    virtual void SetMusicMuted(bool muted);

    virtual void OpenLink(std::string_view url);

    // Reminders: switch the service on and schedule the whole list anew, or cancel them all.
    virtual void EnableNotifications();
    virtual void CancelAllReminders();

    // Sign-in with the game services: whether there is a sign-in manager at all, whether the
    // player is signed in, and a sign-in attempt within the manager's limit.
    virtual bool HasPlatformManager() const;
    virtual bool UserIsLogged() const;
    virtual void LoginPlatform();

    // The text of a localised key ("popupSettings"), and the font that Japanese and Korean texts
    // need (empty when the language in use needs none).
    virtual std::string LocalizedText(std::string_view key) const;
    virtual std::string SpecialFont() const;
    // The device's own language as a system-language number (English is 10).
    virtual int SystemLanguage() const;
    virtual std::string DeviceName() const;
    virtual std::string ApplicationVersion() const;
    virtual void KeepScreenAwake();

protected:
    Device& device;

private:
    bool fxMuted = false;
    bool musicMuted = false;
};
}
