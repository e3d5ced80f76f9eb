#pragma once
// OnTriggerObject<T>: a trigger relay. When a collider whose object carries a component of kind T
// enters the trigger volume of this object's colliders, OnTrigger is called with that collider's
// transform: once in the relay's lifetime with triggerOnce, else on every such entry. Entries of
// colliders without a T never count. Derived kinds override OnTrigger.
#include "platform/core/Log.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace Template {

template <class T>
class OnTriggerObject : public tb::Component, public tb::ITriggerHandler {
public:
    bool triggerOnce = true;

    bool IsUsed() const { return _isUsed; }

    void OnTriggerEnter(tb::Collider& other) override {
        if (_isUsed || !other.GetGameObject().template GetComponent<T>()) return;
        _isUsed = triggerOnce;
        OnTrigger(&other.GetTransform());
    }

protected:
    virtual void OnTrigger(tb::Transform* /*obj*/) { tb::Log("Not impletemented"); }

    bool _isUsed = false;
};

}  // namespace Template
