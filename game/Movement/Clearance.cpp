#include "game/Movement/Clearance.h"

#include <algorithm>
#include <cmath>

#include "game/CameraAngles/BoardFraming.h"
#include "game/ToyModule/Toy.h"
#include "game/ToyModule/ToyHandler.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "template/Core/KeptRecords.h"
#include "template/ItemTransferModule/ItemTransfer.h"

namespace Toybelt {

namespace {

// Progress near the start or the end where the arc is too low to lift anything: obstacles there are
// cleared from this progress on.
constexpr float EDGE = 0.04f;
constexpr int SAMPLES = 24;

// The body about the moving point: the given box, or the sphere of the radius.
tb::Bounds Body(const JumpClearance& c) {
    return c.body ? *c.body : tb::Bounds{{0, 0, 0}, tb::Vec3(c.radius)};
}

// The progress interval [u0, u1] over which the body at from + u (to - from) stands over the
// footprint of `box` (x and z); false when it never does.
bool FootprintInterval(tb::Vec3 from, tb::Vec3 to, const tb::Bounds& box, const tb::Bounds& body, float& u0,
                       float& u1) {
    u0 = 0;
    u1 = 1;
    const tb::Vec3 lo = box.Min() - body.Max(), hi = box.Max() - body.Min();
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
    const tb::Bounds body = Body(clearance);
    for (const tb::Bounds& box : obstacles) {
        float u0 = 0, u1 = 0;
        if (!FootprintInterval(from, to, box, body, u0, u1)) continue;
        u0 = std::max(u0, EDGE);
        u1 = std::min(u1, 1 - EDGE);
        if (u0 > u1) continue;
        // The moving point must pass this high over the box.
        const float top = box.Max().y - body.Min().y + clearance.margin;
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
    const tb::Bounds body = Body(clearance);
    for (const tb::Bounds& box : obstacles) {
        float u0 = 0, u1 = 0;
        if (!FootprintInterval(from, to, box, body, u0, u1) || u0 >= within) continue;
        y = std::max(y, box.Max().y - body.Min().y + clearance.margin);
    }
    return y;
}

namespace {
// A clearing jump's path: the pop from `start` up to `from`, then the arc of `power` to `to`.
struct PopAndJump {
    tb::Ref<tb::Transform> moved;
    tb::Vec3 start, from, to;
    float power = 0;
    float popShare = 0.5f;
    tb::Ease ease = tb::Ease::Linear;
};
}  // namespace

void ClearingJump(Template::BaseMono& obj, tb::Vec3 to, Template::TweenJumpSettings jump,
                  std::span<const tb::Bounds> obstacles, JumpClearance clearance,
                  Template::Callback onComplete) {
    tb::Transform& t = obj.GetTransform();
    const tb::Vec3 start = t.Position();
    if (obstacles.empty() || jump.numOfJumps > 1) {
        Template::ItemTransfer::TransferJump(obj, to, jump, std::move(onComplete));
        return;
    }
    clearance.minPower = std::max(clearance.minPower, jump.jumpPower);
    tb::Vec3 from = start;
    from.y = ClearingRise(start, to, obstacles, clearance);
    // Risen already, it needs less of an arc of its own: half the jump's, or what the boxes ask.
    if (from.y > start.y + 1e-3f) clearance.minPower *= 0.5f;
    jump.jumpPower = ClearingJumpPower(from, to, obstacles, clearance);
    if (from.y <= start.y + 1e-3f) {
        Template::ItemTransfer::TransferJump(obj, to, jump, std::move(onComplete));
        return;
    }
    // The pop and the jump are one tween, the pop taking the first POP_DURATION of the jump's time.
    const float duration = std::max(jump.jumpDuration, 0.0f);
    const float popShare = duration > 0 ? std::min(POP_DURATION / duration, 0.5f) : 0.5f;
    // The path is kept outside the setter (KeptRecords), which holds only its lease and so fits
    // the tween's room.
    auto path = Template::KeptRecords<PopAndJump>::Take(
        PopAndJump{&t, start, from, to, jump.jumpPower, popShare, jump.jumpEase});
    tb::Tween::To([] { return 0.0f; },
                  [path = std::move(path)](float s) {
                      const PopAndJump& p = *path;
                      tb::Transform* m = p.moved.Get();
                      if (!m) return;
                      if (s < p.popShare) {
                          const float k = s / p.popShare;
                          m->SetPosition(glm::mix(p.start, p.from, 1 - (1 - k) * (1 - k)));
                          return;
                      }
                      const float u = tb::EvaluateEase(p.ease, (s - p.popShare) / (1 - p.popShare));
                      m->SetPosition(glm::mix(p.from, p.to, u) + tb::Vec3(0, p.power * 4 * u * (1 - u), 0));
                  },
                  1.0f, duration)
        .SetEase(tb::Ease::Linear)
        .SetTarget(obj.GetGameObject())
        .OnComplete(std::move(onComplete));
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
