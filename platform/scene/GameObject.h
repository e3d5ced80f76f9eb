#pragma once
// Scene objects: a name, tag, layer, flags, an active switch, one transform and an ordered list of
// components. Objects belong to one scene; children follow their parent's scene.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace tb {

class Transform;
class Engine;

enum HideFlags : uint32_t {
    HIDE_NONE = 0,
    HIDE_IN_HIERARCHY = 1,
    HIDE_IN_INSPECTOR = 2,
    DONT_SAVE = 4,
};

class GameObject {
public:
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool isStatic = false;
    uint32_t hideFlags = HIDE_NONE;

    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Id GetId() const { return _id; }
    Transform& GetTransform() const { return *_transform; }
    int GetScene() const { return _scene; }
    Engine& GetEngine() const { return *_engine; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }
    bool IsPendingDestroy() const { return _pendingDestroy; }
    // This object or one of its parents was passed to Destroy and goes at the end of this frame.
    bool IsPendingDestroyInHierarchy() const;

    // Adds a component; on an active object it wakes (Awake, OnEnable) before this returns.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    Component* AddComponent(std::unique_ptr<Component> component) {
        Component* raw = component.get();
        Attach(std::move(component));
        return raw;
    }

    // First component of kind T (or implementing interface T) on this object.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components)
            if (auto* t = ComponentAs<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : _components)
            if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
    }
    // Depth first over this object and its descendants, in child order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    // This object, then its parent, and so on up to the root.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    size_t ComponentCount() const { return _components.size(); }
    Component* ComponentAt(size_t i) const { return _components[i].get(); }

private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    GameObject() = default;
    void Attach(std::unique_ptr<Component> component);

    Id _id;
    Engine* _engine = nullptr;
    Transform* _transform = nullptr;  // also _components[0]
    std::vector<std::unique_ptr<Component>> _components;
    int _scene = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _pendingDestroy = false;
};

template <class T>
T* Component::GetComponent() const {
    return _object->GetComponent<T>();
}

}  // namespace tb
