/*
 * Stores a corner and a size, and derives the other edges and the centre from them on request. The
 * tests and the union work on those edges, and assume sides that are not negative.
 */
#pragma once
// An axis-aligned rectangle: origin is the bottom-left corner (y up).
#include <algorithm>

#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

namespace engine {

struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }

    // Edges count as inside.
    constexpr bool containsPoint(const Vec2& p) const {
        // Since edges are inclusive, a point on the border shared by two adjacent rectangles is
        // inside both.
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // True when the rectangles overlap or touch.
    constexpr bool intersectsRect(const Rect& r) const {
        // Looks for a gap on either axis; with none, the rectangles meet.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    constexpr bool intersects(const Rect& r) const { return intersectsRect(r); }
    // The smallest rectangle holding both.
    Rect unionWithRect(const Rect& r) const {
        // An empty rectangle is not skipped: its origin still counts, so a union started from ZERO
        // always reaches to (0, 0).
        float minX = std::min(getMinX(), r.getMinX());
        float minY = std::min(getMinY(), r.getMinY());
        float maxX = std::max(getMaxX(), r.getMaxX());
        float maxY = std::max(getMaxY(), r.getMaxY());
        return {minX, minY, maxX - minX, maxY - minY};
    }
    // Sizes are compared exactly, with no tolerance for rounding.
    constexpr bool equals(const Rect& r) const { return origin == r.origin && size == r.size; }
    constexpr bool operator==(const Rect& r) const { return equals(r); }
    constexpr bool operator!=(const Rect& r) const { return !equals(r); }

    static const Rect ZERO;
};

}  // namespace engine
