#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace pq
{
// Canvas space: reference units, origin at the top left, y pointing down.
struct Vec2
{
    float x = 0;
    float y = 0;

    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend Vec2 operator*(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
    friend bool operator==(Vec2 a, Vec2 b) = default;
    Vec2& operator+=(Vec2 b) { x += b.x; y += b.y; return *this; }
    float Length() const { return std::sqrt(x * x + y * y); }
};

inline Vec2 Lerp(Vec2 a, Vec2 b, float t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

inline float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

struct Rect
{
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;

    Vec2 Min() const { return {x, y}; }
    Vec2 Max() const { return {x + w, y + h}; }
    Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + w && p.y <= y + h; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Colours are exact 8-bit channels: two colours are equal only when all four channels are.
struct Color
{
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;

    friend bool operator==(Color, Color) = default;
    static constexpr Color White() { return {255, 255, 255, 255}; }
    static constexpr Color Black() { return {0, 0, 0, 255}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    Color WithAlpha(uint8_t alpha) const { return {r, g, b, alpha}; }
};

Color LerpColor(Color a, Color b, float t);
// Whether `color` is one of `colors`, channel for channel.
bool Contains(const std::vector<Color>& colors, Color color);

// A 2D affine transform: p' = (m00 x + m01 y + tx, m10 x + m11 y + ty).
struct Affine2D
{
    float m00 = 1, m01 = 0, m10 = 0, m11 = 1, tx = 0, ty = 0;

    static Affine2D Make(Vec2 translation, float rotationDegrees, Vec2 scale);
    Vec2 Apply(Vec2 p) const { return {m00 * p.x + m01 * p.y + tx, m10 * p.x + m11 * p.y + ty}; }
    Vec2 ApplyVector(Vec2 v) const { return {m00 * v.x + m01 * v.y, m10 * v.x + m11 * v.y}; }
    // False when the transform collapses the plane (a zero scale); its inverse is then zero.
    bool IsInvertible() const { return std::abs(m00 * m11 - m01 * m10) >= 1e-12f; }
    Affine2D Inverse() const;
    friend Affine2D operator*(const Affine2D& a, const Affine2D& b);
    friend bool operator==(const Affine2D&, const Affine2D&) = default;
};
}
