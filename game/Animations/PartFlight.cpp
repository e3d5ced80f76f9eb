#include "game/Animations/PartFlight.h"

#include <algorithm>

#include "game/CameraAngles/BoardFraming.h"
#include "game/Movement/Clearance.h"
#include "game/ToyModule/ToySettings.h"
#include "platform/scene/EngineApi.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "template/ItemRotationModule/ItemRotation.h"
#include "template/ItemTransferModule/ItemTransfer.h"
#include "template/TweenAnimations/TweenAnimation.h"

namespace Toybelt {

namespace {
// The pop out of the box when something stands right beside it, seconds.
constexpr float POP_DURATION = 0.12f;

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
    Template::TweenJumpSettings jump = toy.partJumpMovement;
    tb::Vec3 from = part.GetTransform().Position();
    bool rises = false;
    if (!standing.empty() && jump.numOfJumps <= 1) {
        JumpClearance clearance;
        clearance.minPower = jump.jumpPower;
        // The part turns, spins and punches on its way: the sphere round its box, at the punch's
        // size, holds it in any pose.
        if (const std::optional<tb::Bounds> drawn = DrawnBounds(part.GetGameObject())) {
            const tb::Vec3 reach = glm::max(glm::abs(drawn->Min() - from), glm::abs(drawn->Max() - from));
            const AnimationSettings* animation = AnimationSettings::Instance();
            const float punch =
                animation ? std::max(animation->toyPartJumpPunchScale.targetScaleMult, 1.0f) : 1.0f;
            clearance.radius = glm::length(reach) * punch;
        }
        // A package standing right beside the box: the part pops up out of the box first.
        const float rise = ClearingRise(from, snapStart, standing, clearance);
        if (rise > from.y + 1e-3f) {
            from.y = rise;
            rises = true;
        }
        jump.jumpPower = ClearingJumpPower(from, snapStart, standing, clearance);
    }
    Template::Action snapLeg = [partRef, pointRef, snap, onLanded = std::move(onLanded)] {
        ToyPart* flown = partRef.Get();
        tb::Transform* seat = pointRef.Get();
        if (!seat) DropPart(partRef);
        if (!flown || !seat) return;
        Template::ItemTransfer::TransferMove(*flown, seat->Position(), snap, [partRef, pointRef, onLanded] {
            if (!pointRef) DropPart(partRef);
            if (partRef && pointRef && onLanded) onLanded();
        });
    };
    if (!rises) {
        Template::ItemTransfer::TransferJump(part, snapStart, jump, std::move(snapLeg));
    } else {
        // The pop and the jump are one tween, the pop taking the first POP_DURATION of the jump's
        // time: the part lands when it would have without it.
        const tb::Vec3 spawn = part.GetTransform().Position();
        const float duration = std::max(jump.jumpDuration, 0.0f);
        const float popShare = duration > 0 ? std::min(POP_DURATION / duration, 0.5f) : 0.5f;
        const tb::Ref<tb::Transform> moved = &part.GetTransform();
        const float power = jump.jumpPower;
        const tb::Ease ease = jump.jumpEase;
        tb::Tween::To(
            [] { return 0.0f; },
            [moved, spawn, from, snapStart, power, popShare, ease](float s) {
                tb::Transform* t = moved.Get();
                if (!t) return;
                if (s < popShare) {
                    const float k = s / popShare;
                    t->SetPosition(glm::mix(spawn, from, 1 - (1 - k) * (1 - k)));
                    return;
                }
                const float u = tb::EvaluateEase(ease, (s - popShare) / (1 - popShare));
                t->SetPosition(glm::mix(from, snapStart, u) + tb::Vec3(0, power * 4 * u * (1 - u), 0));
            },
            1.0f, duration)
            .SetEase(tb::Ease::Linear)
            .SetTarget(part.GetGameObject())
            .OnComplete(std::move(snapLeg));
    }
    Template::ItemRotation::RotateGlobal(part, point.EulerAngles(), toy.partJumpRotation);
    if (tb::Transform* gfx = part.mainGFX.Get()) {
        if (const AnimationSettings* animation = AnimationSettings::Instance())
            Template::TweenAnimation::SafePunchScale(*gfx, animation->toyPartJumpPunchScale);
        Template::TweenAnimation::Rotate(*gfx);
    }
}

}  // namespace Toybelt
