#pragma once

#include "game/online/OResultPopup.h"

#include <functional>
#include <string>

namespace pq
{
class ColorPointsUI;
class Device;

// The end of an online match on this device, run once by a latch (never by looking for the
// popup): the match's colour points are paid when online points are available, the mechanic's
// statistic changes are applied to the player's statistics, the result popup opens under the
// popup canvas and the statistics file is rewritten. A second run, from the leaving watcher and
// the wait routine both reaching the end, changes nothing.
class OnlineResultStep
{
public:
    struct Request
    {
        LEVELTYPE mechanic = LEVELTYPE::WichFlag;
        OnlineMatchEnd end;
        // Earned in the run; paid only when online colour points are available.
        int colorPoints = 0;
        Node* canvasPopups = nullptr;
        std::string popupTemplate{OResultPopup::templateName};
        ColorPointsUI* colorPointsUI = nullptr;
        // What the popup shows and does besides the outcome, the changes and the points.
        OnlineResultData shown;
        // The mechanic's own statistic step, which applies and returns the changes; without one
        // the changes follow the mechanic's list.
        std::function<std::vector<StatDO>()> addStats;
    };

    bool Done() const { return done; }
    // The popup opened, or null when the step had run before or the template is unknown.
    OResultPopup* Run(Device& device, Request request);
    // The changes applied by the run (empty before it).
    const std::vector<StatDO>& StatsAdquired() const { return statsAdquired; }

    // The statistic changes of a mechanic for this end, applied to the player's statistics in
    // memory (clamped to 1000..5000) and returned.
    static std::vector<StatDO> AddStats(LEVELTYPE mechanic, const OnlineMatchEnd& end, const Stats& opponent);

private:
    bool done = false;
    std::vector<StatDO> statsAdquired;
};
}
