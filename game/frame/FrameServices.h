#pragma once

namespace pq
{
class Device;

// What the start-up, the popups and the settings switches ask of the game's service managers:
// the tap and slide sounds and the mute flags of the effect and music sources (SoundManager),
// scheduling the reminders (NotificationManager) and sign-in (PlatformManager). One per device
// (`device.Get`); tests may install a recording one. A request to a missing manager does
// nothing and reads as off, unmuted or signed out.
class FrameServices
{
public:
    explicit FrameServices(Device& device) : device(device) {}
    virtual ~FrameServices() = default;

    virtual void PlayTapButtonSound();
    virtual void PlaySlideSound();
    // The effects switch covers both effect sources, the music switch the music source.
    virtual bool FxMuted() const;
    virtual void SetFxMuted(bool muted);
    virtual bool MusicMuted() const;
    virtual void SetMusicMuted(bool muted);

    // Switches the reminder service on and schedules the whole list anew.
    virtual void EnableNotifications();

    virtual bool HasPlatformManager() const;
    virtual bool UserIsLogged() const;
    // A sign-in attempt within the manager's limit.
    virtual void LoginPlatform();

protected:
    Device& device;
};
}
