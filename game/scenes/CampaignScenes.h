#pragma once

namespace pq
{
// The campaign's scenes, the home screen "WorldSelectionScene" and the stage map
// "StageSelectionScene", with their templates.
void RegisterCampaignScenes();
void RegisterCampaignTemplates();
// Stand-ins for templates other screens bring, registered only while none of that name is; the
// game's scene list registers them last.
void RegisterCampaignStandIns();
}
