#pragma once

namespace pq
{
class Device;

// What the start-up, the popups and the settings switches ask of the game's service managers:
// the tap and slide sounds, the mute flags of the effect and music sources, scheduling the
// reminders, and sign-in. One per device (`device.Get`); tests may install a recording one.
// Each request is a no-op when its manager is missing.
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

    // Switches the reminder service on and schedules the whole list anew.
    virtual void EnableNotifications();

    // Sign-in with the game services: whether there is a sign-in manager at all, whether the
    // player is signed in, and a sign-in attempt within the manager's limit.
    virtual bool HasPlatformManager() const;
    virtual bool UserIsLogged() const;
    virtual void LoginPlatform();

protected:
    Device& device;

private:
    bool fxMuted = false;
    bool musicMuted = false;
};
}
