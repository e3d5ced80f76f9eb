#pragma once
// Transform: position, rotation and scale relative to a parent, and the ordered children.
// World values (matrix, rotation, lossy scale) are cached: a change of local values or of the parent
// marks the transform and everything below it stale, and the next read recomputes from the parent.
// Every scene object has exactly one, created with it and destroyed with it.
#include <string_view>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace tb {

class Transform : public Component {
public:
    Vec3 LocalPosition() const { return _localPosition; }
    // Setting the value a transform already has changes nothing (and marks nothing stale).
    void SetLocalPosition(Vec3 p) {
        if (p == _localPosition) return;
        _localPosition = p;
        Changed();
    }
    Quat LocalRotation() const { return _localRotation; }
    void SetLocalRotation(Quat q) {
        q = glm::normalize(q);
        if (q == _localRotation) return;
        _localRotation = q;
        Changed();
    }
    Vec3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vec3 s) {
        if (s == _localScale) return;
        _localScale = s;
        Changed();
    }
    Vec3 LocalEulerAngles() const { return EulerFromQuat(_localRotation); }
    void SetLocalEulerAngles(Vec3 e) {
        _localRotation = QuatFromEuler(e);
        Changed();
    }

    Vec3 Position() const { return Vec3(World()[3]); }
    void SetPosition(Vec3 p);
    Quat Rotation() const {
        Refresh();
        return _worldRotation;
    }
    void SetRotation(Quat q);
    Vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
    void SetEulerAngles(Vec3 e) { SetRotation(QuatFromEuler(e)); }
    // World scale as a product of local scales; lossy under rotated, non-uniform parents.
    Vec3 LossyScale() const {
        Refresh();
        return _worldScale;
    }
    // Changes (to a new value) whenever the world pose of this transform may have changed, so that
    // caches of world shapes (physics) can tell when to look again.
    uint32_t ChangeStamp() const { return _stamp; }

    // Turns the transform so that its forward axis points at `worldPoint` and its up axis leans
    // towards `worldUp`; a point at the transform's own position leaves it as it is.
    void LookAt(Vec3 worldPoint, Vec3 worldUp = VEC3_UP);

    Vec3 Forward() const { return Rotation() * VEC3_FORWARD; }
    Vec3 Right() const { return Rotation() * VEC3_RIGHT; }
    Vec3 Up() const { return Rotation() * VEC3_UP; }

    Mat4 LocalToWorldMatrix() const { return World(); }
    Mat4 WorldToLocalMatrix() const;
    Vec3 TransformPoint(Vec3 p) const { return Vec3(World() * Vec4(p, 1.0f)); }
    Vec3 InverseTransformPoint(Vec3 p) const;
    Vec3 TransformDirection(Vec3 d) const { return Rotation() * d; }
    Vec3 InverseTransformDirection(Vec3 d) const { return glm::inverse(Rotation()) * d; }

    Transform* Parent() const { return _parent; }
    // Re-parents (nullptr: a root of the object's scene). With worldPositionStays the world pose
    // is kept; otherwise the local values are kept. Refuses cycles with an error.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* Root() const;
    int ChildCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const { return _children.at(static_cast<size_t>(index)); }
    const std::vector<Transform*>& Children() const { return _children; }
    // Makes room for `count` children, for adding several at once.
    void ReserveChildren(size_t count) { _children.reserve(count); }
    // Makes room for `count` children more than it has, for those it will be given in play.
    void ReserveMoreChildren(size_t count) { _children.reserve(_children.size() + count); }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    bool IsChildOf(const Transform* ancestor) const;  // true for itself too
    // Direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;

private:
    friend class Engine;
    const Mat4& World() const {
        Refresh();
        return _world;
    }
    // Recomputes the cached world values from the parent's when stale.
    void Refresh() const;
    // Marks this transform and everything below it stale (a stale transform's children are stale too).
    void Changed();

    Vec3 _localPosition{0, 0, 0};
    Quat _localRotation = QuatIdentity();
    Vec3 _localScale{1, 1, 1};
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    mutable Mat4 _world{1.0f};
    mutable Mat4 _worldInverse{1.0f};
    mutable Quat _worldRotation = QuatIdentity();
    mutable Vec3 _worldScale{1, 1, 1};
    mutable bool _stale = true;
    mutable bool _inverseStale = true;
    uint32_t _stamp = 0;
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : _transform->Children())
        if (T* t = child->GetGameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return;
    GetComponents<T>(out);
    for (Transform* child : _transform->Children())
        child->GetGameObject().GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = _transform; t; t = t->Parent()) {
        const GameObject& o = t->GetGameObject();
        if (!includeInactive && !o.ActiveInHierarchy()) continue;
        if (T* c = o.GetComponent<T>()) return c;
    }
    return nullptr;
}

}  // namespace tb
