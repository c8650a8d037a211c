#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiImage.h"

namespace pq
{
// The sideways scroll of the texture of the image on its node: the offset is the time since the
// game started times the speed, so the scroll never drifts with the frame rate. Images draw
// their whole texture, so the offset is only held here for now.
class ScrollMaterialUI : public Component
{
public:
    float speed = 0.001f;
    Handle<UiImage> image;

    // The texture offset in texture widths, as of the last frame.
    Vec2 MainTextureOffset() const { return offset; }

    void OnStart() override;
    void OnFrame() override;

private:
    Vec2 offset;
};
}
