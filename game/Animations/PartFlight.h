#pragma once
// PartFlight: the flight of a delivered toy part onto its connection point. The part jumps
// (partJumpMovement of ToySettings) to partMoveSnapOffset in front of the point along the point's
// forward axis while it turns to the point's world rotation (partJumpRotation) and its graphics
// punch (toyPartJumpPunchScale of AnimationSettings) and spin once about X; then it slides straight
// onto the point (partMoveSnapSettings) and `onLanded` runs. The jump rises above partJumpMovement's
// height where it must, so that the part clears the top of each box of `standing` (what stands
// between the box and the toy: the other toys and their packages) that its path crosses; where one
// stands right beside the box, the part first pops straight up above it (0.12 s of the jump's
// time). Targets are read at the start of each leg. A part or point destroyed during the flight
// drops the rest of it and `onLanded` does not run; a part whose point has gone (its toy left with
// a replaced level) is destroyed too, so that it does not stay in the air.
#include <span>

#include "game/ToyModule/ToyParts/ToyPart.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Transform.h"
#include "template/Core/Callbacks.h"

namespace Toybelt {

class PartFlight {
public:
    PartFlight() = delete;

    static void JumpAndSnap(ToyPart& part, tb::Transform& point, Template::Callback onLanded,
                            std::span<const tb::Bounds> standing = {});
    // Where the jump ends: the point's world position plus its forward axis times `offset`.
    static tb::Vec3 SnapStart(const tb::Transform& point, float offset) {
        return point.Position() + point.Forward() * offset;
    }
};

}  // namespace Toybelt
