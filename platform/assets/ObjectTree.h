#pragma once
// Object trees of template and scene files, checked and flattened: nested templates are copied in
// with their overrides applied and every reference is resolved to a node, so that building a
// tree from a compiled file cannot fail. Shared by Prefab, SceneFile and Resources.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/math/Math.h"
#include "platform/reflect/FieldJson.h"

namespace tb {
class Engine;
class GameObject;
class Transform;
}  // namespace tb

namespace tb::detail {

struct TreeComponent {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    FieldSet fields;  // applied in order; later entries (overrides) win
};

struct TreeNode {
    std::string name = "GameObject";
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    bool isStatic = false;
    Vec3 position{0, 0, 0};
    Vec3 euler{0, 0, 0};
    Vec3 scale{1, 1, 1};
    std::vector<TreeComponent> components;
    std::vector<int> children;  // node indices, in order
    int parent = -1;
};

struct ObjectTree {
    std::vector<TreeNode> nodes;
    std::vector<int> roots;  // a template has one root (node 0); a scene one per top-level object
};

// A whole template file {"type": "Prefab", "root": {...}}; `defaultName` names a root without "name".
bool CompileTemplateFile(const nlohmann::json& file, const std::string& displayPath,
                         const std::string& defaultName, ObjectTree& out, ContentError& error);
// A whole scene file {"type": "Scene", "name": ..., "objects": [...]}; `name` gets the scene name
// ("name", or `defaultName`).
bool CompileSceneFile(const nlohmann::json& file, const std::string& displayPath,
                      const std::string& defaultName, ObjectTree& out, std::string& name,
                      ContentError& error);

// Creates the objects of a compiled tree: every object and component first, with the roots
// inactive, then every field and reference, then each root is set to its own active flag, so
// that Awake and OnEnable run as for freshly loaded objects (parents before children) and see
// every field set. Roots go under `parent`, else into `scene` (when not 0), else into the active
// scene. `position`/`rotation` (if given) set the first root's world pose. Returns the roots
// still alive after waking.
std::vector<GameObject*> BuildTree(Engine& engine, const ObjectTree& tree, Transform* parent, int scene,
                                   const Vec3* position = nullptr, const Quat* rotation = nullptr);

// Loads an asset referenced from `site` in `file` through the resource cache; on failure sets
// `error` (a missing asset or a cycle is reported at the site, a malformed one in its own file
// with "used by" this site) and returns nullptr.
Asset* LoadReferencedAsset(std::string_view path, const std::string& file, const std::string& site,
                           ContentError& error);

}  // namespace tb::detail
