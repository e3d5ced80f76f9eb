#pragma once
// Templates: a tree of objects, components and field values loaded from a "Prefab" file, which may
// hold instances of other templates with overrides. Instantiate makes a new copy in the scene.
#include <memory>
#include <string>

#include "platform/assets/Asset.h"
#include "platform/math/Math.h"

namespace tb {

class GameObject;
class Transform;
namespace detail {
struct ObjectTree;
}

class Prefab : public Asset {
public:
    Prefab();
    ~Prefab() override;

    // Name of the root object of every copy.
    const std::string& RootName() const;
    // Number of objects one copy makes (root and descendants).
    size_t ObjectCount() const;
    // The checked tree (empty for a Prefab that was not loaded from a file, or whose file fails to
    // load when it is first used).
    const detail::ObjectTree& Tree() const;
    // Reads and checks the file of a template found for later use (Resources::LoadWhenUsed), once;
    // false, with one error naming the file and the field, when it does not load.
    bool Ready() const;

private:
    friend class Resources;
    std::unique_ptr<detail::ObjectTree> _tree;
    bool _whenUsed = false;  // found by LoadWhenUsed and not read yet
};

// A new copy of the template as a child of `parent` (local pose from the template), or as a root
// of the active scene. The whole tree is built and every field and reference set (references point
// into the new copy) before it becomes active, so Awake/OnEnable run as for a freshly loaded
// object: parents before children. Returns the new root (nullptr with an error for an empty
// prefab, when there is no engine, or when a template found for later use does not load). A loaded
// prefab was checked when it was loaded, so this cannot fail on content.
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
// As above, with the root placed at a world position and rotation.
GameObject* Instantiate(const Prefab& prefab, Vec3 position, Quat rotation, Transform* parent = nullptr);

}  // namespace tb
