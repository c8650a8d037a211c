#pragma once

#include "engine/core/Component.h"
#include "engine/render/DrawList.h"

namespace pq
{
// Base of the interface graphics (images, texts, charts): something drawn in its node's
// rectangle that can take the pointer. The colour is stored exactly as set; selectables tint it
// through `tint` and fades through the node's opacity, both at drawing time only.
class Graphic : public Component, public Drawable
{
public:
    Color color = Color::White();
    // Whether the graphic takes the pointer (and so blocks what lies behind it).
    bool raycastTarget = true;
    // A multiplier set by buttons and toggles for their pressed and disabled looks.
    Color tint = Color::White();

    // The colour to draw with: colour times tint (opacity is applied by the scene walk).
    Color DrawColor() const;
    // Whether a canvas point falls on the graphic; a node scaled to nothing covers no point.
    virtual bool HitTest(Vec2 canvasPoint) const;

protected:
    // A command for the node's own rectangle (or `local`), with the node's placement and colour.
    DrawCommand MakeCommand(const Rect& local) const;
};

Color MultiplyColors(Color a, Color b);
}
