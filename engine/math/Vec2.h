/*
 * Gives the engine its two-float value type, with arithmetic, length and distance, interpolation
 * and exact or tolerant comparison. Point is just another name for Vec2, so positions and offsets
 * mix freely in expressions. What needs sqrt or fabs is left out of constexpr.
 */
#pragma once
// A point or offset in the plane, in design units (y grows upwards).
#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float xx, float yy) : x(xx), y(yy) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // A zero divisor is not checked and yields infinities or NaN.
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Exact comparison; results of arithmetic are better compared with fuzzyEquals.
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    constexpr float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    // Spares the square root when comparing: a radius of 5 is tested against 25.
    constexpr float distanceSquared(const Vec2& o) const { return (*this - o).lengthSquared(); }
    constexpr float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // Unit vector in the same direction; the zero vector stays zero.
    Vec2 getNormalized() const {
        float l = length();
        // (3, 4) has length 5 and becomes (0.6, 0.8).
        return l == 0.0f ? Vec2() : Vec2(x / l, y / l);
    }
    // Component-wise interpolation: this at 0, `to` at 1.
    constexpr Vec2 lerp(const Vec2& to, float t) const { return *this + (to - *this) * t; }
    // The tolerance applies to each axis and is inclusive: with variance 1, (0, 0) equals (1, 1)
    // although they lie 1.41 apart.
    bool fuzzyEquals(const Vec2& o, float variance) const {
        return std::fabs(x - o.x) <= variance && std::fabs(y - o.y) <= variance;
    }

    // Vec2 is still incomplete here, so the constants can only be declared, not given values.
    static const Vec2 ZERO;
    static const Vec2 ONE;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
    static const Vec2 ANCHOR_TOP_LEFT;
    static const Vec2 ANCHOR_BOTTOM_RIGHT;
    static const Vec2 ANCHOR_TOP_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_TOP;
    static const Vec2 ANCHOR_MIDDLE_BOTTOM;
    static const Vec2 ANCHOR_MIDDLE_LEFT;
    static const Vec2 ANCHOR_MIDDLE_RIGHT;
};

inline constexpr Vec2 operator*(float s, const Vec2& v) { return v * s; }

using Point = Vec2;

}  // namespace engine
