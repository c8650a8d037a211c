#pragma once

#include "engine/ui/LayoutGroup.h"

namespace pq
{
// Children in a row or a column, `spacing` apart, in sibling order. Along the line, a child keeps
// its own size unless the group controls it (then the children share the line equally); across
// it, it keeps its size unless controlled (then it fills the line's breadth). The child
// alignment places the whole run and each child across the line.
class LinearLayoutGroup : public LayoutGroup
{
public:
    float spacing = 0;
    bool controlChildWidth = false;
    bool controlChildHeight = false;

    void ApplyLayout() override;
    Vec2 PreferredSize() const override;

protected:
    explicit LinearLayoutGroup(bool vertical) : vertical(vertical) {}

private:
    bool vertical;
};
}
