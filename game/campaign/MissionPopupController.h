#pragma once

#include "engine/core/Component.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Scrollbar.h"

#include <string>
#include <string_view>

namespace pq
{
// The paged missions map: pages of six entries side by side in a horizontal scroll view. The
// pages next to the current one are built, those further away emptied, and a released scroll
// settles on the nearest page in ever larger steps. One mark shows the first playable mission
// that is not yet done.
class MissionPopupController : public Component
{
public:
    static constexpr std::string_view templateName = "MissionMapPopup";
    static constexpr int missionsPerPage = 6;

    Handle<Scrollbar> scrollbar;
    Handle<Node> content;
    Handle<ScrollView> scrollRect;
    std::string missionPopup = "Campaign/MissionEntry";
    Handle<Node> currentMark;
    float time = 0;
    int currentPageIndex = 0;

    void OnStart() override;
    void OnFrame() override;
    void OnCloseButtonClick();

    int PageCount() const;
    // The normalised position of a page.
    float PagePosition(int page) const;
    Node* Page(int page) const;

private:
    void FillPage(int page);
    void EmptyPage(int page);
    void PlaceCurrentMark();
    float Value() const;
    void SetValue(float value);
};
}
