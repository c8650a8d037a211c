/*
 * Passes scene changes from the derived controllers straight to the device.
 */
#include "game/frame/SceneController.h"

#include "engine/core/Device.h"

namespace pq
{
void SceneController::LoadScene(std::string_view sceneName)
{
    GetDevice().LoadScene(sceneName);
}
}
