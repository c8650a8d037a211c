/*
 * Mirrors the running playback: creation and every frame read it afresh and rewrite the two texts,
 * so the card stores no time of its own. When the lookup or the playback comes back empty, the
 * card's node is destroyed.
 */
#include "game/services/RewardedVideoCard.h"

#include "engine/core/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/ads/RewardedVideos.h"

#include <cmath>

namespace pq
{
void RewardedVideoCard::OnCreate()
{
    if (Button* button = closeButton.Get())
    {
        button->AddListener([this] { OnCloseButtonClick(); });
    }
    Refresh();
}

void RewardedVideoCard::OnFrame()
{
    Refresh();
}

void RewardedVideoCard::Refresh()
{
    Device& device = GetDevice();
    const auto* networks = device.Find<platform::RewardedVideos>();
    const auto playback = networks != nullptr ? networks->Playback() : std::nullopt;
    if (!playback)
    {
        device.Destroy(&GetNode());
        return;
    }
    const double remaining = playback->Remaining(device.Time());
    if (Text* text = countDownText.Get())
    {
        // Rounding up keeps the last second in sight: 2.1 s left reads "Reward in 3", 0.4 s reads
        // "Reward in 1", and 0 or less reads "Reward earned".
        text->text = remaining > 0 ? "Reward in " + std::to_string(static_cast<int>(std::ceil(remaining))) : "Reward earned";
    }
    if (Text* text = closeButtonText.Get())
    {
        text->text = remaining > 0 ? "Skip" : "Collect";
    }
}

void RewardedVideoCard::OnCloseButtonClick()
{
    if (auto* networks = GetDevice().Find<platform::RewardedVideos>())
    {
        networks->ClosePlayback();
    }
    GetDevice().Destroy(&GetNode());
}
}
