#pragma once
// An axis-aligned rectangle in a 2D space: lower-left corner and size.
#include "platform/math/Math.h"

namespace tb {

struct Rect {
    float x = 0, y = 0;           // lower-left corner
    float width = 0, height = 0;  // may be negative for a rect whose sizeDelta overshrinks it

    Vec2 Min() const { return {x, y}; }
    Vec2 Max() const { return {x + width, y + height}; }
    Vec2 Size() const { return {width, height}; }
    Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges count as inside.
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool operator==(const Rect&) const = default;
};

}  // namespace tb
