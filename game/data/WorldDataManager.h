#pragma once

#include "engine/core/Component.h"
#include "game/data/WorldDO.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pq
{
// The world list of the run, the world being played and the scene the avatar editor returns to.
// A persistent manager: the first one registers and survives scene changes, a later copy removes
// its node. The world list is read once, at creation.
class WorldDataManager : public Component
{
public:
    static WorldDataManager* Instance();

    void OnCreate() override;

    const std::vector<WorldDO>& WorldsData() const { return worldsDO; }
    const std::string& CurrentWorldId() const { return currentWorldId; }
    void SetCurrentWorldId(std::string id) { currentWorldId = std::move(id); }
    const std::string& PreviousAvatarScene() const { return previousAvatarScene; }
    void SetPreviousAvatarScene(std::string scene) { previousAvatarScene = std::move(scene); }

    // Replaces the world list with the one read from a JSON array.
    void LoadData(std::string_view text);

    // Set with the scene: the JSON array of the worlds.
    std::optional<std::string> worldsDataTextAsset;
    // The tour is the only campaign world, so the stage catalogue can load before a world button
    // was pressed.
    std::string currentWorldId = "w1";
    std::string previousAvatarScene = "WorldSelectionScene";

private:
    std::vector<WorldDO> worldsDO;
};
}
