#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <string>

namespace pq
{

// The home screen's button of one world: its name, the stars won of the world's total, and the
// way to its stage map.
class WorldButtonUI : public Component
{
public:
    std::string worldId;
    Handle<Text> nameText;
    Handle<Text> progressText;
    Handle<Button> button;

    void OnStart() override;
    void GoToWorldScene(const std::string& id);

    // The stars won of the world's total; "" without a record of that id.
    static std::string ProgressOf(const std::string& id);
    // Makes the world current and opens its stage map through the loading overlay.
    static void OpenWorld(Device& device, const std::string& id);
};
}
