#include "game/frame/UIRotator.h"

#include "engine/core/Node.h"

#include <cmath>

namespace pq
{
void UIRotator::OnFrame()
{
    Node& node = GetNode();
    node.rect.rotation = std::fmod(node.rect.rotation + speed * 0.1f, 360.0f);
}
}
