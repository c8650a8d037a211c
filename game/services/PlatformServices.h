#pragma once

namespace pq
{
class Device;
}

namespace pq::platform
{
class Analytics;
class RewardedVideos;
}

namespace pq
{
// Where the managers find the outside services of their device: the one installed with
// device.Set (a test fake, or the app's choice), else the local implementation, installed on
// first use with the settings of platform.json in the data folder.
platform::RewardedVideos& RewardedVideosService(Device& device);
platform::Analytics& AnalyticsService(Device& device);
}
