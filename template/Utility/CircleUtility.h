#pragma once
// CircleUtility: points on circles and angles in the unit circle, in degrees, counter-clockwise
// from +X in the XY plane.
#include <vector>

#include "platform/math/Math.h"

namespace Template {

class CircleUtility {
public:
    CircleUtility() = delete;

    // centre + (cos a, sin a) * radius, a = angle in radians (single precision).
    static tb::Vec2 GetPointAroundCircle(tb::Vec2 centerPosition, float radius, float angle);
    // numOfPoints points on the circle, the first straight up from `origin` (90 degrees), each next
    // one 360 / numOfPoints degrees further counter-clockwise; empty for numOfPoints <= 0.
    static std::vector<tb::Vec2> GetPointsAroundCircle(tb::Vec2 origin, float radius, int numOfPoints);
    // Counter-clockwise angle in [0, 360) from +X to (dir.x, dir.y); z is ignored; 0 for a zero vector.
    static float GetAngleInUnitCircle(tb::Vec3 dir);
    // All three normalised to [0, 360); min < angle <= max, or, when the range wraps past 360
    // (min > max), angle > min or angle <= max. The lower bound is exclusive, the upper inclusive.
    static bool IsAngleInRange(float angle, float minAngle, float maxAngle);
};

}  // namespace Template
