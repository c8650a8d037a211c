#include "game/frame/TransformRotator.h"

#include "engine/core/Node.h"

#include <cmath>

namespace pq
{
void TransformRotator::OnFrame()
{
    Node& node = GetNode();
    node.rect.rotation = std::fmod(node.rect.rotation + static_cast<float>(direction), 360.0f);
}
}
