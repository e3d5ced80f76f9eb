#include "game/Animations/PartFlight.h"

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

void PartFlight::JumpAndSnap(ToyPart& part, tb::Transform& point, Template::Action onLanded) {
    static const ToySettings DEFAULT_TOY_SETTINGS;
    const ToySettings* found = ToySettings::Instance();
    const ToySettings& toy = found ? *found : DEFAULT_TOY_SETTINGS;
    const Template::TweenMoveSettings snap = toy.partMoveSnapSettings;

    const tb::Ref<ToyPart> partRef = &part;
    const tb::Ref<tb::Transform> pointRef = &point;
    Template::ItemTransfer::TransferJump(part, SnapStart(point, toy.partMoveSnapOffset), toy.partJumpMovement,
                                         [partRef, pointRef, snap, onLanded = std::move(onLanded)]() mutable {
                                             ToyPart* p = partRef.Get();
                                             tb::Transform* seat = pointRef.Get();
                                             if (!seat) DropPart(partRef);
                                             if (!p || !seat) return;
                                             Template::ItemTransfer::TransferMove(
                                                 *p, seat->Position(), snap,
                                                 [partRef, pointRef, onLanded = std::move(onLanded)] {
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
