#pragma once
// Typed handles. A Ref<T> names one component, an ObjectRef one scene object; both read as missing
// (Get() returns nullptr) once the thing is destroyed. Fields, lists, callbacks and routines keep
// handles; raw pointers are for the duration of a call only.
#include <cstddef>
#include <type_traits>

#include "platform/core/Assert.h"
#include "platform/scene/Id.h"

namespace tb {

class Component;
class GameObject;

namespace detail {
Component* ResolveComponent(Id id);
GameObject* ResolveObject(Id id);
Id IdOf(const Component* c);
Id IdOf(const GameObject* o);
}  // namespace detail

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* c) : _id(c ? detail::IdOf(static_cast<const Component*>(c)) : Id{}) {}
    template <class U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : _id(other.GetId()) {}

    static Ref FromId(Id id) {
        Ref r;
        r._id = id;
        return r;
    }

    T* Get() const {
        if (_id.IsNull()) return nullptr;
        return static_cast<T*>(detail::ResolveComponent(_id));
    }
    T* operator->() const {
        T* p = Get();
        TB_ASSERT(p != nullptr, "use of a missing component");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsMissing() const { return Get() == nullptr; }
    Id GetId() const { return _id; }
    void Reset() { _id = {}; }
    bool operator==(const Ref& o) const { return _id == o._id; }
    bool operator==(std::nullptr_t) const { return IsMissing(); }

private:
    Id _id;
};

class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(std::nullptr_t) {}
    ObjectRef(const GameObject* o) : _id(o ? detail::IdOf(o) : Id{}) {}

    GameObject* Get() const { return _id.IsNull() ? nullptr : detail::ResolveObject(_id); }
    GameObject* operator->() const {
        GameObject* p = Get();
        TB_ASSERT(p != nullptr, "use of a missing scene object");
        return p;
    }
    GameObject& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsMissing() const { return Get() == nullptr; }
    Id GetId() const { return _id; }
    void Reset() { _id = {}; }
    bool operator==(const ObjectRef& o) const { return _id == o._id; }
    bool operator==(std::nullptr_t) const { return IsMissing(); }

private:
    Id _id;
};

}  // namespace tb
