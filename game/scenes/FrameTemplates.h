#pragma once

namespace pq
{
// The frame's popup templates: "PrivacyPopup", "UpdatePopup", "loadingPopup", "SettingsPopup",
// "AboutPopup" and "LicensePopup".
void RegisterFrameTemplates();
}
