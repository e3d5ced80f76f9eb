#pragma once
// Input module: MouseDownInput sits on a collider that reacts to taps and runs MouseDown when the
// engine's tap path (platform/physics/Taps.h) delivers a press to it; PhysicsUtility holds the
// overlap tests behind a toy's blocked-way check.
#include "platform/physics/Collider.h"
#include "platform/physics/Taps.h"
#include "platform/scene/Signal.h"
#include "platform/scene/Transform.h"
#include "template/Core/BaseMono.h"

namespace Template {

class MouseDownInput : public BaseMono, public tb::IPointerDownHandler {
public:
    bool isActive = true;  // taps are passed on only while true
    tb::Signal<> MouseDown;

    // A press on this object's collider: runs MouseDown while isActive.
    void OnPointerDown() override;

protected:
    // Room for the one subscriber a tappable object has, made when it is built.
    void Awake() override { MouseDown.Reserve(1); }
};

class PhysicsUtility {
public:
    PhysicsUtility() = delete;

    // Tag of probe volumes: colliders carrying it never block.
    static constexpr const char* INPUT_BLOCK_TAG = "InputBlock";

    // True when an overlap box at objTransform's world position and rotation, half the size of
    // objCollider (its own size: no scale, no centre offset), on all layers, finds a collider that
    // is not tagged "InputBlock".
    static bool IsColliderOverlappingOthers(const tb::BoxCollider& objCollider,
                                            const tb::Transform& objTransform);
    // True when the world bounding boxes of the two colliders overlap or touch on all three axes.
    static bool AreCollidersIntersect(const tb::Collider& colA, const tb::Collider& colB);
};

}  // namespace Template
