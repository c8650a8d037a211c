#pragma once

#include "engine/assets/Image.h"
#include "engine/core/Component.h"
#include "engine/ui/UiImage.h"

#include <memory>
#include <string>
#include <string_view>

namespace pq
{
// The loading overlay that performs the animated scene changes: half a second after it is set
// up it shows its panel, loads the next scene in the background with activation held, shows the
// full bar once the load is ready and lets the scene activate 0.2 s later, so a change takes at
// least one second plus the loading. It lives in the scene it leaves and ends with it.
class LoadingPopup : public Component
{
public:
    static constexpr std::string_view templateName = "loadingPopup";

    std::shared_ptr<const Image> loadCompleteSprite;
    Handle<UiImage> loadingBarImage;
    Handle<Node> bgPanel;

    void SetupTransition(std::string sceneName);

    // What every scene's change request does: unless an overlay exists, create one at the top
    // level of the scene and start the change. False when the request was dropped, so a double
    // tap on a button that changes the scene starts one change only.
    static bool RequestTransition(Device& device, std::string_view sceneName);

private:
    Routine Transition(std::string sceneName);
    void ShowLoadComplete();
};
}
