#pragma once

#include "engine/core/Component.h"

#include <string_view>

namespace pq
{
// Base of the scene controllers (first scene, home screen, stage map, avatar scenes, flag
// editor, local-match menu). It only changes the scene at once, without the loading overlay; the
// change takes effect at the end of the frame.
class SceneController : public Component
{
public:
    void LoadScene(std::string_view sceneName);
};
}
