/*
 * Turns a polyline of control points into evenly spaced samples and answers position,
 * nearest-parameter and heading queries from them. Init reads the control points and passes them
 * to CreatePath, which writes the samples into the line renderer. The queries read only those
 * stored samples, so they need a built path and do not follow control points moved afterwards.
 * Each query gets the line through PathOrError and returns zero when there is no usable path.
 */
#include "template/Path/PathPoints.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/core/Assert.h"
#include "platform/core/Log.h"

namespace Template {

namespace {
constexpr float RAD_TO_DEG = 57.29578f;
}

void PathPoints::Init() {
    // Init can run again; without the clear, the old positions would stay in front of the new
    // ones.
    points.clear();
    for (size_t i = 0; i < controlPoints.size(); ++i) {
        if (tb::Transform* t = controlPoints[i].Get())
            points.push_back(t->Position());
        else
            tb::LogError("PathPoints '" + GetName() + "': controlPoints[" + std::to_string(i) +
                         "] is missing; skipped");
    }
    // A skipped control point leaves its neighbours joined by a straight piece.
    CreatePath(points, NUMBER_OF_POINTS);
}

void PathPoints::CreatePath(const std::vector<tb::Vec3>& pts, int numberOfPoints) {
    TB_ASSERT(numberOfPoints >= 2, "a path needs at least 2 samples");
    if (pts.size() < 2) {
        tb::LogError("At least 2 control points are required.");
        return;
    }
    tb::LineRenderer* line = lineRenderer.Get();
    if (!line) {
        tb::LogError("PathPoints '" + GetName() + "': field lineRenderer is empty; no path built");
        return;
    }
    // Double precision, so that whole steps along whole lengths land on whole numbers.
    double total = 0;
    for (size_t k = 1; k < pts.size(); ++k)
        total += glm::distance(glm::dvec3(pts[k - 1]), glm::dvec3(pts[k]));
    // N samples have N - 1 gaps: a length of 198 with 100 samples gives a step of 2, and sample 99
    // lands at 198.
    const double step = total / (numberOfPoints - 1);

    const size_t count = static_cast<size_t>(numberOfPoints);
    std::vector<tb::Vec3> samples(count,
                                  pts.back());  // any sample rounding leaves unmade ends at the end point
    size_t j = 0;
    double covered = 0;
    for (size_t k = 1; k < pts.size() && j < count; ++k) {
        const glm::dvec3 a(pts[k - 1]);
        const glm::dvec3 b(pts[k]);
        const double length = glm::distance(a, b);
        const double end = covered + length;
        // j runs on across segments, so a segment may take several samples or none. With corners
        // at distances 0, 3 and 10 and 6 samples, step is 2: the first segment takes 0 and 2, the
        // second 4, 6, 8 and 10, the sample at 4 with f = 1/7. If all points coincide, step is 0
        // and the first segment takes every sample; j < count ends the loop.
        while (j < count && end >= step * static_cast<double>(j)) {
            // A zero-length segment puts its samples on its (single) point.
            const double f =
                length > 0 ? std::clamp((step * static_cast<double>(j) - covered) / length, 0.0, 1.0) : 1.0;
            samples[j] = tb::Vec3(a + (b - a) * f);
            ++j;
        }
        covered = end;
    }
    samples.back() = pts.back();
    line->positions = std::move(samples);
}

const tb::LineRenderer* PathPoints::PathOrError() const {
    const tb::LineRenderer* line = lineRenderer.Get();
    // The minimum of 2 also keeps n - 1 from being a zero divisor and n - 2 from being a negative
    // index in the queries.
    if (!line || line->PositionCount() < 2) {
        tb::LogError("At least 2 points are required on the path.");
        return nullptr;
    }
    return line;
}

int PathPoints::SegmentIndex(float t, int n) const {
    const float u = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(n - 1);
    // The cap at n - 2 keeps i + 1 a valid index: with n = 100 and t = 1, u is 99 but the index is
    // 98, and GetPointOnPath then reaches the last point with f = 1.
    return std::clamp(static_cast<int>(std::floor(u)), 0, n - 2);
}

tb::Vec3 PathPoints::GetPointOnPath(float t) const {
    const tb::LineRenderer* line = PathOrError();
    if (!line) return {0, 0, 0};
    const int n = line->PositionCount();
    const float u = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(n - 1);
    const int i = SegmentIndex(t, n);
    const float f = std::clamp(u - static_cast<float>(i), 0.0f, 1.0f);
    const tb::Vec3 a = line->GetPosition(i);
    const tb::Vec3 b = line->GetPosition(i + 1);
    return a + (b - a) * f;
}

// Compares stored points only and does not project onto the pieces between them, so with 100
// points the result is a multiple of 1/99.
float PathPoints::GetNormalizedDistance(tb::Vec3 point) const {
    const tb::LineRenderer* line = PathOrError();
    if (!line) return 0;
    const int n = line->PositionCount();
    float best = std::numeric_limits<float>::max();
    float result = 0;
    for (int i = 0; i < n; ++i) {
        const float d = glm::distance(line->GetPosition(i), point);
        if (d < best) {
            best = d;
            result = static_cast<float>(i) / static_cast<float>(n - 1);
        }
    }
    return result;
}

float PathPoints::GetPathAngle(float t) const {
    const tb::LineRenderer* line = PathOrError();
    if (!line) return 0;
    const int i = SegmentIndex(t, line->PositionCount());
    tb::Vec3 d = line->GetPosition(i + 1) - line->GetPosition(i);
    const float length = glm::length(d);
    // Points closer than 1e-5 give no direction; atan2(0, 0) is 0, so the angle returned is 180.
    d = length > 1e-5f ? d / length : tb::Vec3(0, 0, 0);
    // A piece along +X gives 90 + 180 = 270, one along +Z gives 0 + 180 = 180.
    return std::atan2(d.x, d.z) * RAD_TO_DEG + 180.0f;
}

}  // namespace Template
