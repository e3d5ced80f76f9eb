#include "game/Animations/PartFlight.h"

#include <algorithm>

#include "game/CameraAngles/BoardFraming.h"
#include "game/Movement/Clearance.h"
#include "game/ToyModule/ToySettings.h"
#include "platform/scene/EngineApi.h"
#include "template/ItemRotationModule/ItemRotation.h"
#include "template/ItemTransferModule/ItemTransfer.h"
#include "template/TweenAnimations/TweenAnimation.h"

namespace Toybelt {

namespace {
void DropPart(const tb::Ref<ToyPart>& part) {
    if (ToyPart* p = part.Get()) p->GetGameObject().GetEngine().Destroy(&p->GetGameObject());
}
}  // namespace

void PartFlight::JumpAndSnap(ToyPart& part, tb::Transform& point, Template::Action onLanded,
                             std::span<const tb::Bounds> standing) {
    static const ToySettings DEFAULT_TOY_SETTINGS;
    const ToySettings* found = ToySettings::Instance();
    const ToySettings& toy = found ? *found : DEFAULT_TOY_SETTINGS;
    const Template::TweenMoveSettings snap = toy.partMoveSnapSettings;

    const tb::Ref<ToyPart> partRef = &part;
    const tb::Ref<tb::Transform> pointRef = &point;
    const tb::Vec3 snapStart = SnapStart(point, toy.partMoveSnapOffset);
    JumpClearance clearance;
    // The part turns, spins and punches on its way: the sphere round its box, at the punch's size,
    // holds it in any pose.
    const tb::Vec3 from = part.GetTransform().Position();
    if (const std::optional<tb::Bounds> drawn = DrawnBounds(part.GetGameObject())) {
        const tb::Vec3 reach = glm::max(glm::abs(drawn->Min() - from), glm::abs(drawn->Max() - from));
        const AnimationSettings* animation = AnimationSettings::Instance();
        const float punch =
            animation ? std::max(animation->toyPartJumpPunchScale.targetScaleMult, 1.0f) : 1.0f;
        clearance.radius = glm::length(reach) * punch;
    }
    ClearingJump(part, snapStart, toy.partJumpMovement, standing, clearance,
                 [partRef, pointRef, snap, onLanded = std::move(onLanded)] {
                     ToyPart* flown = partRef.Get();
                     tb::Transform* seat = pointRef.Get();
                     if (!seat) DropPart(partRef);
                     if (!flown || !seat) return;
                     Template::ItemTransfer::TransferMove(*flown, seat->Position(), snap,
                                                          [partRef, pointRef, onLanded] {
                                                              if (!pointRef) DropPart(partRef);
                                                              if (partRef && pointRef && onLanded) onLanded();
                                                          });
                 });
    Template::ItemRotation::RotateGlobal(part, point.EulerAngles(), toy.partJumpRotation);
    if (tb::Transform* gfx = part.mainGFX.Get()) {
        if (const AnimationSettings* animation = AnimationSettings::Instance())
            Template::TweenAnimation::SafePunchScale(*gfx, animation->toyPartJumpPunchScale);
        Template::TweenAnimation::Rotate(*gfx);
    }
}

}  // namespace Toybelt
