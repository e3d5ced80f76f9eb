/*
 * Keeps a tree of transforms in which local values are stored and world values are worked out on
 * demand. Setters write local values and call Changed, which marks the subtree stale; reads go
 * through Refresh, which brings the parent up to date first. World-space setters convert into the
 * parent's space, and SetParent also passes on a change of active state.
 */
#include "platform/scene/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace tb {

void Transform::Refresh() const {
    if (!_stale) return;
    // Applied right to left: scale, rotate, then move. With scale 2, no rotation and position (5,
    // 0, 0), local point (1, 0, 0) lands at (7, 0, 0).
    const Mat4 local = glm::translate(Mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                       glm::scale(Mat4(1.0f), _localScale);
    if (_parent) {
        // The climb ends at the nearest fresh ancestor. Refreshing the parent first also keeps the
        // rule Changed relies on: nothing is fresh below a stale transform.
        _parent->Refresh();
        _world = _parent->_world * local;
        _worldRotation = glm::normalize(_parent->_worldRotation * _localRotation);
        _worldScale = _parent->_worldScale * _localScale;
    } else {
        _world = local;
        _worldRotation = _localRotation;
        _worldScale = _localScale;
    }
    _stale = false;
    // The inverse is left until WorldToLocalMatrix asks for it, so transforms that never need one
    // don't pay for it.
    _inverseStale = true;
}

void Transform::Changed() {
    ++_stamp;
    if (_stale) return;  // its children are stale already
    _stale = true;
    if (_children.empty()) return;
    // Iterative (deep hierarchies must not grow the stack), on a work list kept between calls so that
    // marking allocates nothing once it has grown.
    static thread_local std::vector<Transform*> pending;
    pending.assign(_children.begin(), _children.end());
    while (!pending.empty()) {
        Transform* t = pending.back();
        pending.pop_back();
        ++t->_stamp;
        if (t->_stale) continue;
        t->_stale = true;
        pending.insert(pending.end(), t->_children.begin(), t->_children.end());
    }
}

Mat4 Transform::WorldToLocalMatrix() const {
    Refresh();
    if (_inverseStale) {
        _worldInverse = glm::inverse(_world);
        _inverseStale = false;
    }
    return _worldInverse;
}

Vec3 Transform::InverseTransformPoint(Vec3 p) const {
    return Vec3(WorldToLocalMatrix() * Vec4(p, 1.0f));
}

void Transform::SetPosition(Vec3 p) {
    // The parent's inverse is cached with its world values: moving many children of one parent
    // inverts its matrix once.
    _localPosition = _parent ? _parent->InverseTransformPoint(p) : p;
    Changed();
}

void Transform::SetRotation(Quat q) {
    q = glm::normalize(q);
    // World rotation is parent * local, so local is inverse(parent) * world: under a parent turned
    // 90 degrees about an axis, a wanted 120 about the same axis leaves 30.
    _localRotation = _parent ? glm::normalize(glm::inverse(_parent->Rotation()) * q) : q;
    Changed();
}

void Transform::LookAt(Vec3 worldPoint, Vec3 worldUp) {
    const Vec3 direction = worldPoint - Position();
    // Points this close give no usable direction to normalise.
    if (glm::length(direction) <= EPSILON) return;
    SetRotation(LookRotation(direction, worldUp));
}

bool GameObject::IsPendingDestroyInHierarchy() const {
    for (const Transform* t = _transform; t; t = t->Parent())
        if (t->GetGameObject().IsPendingDestroy()) return true;
    return false;
}

Transform* Transform::Root() const {
    const Transform* t = this;
    while (t->_parent) t = t->_parent;
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == ancestor) return true;
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    // IsChildOf is true for the transform itself, so self-parenting is refused too. A cycle would
    // keep Root and IsChildOf from ending.
    if (parent && parent->IsChildOf(this)) {
        LogError("cannot parent '" + GetName() + "' under its own descendant '" + parent->GetName() + "'");
        return;
    }
    // The world pose and active state must be read before Detach, while the old parent still
    // determines them.
    const Vec3 worldPos = Position();
    const Quat worldRot = Rotation();
    const Vec3 worldScale = LossyScale();
    Engine& engine = GetGameObject().GetEngine();
    const bool wasActive = GetGameObject().ActiveInHierarchy();
    engine._s->Detach(this);
    if (parent) {
        _parent = parent;
        parent->_children.push_back(this);
        Engine::State::SetSceneOfTree(this, parent->GetGameObject()._scene);
    } else {
        engine._s->AttachRoot(this, GetGameObject()._scene);
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vec3 parentScale = _parent ? _parent->LossyScale() : Vec3(1.0f);
        // Undoes the new parent's scale per axis: world 6 under parent 2 gives local 3. A parent
        // scale near 0 cannot be undone, so the world value is used as it is.
        auto safeDiv = [](float a, float b) { return std::abs(b) > 1e-12f ? a / b : a; };
        _localScale = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                       safeDiv(worldScale.z, parentScale.z)};
    }
    // Needed even after the setters above: the scale was written directly, and without
    // worldPositionStays nothing has marked the new world values stale yet.
    Changed();
    GameObject& self = GetGameObject();
    // A root counts as having an active parent, so only its own flag decides.
    const bool parentActive = _parent ? _parent->GetGameObject().ActiveInHierarchy() : true;
    const bool nowActive = parentActive && self.ActiveSelf();
    if (nowActive != wasActive) engine._s->PropagateActive(&self, nowActive);
}

int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* list = nullptr;
    if (_parent) {
        list = &_parent->_children;
    } else if (const SceneInfo* s = GetGameObject().GetEngine().FindScene(GetGameObject().GetScene())) {
        list = &s->roots;
    }
    if (!list) return 0;
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i] == this) return static_cast<int>(i);
    // 0 also stands for "not found", so it does not prove that this is the first sibling.
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    // Roots keep their order; only children of a parent can be moved.
    if (!_parent) return;
    auto& v = _parent->_children;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    // Clamped after the removal, so the size is the last valid place: among 4 children, index 9
    // becomes 3, the end.
    index = std::clamp(index, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + index, this);
}

// Walks down one name at a time, taking the first child that matches. An empty path gives this
// transform, and "Arm/" gives the same as "Arm".
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : current->_children)
            if (c->GetName() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

}  // namespace tb
