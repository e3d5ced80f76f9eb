#include "game/Movement/Clearance.h"

#include <algorithm>
#include <cmath>

#include "game/CameraAngles/BoardFraming.h"
#include "game/ToyModule/Toy.h"
#include "game/ToyModule/ToyHandler.h"

namespace Toybelt {

namespace {

// Progress near the start or the end where the arc is too low to lift anything: obstacles there are
// cleared from this progress on.
constexpr float EDGE = 0.04f;
constexpr int SAMPLES = 24;

// The progress interval [u0, u1] over which the point from + u (to - from) lies inside the
// footprint of `box` (x and z), widened by `r`; false when it never does.
bool FootprintInterval(tb::Vec3 from, tb::Vec3 to, const tb::Bounds& box, float r, float& u0, float& u1) {
    u0 = 0;
    u1 = 1;
    const tb::Vec3 lo = box.Min() - tb::Vec3(r), hi = box.Max() + tb::Vec3(r);
    for (int axis : {0, 2}) {
        const float a = from[axis], d = to[axis] - from[axis];
        if (std::abs(d) < 1e-6f) {
            if (a < lo[axis] || a > hi[axis]) return false;
            continue;
        }
        float t0 = (lo[axis] - a) / d, t1 = (hi[axis] - a) / d;
        if (t0 > t1) std::swap(t0, t1);
        u0 = std::max(u0, t0);
        u1 = std::min(u1, t1);
        if (u0 > u1) return false;
    }
    return true;
}

}  // namespace

float ClearingJumpPower(tb::Vec3 from, tb::Vec3 to, std::span<const tb::Bounds> obstacles,
                        const JumpClearance& clearance) {
    float power = std::max(clearance.minPower, 0.0f);
    for (const tb::Bounds& box : obstacles) {
        float u0 = 0, u1 = 0;
        if (!FootprintInterval(from, to, box, clearance.radius, u0, u1)) continue;
        u0 = std::max(u0, EDGE);
        u1 = std::min(u1, 1 - EDGE);
        if (u0 > u1) continue;
        // The body's centre must pass this high over the box.
        const float top = box.Max().y + clearance.radius + clearance.margin;
        for (int i = 0; i <= SAMPLES; ++i) {
            const float u = u0 + (u1 - u0) * static_cast<float>(i) / SAMPLES;
            const float line = from.y + (to.y - from.y) * u;
            const float lift = 4 * u * (1 - u);
            if (line < top) power = std::max(power, (top - line) / lift);
        }
    }
    return std::min(power, std::max(clearance.maxPower, clearance.minPower));
}

float ClearingRise(tb::Vec3 from, tb::Vec3 to, std::span<const tb::Bounds> obstacles,
                   const JumpClearance& clearance, float within) {
    float y = from.y;
    for (const tb::Bounds& box : obstacles) {
        float u0 = 0, u1 = 0;
        if (!FootprintInterval(from, to, box, clearance.radius, u0, u1) || u0 >= within) continue;
        y = std::max(y, box.Max().y + clearance.radius + clearance.margin);
    }
    return y;
}

void BoardObstacles(const ToyHandler& handler, const Toy* skipA, const Toy* skipB,
                    std::vector<tb::Bounds>& out) {
    static std::vector<Toy*> toys;  // the game runs on one thread; kept for its room
    toys.clear();
    // Slotted toys stand under their slots, beside the handler: the whole level is searched.
    const tb::Transform* level = &handler.GetTransform();
    while (level->Parent()) level = level->Parent();
    level->GetGameObject().GetComponentsInChildren(toys);
    for (const Toy* toy : toys) {
        if (toy == skipA || toy == skipB) continue;
        const tb::GameObject& o = toy->GetGameObject();
        if (!o.ActiveInHierarchy() || o.IsPendingDestroyInHierarchy()) continue;
        if (const std::optional<tb::Bounds> drawn = DrawnBounds(o)) out.push_back(*drawn);
    }
    toys.clear();
}

}  // namespace Toybelt
