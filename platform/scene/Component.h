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

// What a T is for each concrete component kind met so far: the distance from the Component to
// its T (the same for every object of one most-derived kind), or "not a T". A search for T among an
// object's components then costs one look-up per component instead of a dynamic_cast (which
// compares type names on this ABI). Per thread, open addressing on the kind's type_info address;
// when full, further kinds just cast every time.
template <class T>
struct CastCache {
    static constexpr size_t SLOTS = 128;
    static constexpr size_t MOST = 96;
    static constexpr ptrdiff_t NOT_A_T = PTRDIFF_MIN;
    const std::type_info* kinds[SLOTS] = {};
    ptrdiff_t offsets[SLOTS] = {};
    size_t count = 0;

    static size_t Home(const std::type_info* kind) {
        return (reinterpret_cast<uintptr_t>(kind) >> 4) & (SLOTS - 1);
    }
    // The kind's entry, or nullptr when it was not met yet.
    const ptrdiff_t* Find(const std::type_info* kind) const {
        for (size_t i = Home(kind);; i = (i + 1) & (SLOTS - 1)) {
            if (kinds[i] == kind) return &offsets[i];
            if (!kinds[i]) return nullptr;
        }
    }
    void Add(const std::type_info* kind, ptrdiff_t offset) {
        if (count >= MOST) return;
        size_t i = Home(kind);
        while (kinds[i]) i = (i + 1) & (SLOTS - 1);
        kinds[i] = kind;
        offsets[i] = offset;
        ++count;
    }
};

// The first look at a kind: dynamic_cast, and the answer remembered. Out of line, so that the
// look-up of a kind met before stays small.
template <class T>
[[gnu::noinline]] T* CastAndRemember(Component* c, const std::type_info* kind, CastCache<T>& cache) {
    T* t = dynamic_cast<T*>(c);
    cache.Add(kind, t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c)
                      : CastCache<T>::NOT_A_T);
    return t;
}
}  // namespace detail

// The component as a T (a kind or an interface it implements), or nullptr: dynamic_cast's answer,
// remembered per concrete kind (hits as the T's place in the object, misses as such).
template <class T>
T* ComponentAs(Component* c) {
    if (!c) return nullptr;
    static thread_local detail::CastCache<T> cache;
    const std::type_info* kind = &typeid(*c);
    if (const ptrdiff_t* offset = cache.Find(kind)) {
        if (*offset == detail::CastCache<T>::NOT_A_T) return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + *offset);
    }
    return detail::CastAndRemember(c, kind, cache);
}
template <class T>
const T* ComponentAs(const Component* c) {
    return ComponentAs<T>(const_cast<Component*>(c));
}

}  // namespace tb
