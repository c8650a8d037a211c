#pragma once

#include "game/services/PromptPopup.h"

#include <array>

namespace pq
{
class Text;

// Asks for a rating on the application store. Opening it marks the run's rating prompt as seen;
// its five stars light one after another for as long as it lives. The rate button opens the
// store page and stores "Rate" = 5; either button closes it and sends the answer.
class RatePopup : public PromptPopup
{
public:
    static constexpr double starShowDelay = 0.2;
    static constexpr double starsHoldSeconds = 2;
    static constexpr double buttonsDelay = 1;
    static constexpr const char* storeAppLink = "market://details?id=games.morvane.pennaquil";

    Handle<Text> popupTitleText;
    std::array<Handle<Node>, 5> stars;

    void OnStart() override;
    void OnRateButtonClick();
    void OnCloseButton();

private:
    Routine StarsRoutine();
    void CloseWithSlide();
};
}
