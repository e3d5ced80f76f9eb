/*
 * Supplies a click signal that can be switched off, and two collider tests of different precision:
 * a physics query with an oriented box, and a cheaper comparison of bounds.
 */
#include "template/InputModule/MouseDownInput.h"

#include "platform/physics/Physics.h"

namespace Template {

void MouseDownInput::OnPointerDown() {
    if (isActive && MouseDown.HasSubscribers()) MouseDown.Raise();
}

bool PhysicsUtility::IsColliderOverlappingOthers(const tb::BoxCollider& objCollider,
                                                 const tb::Transform& objTransform) {
    // Asked every frame for every waiting toy (whether it is drawn blocked): the vector is kept.
    thread_local std::vector<tb::Collider*> found;
    // The query takes half extents, so a size of (2, 1, 4) is passed as (1, 0.5, 2).
    tb::Physics::OverlapBox(objTransform.Position(), objCollider.size * 0.5f, objTransform.Rotation(),
                            tb::LAYER_MASK_ALL, tb::QueryTriggers::UseGlobal, found);
    // Colliders tagged INPUT_BLOCK_TAG do not count; the first one without it settles the answer.
    for (const tb::Collider* c : found)
        if (!c->GetGameObject().CompareTag(INPUT_BLOCK_TAG)) return true;
    return false;
}

bool PhysicsUtility::AreCollidersIntersect(const tb::Collider& colA, const tb::Collider& colB) {
    return colA.Bounds().Intersects(colB.Bounds());
}

}  // namespace Template
