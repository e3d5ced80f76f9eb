#pragma once
// Component: the unit of behaviour on a scene object. The engine calls its lifecycle hooks in the
// order written down in Engine.h. Constructors only set field defaults; work starts in the hooks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <typeinfo>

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

namespace detail {

// Concrete component kinds known not to be a T, so that a search for T among an object's components
// costs one look-up per miss instead of a dynamic_cast (which compares type names on this ABI). Per
// thread, open addressing on the kind's type_info address; when full, misses just cast again.
template <class T>
struct CastMisses {
    static constexpr size_t SLOTS = 128;
    static constexpr size_t MOST = 96;
    const std::type_info* slots[SLOTS] = {};
    size_t count = 0;

    static size_t Home(const std::type_info* kind) {
        return (reinterpret_cast<uintptr_t>(kind) >> 4) & (SLOTS - 1);
    }
    bool Has(const std::type_info* kind) const {
        for (size_t i = Home(kind);; i = (i + 1) & (SLOTS - 1)) {
            if (slots[i] == kind) return true;
            if (!slots[i]) return false;
        }
    }
    void Add(const std::type_info* kind) {
        if (count >= MOST) return;
        size_t i = Home(kind);
        while (slots[i]) i = (i + 1) & (SLOTS - 1);
        slots[i] = kind;
        ++count;
    }
};

}  // namespace detail

// The component as a T (a kind or an interface it implements), or nullptr: dynamic_cast's answer,
// with misses remembered per concrete kind.
template <class T>
T* ComponentAs(Component* c) {
    if (!c) return nullptr;
    static thread_local detail::CastMisses<T> misses;
    const std::type_info* kind = &typeid(*c);
    if (misses.Has(kind)) return nullptr;
    if (T* t = dynamic_cast<T*>(c)) return t;
    misses.Add(kind);
    return nullptr;
}
template <class T>
const T* ComponentAs(const Component* c) {
    return ComponentAs<T>(const_cast<Component*>(c));
}

}  // namespace tb
