/*
 * Works out points on circles and compares directions as angles in degrees, turning to radians
 * only for the trigonometric calls.
 */
#include "template/Utility/CircleUtility.h"

#include <algorithm>
#include <cmath>

#include "template/Utility/MathUtility.h"

namespace Template {

tb::Vec2 CircleUtility::GetPointAroundCircle(tb::Vec2 centerPosition, float radius, float angle) {
    const float a = angle * 3.1415927f / 180.0f;
    return {centerPosition.x + std::cos(a) * radius, centerPosition.y + std::sin(a) * radius};
}

std::vector<tb::Vec2> CircleUtility::GetPointsAroundCircle(tb::Vec2 origin, float radius, int numOfPoints) {
    std::vector<tb::Vec2> points;
    if (numOfPoints <= 0) return points;
    points.reserve(static_cast<size_t>(numOfPoints));
    // Four points give a step of 90, so the angles are 90, 180, 270 and 360: up, left, down,
    // right.
    const float step = 360.0f / static_cast<float>(numOfPoints);
    for (int i = 0; i < numOfPoints; ++i)
        points.push_back(GetPointAroundCircle(origin, radius, 90.0f + step * static_cast<float>(i)));
    return points;
}

float CircleUtility::GetAngleInUnitCircle(tb::Vec3 dir) {
    const tb::Vec2 from{1, 0};
    const tb::Vec2 to{dir.x, dir.y};
    const float lengths = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    float angle = 0;
    // Too short a vector would divide by nearly zero, so its angle stays 0. The clamp stops
    // rounding from pushing the cosine past 1, where acos returns NaN.
    if (lengths >= 1e-15f)
        angle = std::acos(std::clamp(glm::dot(from, to) / lengths, -1.0f, 1.0f)) * 57.29578f;
    // acos covers only 0 to 180, so the lower half is mirrored: (0, -1) gives 90, then 270.
    if (dir.y < 0) angle = 360.0f - angle;
    return angle;
}

bool CircleUtility::IsAngleInRange(float angle, float minAngle, float maxAngle) {
    angle = MathUtility::NormalizeAngle(angle);
    minAngle = MathUtility::NormalizeAngle(minAngle);
    maxAngle = MathUtility::NormalizeAngle(maxAngle);
    if (minAngle <= maxAngle) return angle > minAngle && angle <= maxAngle;
    // From 350 to 10, an angle of 5 passes the second test and 355 the first, while 180 fails
    // both.
    return angle > minAngle || angle <= maxAngle;
}

}  // namespace Template
