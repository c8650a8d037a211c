/*
 * Implements colour search and blending, and the affine transforms that place nodes on the canvas.
 * Make scales first, then rotates, then translates. Products apply their right operand first, and
 * Inverse undoes a transform unless it has collapsed.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <numbers>

namespace pq
{
bool Contains(const std::vector<Color>& colors, Color color)
{
    return std::find(colors.begin(), colors.end(), color) != colors.end();
}

Color LerpColor(Color a, Color b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    auto channel = [t](uint8_t from, uint8_t to) {
        // Rounds to nearest: from 0 to 255 at t = 0.5 gives 127.5, stored as 128.
        return static_cast<uint8_t>(std::lround(from + (to - from) * t));
    };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a)};
}

Affine2D Affine2D::Make(Vec2 translation, float rotationDegrees, Vec2 scale)
{
    // Clockwise on screen, because y points down.
    const float radians = rotationDegrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    Affine2D m;
    m.m00 = c * scale.x;
    m.m01 = -s * scale.y;
    m.m10 = s * scale.x;
    m.m11 = c * scale.y;
    m.tx = translation.x;
    m.ty = translation.y;
    return m;
}

Affine2D Affine2D::Inverse() const
{
    const float det = m00 * m11 - m01 * m10;
    Affine2D inv;
    if (!IsInvertible())
    {
        // Avoids dividing by a determinant near zero; every point then maps to the origin.
        inv.m00 = inv.m01 = inv.m10 = inv.m11 = 0;
        inv.tx = inv.ty = 0;
        return inv;
    }
    const float id = 1.0f / det;
    inv.m00 = m11 * id;
    inv.m01 = -m01 * id;
    inv.m10 = -m10 * id;
    inv.m11 = m00 * id;
    // Undoes the translation after the linear part: scale 2 with tx 10 gives m00 0.5 and tx -5, so
    // 10 maps back to 0.
    inv.tx = -(inv.m00 * tx + inv.m01 * ty);
    inv.ty = -(inv.m10 * tx + inv.m11 * ty);
    return inv;
}

Affine2D operator*(const Affine2D& a, const Affine2D& b)
{
    Affine2D r;
    r.m00 = a.m00 * b.m00 + a.m01 * b.m10;
    r.m01 = a.m00 * b.m01 + a.m01 * b.m11;
    r.m10 = a.m10 * b.m00 + a.m11 * b.m10;
    r.m11 = a.m10 * b.m01 + a.m11 * b.m11;
    r.tx = a.m00 * b.tx + a.m01 * b.ty + a.tx;
    r.ty = a.m10 * b.tx + a.m11 * b.ty + a.ty;
    return r;
}
}
