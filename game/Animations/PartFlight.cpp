/*
 * Chains a part's flight from two moves: the end callback of the jump starts the slide onto the
 * seat, and the end callback of the slide reports the landing. The turn, punch and spin start in
 * the same call as the jump and run beside it; nothing waits for them. One Landing record carries
 * the handles, slide settings and callback, and its lease passes from the first closure to the
 * second. Each callback looks the handles up again, since part or seat may be gone by then.
 */
#include "game/Animations/PartFlight.h"

#include <algorithm>

#include "game/CameraAngles/BoardFraming.h"
#include "game/Movement/Clearance.h"
#include "game/ToyModule/ToySettings.h"
#include "platform/scene/EngineApi.h"
#include "template/Core/KeptRecords.h"
#include "template/ItemRotationModule/ItemRotation.h"
#include "template/ItemTransferModule/ItemTransfer.h"
#include "template/TweenAnimations/TweenAnimation.h"

namespace Toybelt {

namespace {
void DropPart(const tb::Ref<ToyPart>& part) {
    // Does nothing when the part is already gone, so callers need not check it first.
    if (ToyPart* p = part.Get()) p->GetGameObject().GetEngine().Destroy(&p->GetGameObject());
}
// A part's landing once its jump ends: the snap onto its seat, then `onLanded`.
struct Landing {
    tb::Ref<ToyPart> part;
    tb::Ref<tb::Transform> point;
    Template::TweenMoveSettings snap;
    Template::Callback onLanded;
};
}  // namespace

void PartFlight::JumpAndSnap(ToyPart& part, tb::Transform& point, Template::Callback onLanded,
                             std::span<const tb::Bounds> standing) {
    static const ToySettings DEFAULT_TOY_SETTINGS;
    const ToySettings* found = ToySettings::Instance();
    const ToySettings& toy = found ? *found : DEFAULT_TOY_SETTINGS;
    // Copied by value because the slide starts after this function has returned.
    const Template::TweenMoveSettings snap = toy.partMoveSnapSettings;

    const tb::Ref<ToyPart> partRef = &part;
    const tb::Ref<tb::Transform> pointRef = &point;
    const tb::Vec3 snapStart = SnapStart(point, toy.partMoveSnapOffset);
    JumpClearance clearance;
    // The part turns, spins and punches on its way: the sphere round its box, at the punch's size,
    // holds it in any pose.
    const tb::Vec3 from = part.GetTransform().Position();
    if (const std::optional<tb::Bounds> drawn = DrawnBounds(part.GetGameObject())) {
        // Farthest extent on each axis, measured from the part's position, not the box centre:
        // offsets of -1 to 3 in x, 0 to 4 in y and none in z give (3, 4, 0), a radius of 5 before
        // the punch.
        const tb::Vec3 reach = glm::max(glm::abs(drawn->Min() - from), glm::abs(drawn->Max() - from));
        const AnimationSettings* animation = AnimationSettings::Instance();
        // A punch scale below 1 counts as 1, so the sphere still holds the part at its normal
        // size.
        const float punch =
            animation ? std::max(animation->toyPartJumpPunchScale.targetScaleMult, 1.0f) : 1.0f;
        clearance.radius = glm::length(reach) * punch;
    }
    // What the landing needs is kept outside the tween closures (KeptRecords), which hold only its lease.
    auto landing =
        Template::KeptRecords<Landing>::Take(Landing{partRef, pointRef, snap, std::move(onLanded)});
    ClearingJump(part, snapStart, toy.partJumpMovement, standing, clearance,
                 [landing = std::move(landing)]() mutable {
                     ToyPart* flown = landing->part.Get();
                     tb::Transform* seat = landing->point.Get();
                     if (!seat) DropPart(landing->part);
                     if (!flown || !seat) return;
                     // Copied out first: the call below moves `landing` into its closure, and
                     // argument order is unspecified, so reading `landing->snap` there could use
                     // an emptied lease.
                     const Template::TweenMoveSettings snapMove = landing->snap;
                     Template::ItemTransfer::TransferMove(
                         *flown, seat->Position(), snapMove, [landing = std::move(landing)] {
                             // The seat can also vanish during the slide, so it is checked a
                             // second time.
                             if (!landing->point) DropPart(landing->part);
                             if (landing->part && landing->point && landing->onLanded) landing->onLanded();
                         });
                 });
    Template::ItemRotation::RotateGlobal(part, point.EulerAngles(), toy.partJumpRotation);
    // Punch and spin act on the graphics transform, while the jump and turn drive the part itself.
    if (tb::Transform* gfx = part.mainGFX.Get()) {
        if (const AnimationSettings* animation = AnimationSettings::Instance())
            Template::TweenAnimation::SafePunchScale(*gfx, animation->toyPartJumpPunchScale);
        Template::TweenAnimation::Rotate(*gfx);
    }
}

}  // namespace Toybelt
