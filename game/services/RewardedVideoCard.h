#pragma once

#include "engine/core/Component.h"

namespace pq
{
class Button;
class Text;

// The full-screen card that stands for a rewarded video on this machine: it counts down the
// video's remaining seconds and, once the video has run out, offers to collect the reward. Its
// close button ends the video (paid only when it ran to its end); the card goes as soon as no
// video is on screen.
class RewardedVideoCard : public Component
{
public:
    Handle<Text> countDownText;
    Handle<Text> closeButtonText;
    Handle<Button> closeButton;

    void OnCreate() override;
    void OnFrame() override;
    void OnCloseButtonClick();

private:
    void Refresh();
};
}
