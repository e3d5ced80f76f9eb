#pragma once
// Object trees of template and scene files, checked and flattened: nested templates are copied in
// with their overrides applied and every reference is resolved to a node, so that building a
// tree from a compiled file cannot fail. Copies are made from a form derived once per tree
// (InstanceForm), with reused buffers. Shared by Prefab, SceneFile and Resources.
#include <memory>
#include <string>
#include <typeindex>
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

// What copies of a tree are made from, derived from its nodes once: the order the objects are made
// in, each node's local rotation, and each component with its fields folded so that a copy sets
// every field once (FoldFieldSet: what applying the entries in order would leave).
struct InstanceForm {
    struct Step {
        int node = 0;
        int parent = -1;  // the parent's node; -1 for a root
    };
    std::vector<Step> order;                // depth first from each root in turn, children in order
    std::vector<Quat> rotations;            // by node: the local rotation its Euler angles give
    std::vector<size_t> firstComponent;     // by node, and one more: where its components start below
    std::vector<TreeComponent> components;  // every node's components, node by node
};

struct ObjectTree {
    std::vector<TreeNode> nodes;
    std::vector<int> roots;  // a template has one root (node 0); a scene one per top-level object

    // Made on the first call and kept: a tree is not changed once copies are made from it (a
    // reloaded template gets a new tree).
    const InstanceForm& Form() const;

private:
    // Kept with the tree it was made from; a copied tree makes its own.
    struct FormSlot {
        FormSlot() = default;
        FormSlot(const FormSlot&) {}
        FormSlot(FormSlot&&) = default;
        FormSlot& operator=(const FormSlot&) {
            form.reset();
            return *this;
        }
        FormSlot& operator=(FormSlot&&) = default;
        std::unique_ptr<const InstanceForm> form;
    };
    mutable FormSlot _form;
};

// A whole template file {"type": "Prefab", "root": {...}}; `defaultName` names a root without "name".
bool CompileTemplateFile(const nlohmann::json& file, const std::string& displayPath,
                         const std::string& defaultName, ObjectTree& out, ContentError& error);
// A whole scene file {"type": "Scene", "name": ..., "objects": [...]}; `name` gets the scene name
// ("name", or `defaultName`).
bool CompileSceneFile(const nlohmann::json& file, const std::string& displayPath,
                      const std::string& defaultName, ObjectTree& out, std::string& name,
                      ContentError& error);

// Makes, once, the sample components that checking a file's references asks (one of every
// component type registered by then). A template read on a worker thread needs them made first,
// on the game thread.
void PrepareComponentSamples();

// Creates the objects of a compiled tree: every object and component first, with the roots
// inactive, then every field and reference, then each root is set to its own active flag, so
// that Awake and OnEnable run as for freshly loaded objects (parents before children) and see
// every field set. Roots go under `parent`, else into `scene` (when not 0), else into the active
// scene. `position`/`rotation` (if given) set the first root's world pose. Returns the roots
// still alive after waking.
std::vector<GameObject*> BuildTree(Engine& engine, const ObjectTree& tree, Transform* parent, int scene,
                                   const Vec3* position = nullptr, const Quat* rotation = nullptr);

// BuildTree in steps, for loading over several frames: Step(budget) does at most `budget` units
// of work (one object made, or one component's fields set) and returns the units it used; when
// both are done, the next Step wakes the whole tree at once (each root takes its own active flag).
// The tree must outlive the build. An object that was made and is gone before the tree woke
// (destroyed from outside) breaks the build: Step stops and Broken() is true; Abandon() destroys
// what was made.
class TreeBuild {
public:
    TreeBuild(Engine& engine, const ObjectTree& tree, Transform* parent, int scene,
              const Vec3* position = nullptr, const Quat* rotation = nullptr);
    ~TreeBuild();
    TreeBuild(const TreeBuild&) = delete;
    TreeBuild& operator=(const TreeBuild&) = delete;

    size_t Step(size_t budget);
    // Every step at once, as BuildTree does: nothing else runs in between.
    void Finish();
    bool Done() const { return _stage == Stage::Done; }
    bool Broken() const { return _stage == Stage::Broken; }
    // 0 before anything was made, 1 once woken.
    float Progress() const;
    // Before waking: true once every object is made and every field set.
    bool ReadyToWake() const { return _stage == Stage::Wake; }
    // The roots still alive after waking.
    const std::vector<GameObject*>& Alive() const;
    void Abandon();

    // What a build keeps by node and by component while it runs; reused by later builds, so that
    // copying a template makes no allocations of its own once these have grown.
    struct Buffers;

private:
    enum class Stage { Create, Fields, Wake, Done, Broken };
    bool StillThere() const;
    size_t Run(size_t budget);  // Step without the look for objects destroyed since the last one

    Engine& _engine;
    const ObjectTree& _tree;
    const InstanceForm& _form;
    Transform* _parent;
    int _scene;
    bool _hasPosition = false, _hasRotation = false;
    Vec3 _position{0, 0, 0};
    Quat _rotation = QuatIdentity();
    Stage _stage = Stage::Create;
    std::unique_ptr<Buffers> _buffers;
    size_t _made = 0;  // objects made, in the form's order
    size_t _fieldNode = 0, _fieldComponent = 0, _fieldsDone = 0, _fieldsTotal = 0;
    size_t _steps = 0;
};

// Loads an asset referenced from `site` in `file` through the resource cache; on failure sets
// `error` (a missing asset or a cycle is reported at the site, a malformed one in its own file
// with "used by" this site) and returns nullptr.
Asset* LoadReferencedAsset(std::string_view path, const std::string& file, const std::string& site,
                           ContentError& error);
// As above for a field marked WhenUsed: a template not loaded yet is only found (its file must
// exist) and is read and checked on first use; other assets load at once.
Asset* LoadReferencedAssetWhenUsed(std::string_view path, std::type_index target, const std::string& file,
                                   const std::string& site, ContentError& error);

}  // namespace tb::detail
