#pragma once

#include "engine/core/Component.h"
#include "game/data/CustomFlagDO.h"

#include <string>
#include <vector>

namespace pq
{
class Flag;
class PlayerAvatarUI;

// The race track of the online match: both avatars in small size on two paths of 13 points, the
// own on the top path and the opponent's below, each gliding to the point of its player's score.
// Points passed are marked and stay marked; an opponent's pirate flag puts skulls on the own
// points it will cost. Taps on the track do nothing.
class OnLinePathsController : public Component
{
public:
    static constexpr int pointCount = 13;
    // The share of the remaining way an avatar covers each frame.
    static constexpr float glide = 0.2f;

    // Scene references: the avatars' holders, which share their parent with the points.
    Handle<PlayerAvatarUI> topAvatar;
    Handle<PlayerAvatarUI> botAvatar;
    std::vector<Handle<Node>> topPaths;
    std::vector<Handle<Node>> botPaths;
    std::vector<Handle<Node>> greenPoints;
    std::vector<Handle<Node>> yellowPoints;
    std::vector<Handle<Node>> redPoints;
    std::string skullTemplate = "Hud/PirateSkull";

    void SetupPaths(const CustomFlagDO& oponentFlag);
    void OnFrame() override;
    void SetupSkullsInPaths(int skulls);
    void ShakeOponentFlag();
    void PaintInGrayMainFlag();
    void PaintInGrayOponentFlag();

    Flag* MainAvatar() const;
    Flag* OponentAvatar() const;

private:
    Routine AddSkullToPath(int point, float delay);
    void PlaceSkull(int point);

    bool ready = false;
};
}
