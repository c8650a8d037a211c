#pragma once

#include "engine/core/Math.h"
#include "engine/ui/UiImage.h"

namespace pq
{
// One region shown in one colour: an element of a prepared wrong colouring, and the wrong or
// highlighted region that some mechanics remember.
struct ColorFakeMap
{
    Handle<UiImage> image;
    Color color = Color::Clear();
};
}
