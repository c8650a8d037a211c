/*
 * Spreads the missions over pages of a scroll view, builds entries only around the page in view,
 * and eases a released scroll onto the nearest page. Each frame without touch or pointer input
 * derives the nearest page from the scroll position; when it differs from the current one, the
 * neighbours are filled, distant pages emptied and the mark placed anew. The mark is a single
 * shared node that travels between entries, so it has to be taken off a page before that page is
 * emptied.
 */
#include "game/campaign/MissionPopupController.h"

#include "engine/core/Device.h"
#include "engine/input/Input.h"
#include "game/campaign/MissionController.h"
#include "game/campaign/MissionPopup.h"
#include "game/data/StageDataManager.h"

#include <algorithm>
#include <cmath>

namespace pq
{
namespace
{
const std::vector<SpecialMissionsMapDO>& Missions()
{
    // Lets the function return a reference even without a catalogue; callers then see zero
    // missions and zero pages.
    static const std::vector<SpecialMissionsMapDO> none;
    const StageDataManager* catalogue = StageDataManager::Instance();
    return catalogue != nullptr ? catalogue->SpecialMissionMapData() : none;
}
}

int MissionPopupController::PageCount() const
{
    const int missions = static_cast<int>(Missions().size());
    // Rounds up: 13 missions give (13 + 5) / 6 = 3 pages, 12 give 2. The page nodes under content
    // cap the result, so missions beyond the last node get no entry.
    const int needed = (missions + missionsPerPage - 1) / missionsPerPage;
    const Node* pages = content.Get();
    return std::min(needed, pages != nullptr ? static_cast<int>(pages->ChildCount()) : 0);
}

float MissionPopupController::PagePosition(int page) const
{
    const int pages = PageCount();
    // Three pages sit at 0, 0.5 and 1. A single page stays at 0, which also avoids dividing by
    // zero.
    return pages > 1 ? static_cast<float>(page) / static_cast<float>(pages - 1) : 0;
}

Node* MissionPopupController::Page(int page) const
{
    const Node* pages = content.Get();
    // Out-of-range pages give null, so callers can ask for the neighbours of the first or last
    // page without checking.
    return pages != nullptr && page >= 0 && page < PageCount() ? pages->GetChild(static_cast<size_t>(page)) : nullptr;
}

float MissionPopupController::Value() const
{
    const ScrollView* view = scrollRect.Get();
    return view != nullptr ? view->HorizontalNormalizedPosition() : 0;
}

void MissionPopupController::SetValue(float value)
{
    if (ScrollView* view = scrollRect.Get())
    {
        view->SetHorizontalNormalizedPosition(value);
    }
}

void MissionPopupController::OnStart()
{
    currentPageIndex = 0;
    if (ScrollView* view = scrollRect.Get())
    {
        // Inertia would keep moving the view after release and work against the settling in
        // OnFrame.
        view->inertia = false;
    }
    SetValue(0);
    FillPage(0);
    FillPage(1);
    PlaceCurrentMark();
}

void MissionPopupController::FillPage(int page)
{
    Node* node = Page(page);
    // A page that already has entries is left alone, so filling it again never duplicates them.
    if (node == nullptr || node->ChildCount() > 0)
    {
        return;
    }
    const auto& missions = Missions();
    for (int i = 0; i < missionsPerPage; ++i)
    {
        const size_t index = static_cast<size_t>(page * missionsPerPage + i);
        if (index >= missions.size())
        {
            break;
        }
        if (Node* entry = GetDevice().Instantiate(missionPopup, node))
        {
            if (auto* mission = entry->GetComponent<MissionPopup>())
            {
                mission->missionId = missions[index].LevelId();
                // The entry also names itself when it starts, but PlaceCurrentMark searches by
                // name right after the pages are filled and cannot wait for that.
                entry->SetName(mission->missionId);
            }
        }
    }
}

void MissionPopupController::EmptyPage(int page)
{
    Node* node = Page(page);
    if (node == nullptr)
    {
        return;
    }
    Node* mark = currentMark.Get();
    // The mark may hang under one of this page's entries and would be destroyed with it, so it is
    // brought back to this node first.
    if (mark != nullptr && mark->IsDescendantOf(*node))
    {
        mark->SetParent(&GetNode(), false);
        mark->SetActive(false);
    }
    for (size_t i = 0; i < node->ChildCount(); ++i)
    {
        GetDevice().Destroy(node->GetChild(i));
    }
}

void MissionPopupController::PlaceCurrentMark()
{
    Node* mark = currentMark.Get();
    if (mark == nullptr)
    {
        return;
    }
    for (const SpecialMissionsMapDO& mission : Missions())
    {
        if (!MissionPopup::IsPlayable(mission.LevelId()) || MissionPopup::IsDone(mission.LevelId()))
        {
            continue;
        }
        Node* entry = nullptr;
        for (int page = 0; page < PageCount() && entry == nullptr; ++page)
        {
            Node* node = Page(page);
            Node* found = node != nullptr ? node->Child(mission.LevelId()) : nullptr;
            // An entry queued for destruction can still be found by name; attaching the mark to it
            // would lose the mark.
            entry = found != nullptr && !found->DestroyQueued() ? found : nullptr;
        }
        if (entry == nullptr)
        {
            // The search ends here instead of trying later missions, since the mark belongs to the
            // first open one only, even while its page is not built.
            break;
        }
        mark->SetParent(entry, false);
        mark->SetAsFirstSibling();
        mark->rect.anchoredPosition = {0, 0};
        mark->SetActive(true);
        return;
    }
    // No playable mission left to do, or its page is not built: the mark waits out of sight.
    if (mark->Parent() != &GetNode())
    {
        mark->SetParent(&GetNode(), false);
    }
    mark->SetActive(false);
}

void MissionPopupController::OnFrame()
{
    const Input& input = GetDevice().Get<Input>();
    const int pages = PageCount();
    if (input.PointerHeld() || input.PointerPressed() || !input.Touches().empty() || pages == 0)
    {
        // Input stops the settling and restarts its clock, so each release begins again with small
        // steps.
        time = 0;
        return;
    }
    time += 5 * GetDevice().DeltaTime();
    const float value = Value();
    // With three pages a value of 0.6 gives 1.2, rounded to page 1. The clamp holds the index in
    // range when the scroll goes past either end.
    const int nearest = pages > 1 ? std::clamp(static_cast<int>(std::lround(value * static_cast<float>(pages - 1))), 0, pages - 1) : 0;
    if (nearest != currentPageIndex || Page(nearest)->ChildCount() == 0)
    {
        currentPageIndex = nearest;
        FillPage(nearest);
        FillPage(nearest + 1);
        FillPage(nearest - 1);
        for (int page = 0; page < pages; ++page)
        {
            // With five pages and page 2 nearest, pages 0 and 4 are emptied while 1 and 3 stay
            // ready for the next turn.
            if (std::abs(page - nearest) >= 2 && Page(page)->ChildCount() > 0)
            {
                EmptyPage(page);
            }
        }
        PlaceCurrentMark();
    }
    const float goal = PagePosition(nearest);
    if (std::abs(value - goal) > 1e-4f)
    {
        // The share of the remaining distance covered per frame grows from about half to all of
        // it. At time 0.5 it is 0.625, moving 0.6 towards 0.5 as far as 0.5375; from time 2 on it
        // is 1 and the page is reached exactly.
        const float step = std::min(1.0f, (time * 0.5f + 1) * 0.5f);
        const float next = value + (goal - value) * step;
        SetValue(std::abs(next - goal) < 1e-3f ? goal : next);
    }
}

void MissionPopupController::OnCloseButtonClick()
{
    // The missions button closes it, so that it knows the map is gone.
    if (MissionController* button = GetDevice().FindObjectOfType<MissionController>(); button != nullptr && button->mapIsActive)
    {
        button->OnMissionMapButtonClick();
        return;
    }
    // Reached when no missions button counts the map as open; the map then removes itself.
    GetDevice().Destroy(&GetNode(), 0.5);
}
}
