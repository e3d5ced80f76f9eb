#pragma once
// PathPoints: the line a conveyor lays its objects along. Init resamples the polyline through the
// control points into 100 points evenly spaced by distance and stores them in the line renderer,
// which both draws the path and holds it (world positions). Queries take a normalized parameter t:
// 0 is the first control point, 1 the last.
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Render.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Template {

class PathPoints : public tb::Component {
public:
    static constexpr int NUMBER_OF_POINTS = 100;

    tb::Ref<tb::LineRenderer> lineRenderer;             // holds the resampled path
    std::vector<tb::Ref<tb::Transform>> controlPoints;  // in path order
    std::vector<tb::Vec3> points;                       // control point positions taken by Init

    // Takes the control points' world positions and builds the path from them.
    void Init();
    // Resamples `pts` at equal arc length into `numberOfPoints` (at least 2) samples on the
    // polyline; the first and last are the end points exactly. Fewer than 2 points log the error
    // "At least 2 control points are required." and leave the line renderer as it was.
    void CreatePath(const std::vector<tb::Vec3>& pts, int numberOfPoints);

    // World position at normalized distance t (clamped to [0, 1]).
    tb::Vec3 GetPointOnPath(float t) const;
    // The normalized parameter of the stored point nearest to `point` (ties: the lower index).
    float GetNormalizedDistance(tb::Vec3 point) const;
    // Heading in degrees (0..360) about +Y, from +Z towards +X, of the path piece at t, turned by 180:
    // Euler angles (0, angle, 0) face back towards the path's start.
    float GetPathAngle(float t) const;

protected:
    // Room for the control points' positions, made when it is built.
    void Awake() override { points.reserve(controlPoints.size()); }

private:
    // The stored path, or nullptr with the error for a path of fewer than 2 points.
    const tb::LineRenderer* PathOrError() const;
    int SegmentIndex(float t, int n) const;
};

}  // namespace Template
