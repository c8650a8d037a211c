#pragma once

#include "engine/core/Component.h"

namespace pq
{
// A scene component that asks the ads service for a new primary video when the last load failed,
// as its scene starts; the local match calls it again when a challenge is reset.
class AdsAssits : public Component
{
public:
    void OnStart() override;
    void ReloadRewardedVideo();
};
}
