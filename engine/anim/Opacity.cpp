/*
 * Multiplies opacities from a node up to its root: 0.5 under 0.5 gives 0.25, and nodes without the
 * component change nothing.
 */
#include "engine/anim/Opacity.h"

namespace pq
{
float Opacity::Effective(const Node& node)
{
    float product = 1;
    for (const Node* n = &node; n != nullptr; n = n->Parent())
    {
        if (const Opacity* o = n->GetComponent<Opacity>())
        {
            product *= o->alpha;
        }
    }
    return product;
}
}
