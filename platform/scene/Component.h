#pragma once
// Component: the unit of behaviour on a scene object. The engine calls its lifecycle hooks in the
// order written down in Engine.h. Constructors only set field defaults; work starts in the hooks.
#include <cstdint>
#include <string>

#include "platform/scene/Id.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Routine.h"

namespace tb {

class GameObject;
class Transform;
class Engine;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Id GetId() const { return _id; }
    GameObject& GetGameObject() const { return *_object; }
    Transform& GetTransform() const;
    const std::string& GetName() const;

    // The component's own switch; hooks run only while it is on and its object is active in the hierarchy.
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool IsAwake() const { return _awake; }
    bool IsPendingDestroy() const { return _pendingDestroy; }

    // Starts a step routine owned by this component; its first step runs before this returns.
    // Refused (with an error) while the component is not active and enabled.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    template <class T>
    T* GetComponent() const;

protected:
    friend class Engine;
    friend class GameObject;

    // Lifecycle hooks (see Engine.h for when each runs).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

private:
    // Per-frame hooks; override them (as protected or public) to do work every frame. Their empty
    // versions here mark the component, and the engine then takes it (and its kind) off that pass's
    // list. They are private so that no override can call them.
    virtual void Update() { _emptyHooks |= EMPTY_UPDATE; }
    virtual void LateUpdate() { _emptyHooks |= EMPTY_LATE_UPDATE; }
    static constexpr uint8_t EMPTY_UPDATE = 1;
    static constexpr uint8_t EMPTY_LATE_UPDATE = 2;

    Id _id;
    uint64_t _serial = 0;  // creation order
    GameObject* _object = nullptr;
    bool _enabled = true;          // the user's switch
    bool _awake = false;           // Awake has run
    bool _enabledNow = false;      // OnEnable ran and OnDisable has not run since
    bool _started = false;         // Start has run
    bool _pendingDestroy = false;  // destroyed at the end of this frame
    uint8_t _emptyHooks = 0;       // EMPTY_UPDATE, EMPTY_LATE_UPDATE: found to do nothing there
};

}  // namespace tb
