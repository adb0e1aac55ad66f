#pragma once
// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
// Products read right to left: (A * B) applies B first, then A, so a node's transform to
// the world is parentToWorld * nodeToParent.
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"

namespace engine {

struct AffineTransform {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
    float tx = 0.0f, ty = 0.0f;

    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Clockwise rotation by the given degrees (the engine's rotation convention).
    static AffineTransform rotationDegrees(float degrees);

    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The axis-aligned box holding the transformed rectangle.
    Rect apply(const Rect& r) const;
    // Inline: every node of every frame's walk composes one.
    AffineTransform operator*(const AffineTransform& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    // The inverse. A singular transform (a zero scale) has none; it then yields a transform
    // that maps every point to one point instead of dividing by zero.
    AffineTransform inverse() const;
    bool operator==(const AffineTransform& o) const {
        return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
    }

    static const AffineTransform IDENTITY;
};

}  // namespace engine
