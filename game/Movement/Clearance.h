#pragma once
// Clearance: paths that pass above what stands on the board. ClearingJumpPower lifts a jump's arc
// (the one Tween::Jump draws: the straight line from start to end plus power x 4u(1-u) upwards at
// progress u) until a body of a given radius clears the top of every box whose ground footprint its
// path crosses, and ClearingJump flies an object so: it first pops straight up (POP_DURATION of the
// jump's time) over a box standing right beside its start, then jumps on the lifted arc, and lands
// when the plain jump would have. BoardObstacles gathers those boxes: the drawn bounds of every toy
// of the level (with its tray and package box) but the ones the caller names.
#include <span>
#include <vector>

#include <optional>

#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "template/Core/BaseMono.h"
#include "template/Core/Callbacks.h"
#include "template/Scriptable/TweenSettings.h"

namespace Toybelt {

class Toy;
class ToyHandler;

struct JumpClearance {
    float minPower = 0;    // the jump's own height: never lower than this
    float maxPower = 6;    // and never higher than this, whatever stands in the way
    float radius = 0.3f;   // half the size of what jumps, on every side
    float margin = 0.15f;  // kept free between its underside and an obstacle's top
    // What jumps, as a box about the point that moves (instead of the radius): for a body that
    // keeps its pose on the way.
    std::optional<tb::Bounds> body;
};

// The time the pop out of a start with a box right beside it takes from the jump, seconds.
inline constexpr float POP_DURATION = 0.12f;

// The least power, within [minPower, maxPower], at which the jump from `from` to `to` keeps
// `radius` + `margin` above the top of each box of `obstacles` wherever its path, widened by the
// radius, lies over the box's footprint. A box over the start or the end itself is cleared as far
// as the arc can (the jump cannot rise there).
float ClearingJumpPower(tb::Vec3 from, tb::Vec3 to, std::span<const tb::Bounds> obstacles,
                        const JumpClearance& clearance);

// How high above `from` the body must first rise straight up so that the jump clears the boxes
// its path meets right after the start (before progress `within`), where no arc rises fast enough:
// the height of its centre over the highest of them; from.y when there are none.
float ClearingRise(tb::Vec3 from, tb::Vec3 to, std::span<const tb::Bounds> obstacles,
                   const JumpClearance& clearance, float within = 0.25f);

// Jumps `obj` (its transform's world position) to `to` as `jump` says, lifted over `obstacles`
// (ClearingRise, then ClearingJumpPower, with the jump's power as the least, or half of it after a
// rise); `onComplete` runs at the end. A jump of several hops, or with nothing in the way, is the plain one.
void ClearingJump(Template::BaseMono& obj, tb::Vec3 to, Template::TweenJumpSettings jump,
                  std::span<const tb::Bounds> obstacles, JumpClearance clearance,
                  Template::Callback onComplete);

// Appends the drawn bounds of every active toy of the level of `handler` (the toys it starts,
// wherever they stand now) other than `skipA` and `skipB`.
void BoardObstacles(const ToyHandler& handler, const Toy* skipA, const Toy* skipB,
                    std::vector<tb::Bounds>& out);

}  // namespace Toybelt
