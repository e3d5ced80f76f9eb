/*
 * Gives access to a template's tree and makes copies of it. Every read of the tree goes through
 * Ready(), so a template found for later use is compiled the first time it is asked about. Both
 * Instantiate overloads end in Make, which runs a whole TreeBuild before returning.
 */
#include "platform/assets/Prefab.h"

#include "platform/assets/ObjectTree.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/scene/EngineApi.h"

namespace tb {

Prefab::Prefab() : _tree(std::make_unique<detail::ObjectTree>()) {}
// Defined here because deleting the tree needs the complete ObjectTree, which the header only
// declares.
Prefab::~Prefab() = default;

const std::string& Prefab::RootName() const {
    static const std::string NONE;
    const detail::ObjectTree& tree = Tree();
    return tree.roots.empty() ? NONE : tree.nodes[static_cast<size_t>(tree.roots.front())].name;
}

size_t Prefab::ObjectCount() const {
    return Tree().nodes.size();
}

const detail::ObjectTree& Prefab::Tree() const {
    // The result can be ignored: on failure _tree is still the empty tree from the constructor.
    Ready();
    return *_tree;
}

bool Prefab::Ready() const {
    if (!_whenUsed) return true;
    ContentError error;
    // A failure leaves _whenUsed set, so the next call tries, counts and logs again.
    if (Resources::CompileWhenUsed(const_cast<Prefab&>(*this), error)) return true;
    Resources::CountFailedLoad();
    LogError(error.Text());
    return false;
}

namespace {

GameObject* Make(const Prefab& prefab, Transform* parent, const Vec3* position, const Quat* rotation) {
    // A parent's own engine takes precedence over the current one.
    Engine* engine = parent ? &parent->GetGameObject().GetEngine() : Engine::Current();
    if (!engine) {
        LogError("Instantiate: there is no engine to create objects in");
        return nullptr;
    }
    if (!prefab.Ready()) return nullptr;  // said why
    if (prefab.Tree().roots.empty()) {
        LogError("Instantiate: the template \"" + prefab.ResourcePath() + "\" holds no objects");
        return nullptr;
    }
    detail::TreeBuild build(*engine, prefab.Tree(), parent, 0, position, rotation);
    build.Finish();
    // Only the new root's own Awake could have removed it again.
    return build.Alive().empty() ? nullptr : build.Alive().front();
}

}  // namespace

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
    return Make(prefab, parent, nullptr, nullptr);
}

GameObject* Instantiate(const Prefab& prefab, Vec3 position, Quat rotation, Transform* parent) {
    return Make(prefab, parent, &position, &rotation);
}

}  // namespace tb
