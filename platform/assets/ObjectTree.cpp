/*
 * Turns template and scene JSON into a flat ObjectTree and builds live objects from such a tree.
 * Compiler checks the file and appends one node per object. An instance copies its template's
 * nodes with their indices shifted, and references written as paths become node and component
 * indices once the whole tree exists. ObjectTree::Form lays the tree out in creation order once,
 * and every build of that tree then reads this form. TreeBuild works through it in budgeted steps:
 * objects first, then fields, then waking, so a field can point at any object and nothing wakes
 * half filled.
 */
#include "platform/assets/ObjectTree.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>

#include "platform/assets/BoundActionCheck.h"
#include "platform/assets/ImageData.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/scene/EngineApi.h"

namespace tb::detail {

using nlohmann::json;

namespace {

// Deeper object nesting than this (children, or templates inside templates) is bad content.
constexpr int MAX_TREE_DEPTH = 64;
// The most objects and components one file's tree (a template, a level or a scene) may hold, its
// templates' objects included. Templates inside templates multiply: a few kilobytes nesting ten
// instances seven deep would make ten million objects. The largest shipped level holds about 1,150.
constexpr size_t MAX_TREE_OBJECTS = 20000;
// Checked apart from the object limit, since a few objects may carry many components. Reaching the
// number exactly still passes; one more fails.
constexpr size_t MAX_TREE_COMPONENTS = 100000;
// The highest layer allowed, itself included.
constexpr int MAX_LAYER = 31;

const std::vector<std::string> OBJECT_KEYS = {"name",     "tag",   "layer", "active",     "static",
                                              "position", "euler", "scale", "components", "children"};
// An object with "template" is checked against this list instead of OBJECT_KEYS, so "overrides" is
// an unknown key on a plain object.
const std::vector<std::string> INSTANCE_KEYS = {"template", "name",       "tag",      "layer",
                                                "active",   "static",     "position", "euler",
                                                "scale",    "components", "children", "overrides"};
// There is no "name" here: an override cannot rename an object, so the paths of later overrides
// still find the template's own names.
const std::vector<std::string> OVERRIDE_KEYS = {"path",  "component",  "enabled", "fields",   "tag",
                                                "layer", "active",     "static",  "position", "euler",
                                                "scale", "components", "children"};
const std::vector<std::string> COMPONENT_KEYS = {"type", "enabled", "fields"};

bool Contains(const std::vector<std::string>& keys, const std::string& key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Empty parts are kept rather than skipped: "Body//Head" gives "Body", "" and "Head", and an empty
// path gives one empty part. FindBelow relies on this to reject such paths.
std::vector<std::string> SplitPath(std::string_view path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        parts.emplace_back(
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return parts;
}

// "Type" or "Type[2]".
bool ParseSelector(std::string_view text, std::string& type, size_t& index) {
    // Without brackets the index stays 0, so "Toy" and "Toy[0]" select the same component.
    index = 0;
    const size_t open = text.find('[');
    if (open == std::string_view::npos) {
        type = std::string(text);
        return !type.empty();
    }
    // The text cannot be empty here, as a bracket was found in it. A bracket at position 0 would
    // leave no type name.
    if (text.back() != ']' || open == 0) return false;
    type = std::string(text.substr(0, open));
    // For "Toy[12]" open is 3 and the size is 7, so this takes 7 - 3 - 2 = 2 characters from
    // position 4: "12". The check for a closing bracket above keeps the length from going below
    // zero.
    const std::string_view digits = text.substr(open + 1, text.size() - open - 2);
    // Six digits at most keep the index at or below 999999, so the sum below cannot overflow.
    if (digits.empty() || digits.size() > 6) return false;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        index = index * 10 + static_cast<size_t>(c - '0');
    }
    return true;
}

// A scene that leaves out what it lacks says so once per run, however often it is compiled (the
// content check at start and the load).
void WarnOnce(const std::string& text) {
    static std::set<std::string> said;
    // The whole message is the key, so the same lack in another file or at another field still
    // gets its own warning.
    if (said.insert(text).second) LogWarning(text);
}

// One default-made component of every component type registered when first asked, kept for the
// whole run (never freed, as builds may end during static destruction): the reference checks ask
// them whether a component fits a field instead of making one each time, and a template read on a
// worker thread makes no components at all.
struct Samples {
    // Guards the one filling of byType in PrepareComponentSamples; after that the map is only
    // read.
    std::once_flag made;
    std::unordered_map<const TypeInfo*, std::unique_ptr<Component>> byType;
};

Samples& KeptSamples() {
    static auto* samples = new Samples();
    return *samples;
}

// Gives null for the transform, for types that cannot be created and for types registered after
// the samples were made. Accepts deals with these cases itself.
const Component* KeptSample(const TypeInfo& type) {
    PrepareComponentSamples();
    const Samples& samples = KeptSamples();
    auto it = samples.byType.find(&type);
    return it == samples.byType.end() ? nullptr : it->second.get();
}

// Compiles one file into one tree. Call Object for each top-level object, put the indices it gives
// into the tree's roots, and only then call ResolveReferences, because paths are looked up from
// those roots. The first failure is written to the error and ends the compile, which leaves the
// tree half made; the callers therefore hand in a local tree and drop it on failure.
class Compiler {
public:
    Compiler(const std::string& file, bool scene, ObjectTree& tree, ContentError& error,
             bool leaveOutMissing = false)
        : _file(file), _scene(scene), _leaveOutMissing(leaveOutMissing), _tree(tree), _error(error) {
        _context.file = file;
        _context.sceneRefs = true;
        // Both loaders capture this object, so the context must not be used after the compiler is
        // gone, and a copied compiler would still call back into the first one.
        _context.loadAsset = [this](std::string_view path, const std::string& site, ContentError& e) {
            return LoadReferencedAsset(path, _file, site, e);
        };
        _context.loadWhenUsed = [this](std::string_view path, std::type_index target, const std::string& site,
                                       ContentError& e) {
            return LoadReferencedAssetWhenUsed(path, target, _file, site, e);
        };
    }

    // Compiles one object (or template instance) under `parent`; its node index goes to `out`.
    bool Object(const json& j, int parent, const std::string& path, const std::string& defaultName, int depth,
                int& out) {
        // A top-level object has depth 0, so an object at depth 64 still passes and one at 65
        // fails. The check also bounds the recursion between Object and Additions.
        if (depth > MAX_TREE_DEPTH) return Fail(path, "objects nested too deeply");
        if (!j.is_object())
            return Fail(path, "expected an object {\"name\": ..., \"components\": [...]}" + Got(j));
        // The default name is not passed on: an instance keeps the name of its template's root
        // unless it gives a "name" of its own.
        if (j.contains("template")) return Instance(j, parent, path, depth, out);
        if (!CheckKeys(j, path, OBJECT_KEYS, "an object")) return false;
        if (!Budget(1, 0, path, "")) return false;
        // Nodes are held by index across calls that add nodes, because the vector may move its
        // contents when it grows and a reference would then dangle.
        const int n = NewNode(parent);
        // Set before Common, so that a "name" in the file replaces it.
        _tree.nodes[n].name = defaultName;
        if (!Common(j, n, path)) return false;
        if (!Additions(j, n, path, depth)) return false;
        out = n;
        return true;
    }

    // An Image whose sprite has no file is switched off, with one warning: drawn without it.
    void LeaveOutMissingSprites() {
        // Looks at the finished tree, so images that came in with templates are covered as well as
        // those written in the scene. The component stays in the tree, switched off, so component
        // indices held by references do not shift.
        for (TreeNode& node : _tree.nodes)
            for (TreeComponent& part : node.components) {
                if (!part.type || part.type->Name() != "Image") continue;
                for (const FieldEntry& entry : part.fields) {
                    if (!entry.field || entry.field->name != "sprite" || entry.value.text.empty()) continue;
                    // With an error code the check does not throw; a path that cannot be queried
                    // gives false and counts as having no file.
                    std::error_code ec;
                    if (std::filesystem::exists(SpriteFile(entry.value.text), ec)) continue;
                    WarnOnce(_file + ": object \"" + node.name + "\": Image.sprite: no sprite file \"" +
                             entry.value.text + "\" (" + SpriteFile(entry.value.text).generic_string() +
                             "); the image is left out");
                    part.enabled = false;
                }
            }
    }

    // Resolves every reference still given as a path; paths start at the file's root.
    bool ResolveReferences() {
        // Runs after all nodes are made, so a reference may name an object that comes later in the
        // file. It stops at the first failure, unless missing things are left out, in which case
        // each failure becomes a warning and the loop goes on.
        bool ok = true;
        for (size_t n = 0; n < _tree.nodes.size() && ok; ++n) {
            for (size_t c = 0; c < _tree.nodes[n].components.size() && ok; ++c) {
                ForEachSceneRef(_tree.nodes[n].components[c].fields, [&](FieldValue& v) {
                    // References copied with a template instance were resolved when the template
                    // was compiled and already hold shifted indices. Resolving them again would
                    // look up their paths from the wrong root.
                    if (!ok || !v.pending) return;
                    ok = Resolve(v);
                    if (!ok && _leaveOutMissing) {  // it names what was left out: the field stays empty
                        WarnOnce(_error.file + ": " + _error.path + ": " + _error.message + "; left empty");
                        // Resolve has written its failure here. It is cleared so that a compile
                        // that succeeds does not hand back an error.
                        _error = ContentError{};
                        v.pending = false;
                        // Resolve may have found the object and failed on the component, so the
                        // node is reset too.
                        v.node = -1;
                        v.component = -1;
                        ok = true;
                    }
                });
            }
        }
        return ok;
    }

private:
    // Gives back false so that a caller can report and leave in one statement.
    bool Fail(const std::string& path, std::string message) {
        _error = ContentError{_file, path, std::move(message), ""};
        return false;
    }
    static std::string Got(const json& j) { return ", got " + JsonSnippet(j); }

    bool CheckKeys(const json& j, const std::string& path, const std::vector<std::string>& keys,
                   const char* what) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!Contains(keys, it.key()))
                return Fail(JoinPath(path, it.key()),
                            "unknown key \"" + it.key() + "\" in " + what + DidYouMean(it.key(), keys));
        return true;
    }

    // Whether `objects` more objects and `components` more components fit the file's budget; fails
    // naming `path` otherwise. `bringer` names what brings them when it is more than one.
    bool Budget(size_t objects, size_t components, const std::string& path, const std::string& bringer) {
        // The numbers come in as arguments because objects and components are counted in different
        // places: nodes by the size of the tree, components by a running sum.
        auto fail = [&](const char* what, size_t max, size_t have, size_t adds) {
            std::string detail = "it holds " + std::to_string(have) + " so far";
            if (!bringer.empty()) detail += " and " + bringer + " brings " + std::to_string(adds);
            return Fail(path, std::string("the file would hold more than ") + std::to_string(max) + " " +
                                  what + ", the budget of one file with its templates (" + detail + ")");
        };
        if (_tree.nodes.size() + objects > MAX_TREE_OBJECTS)
            return fail("objects", MAX_TREE_OBJECTS, _tree.nodes.size(), objects);
        if (_components + components > MAX_TREE_COMPONENTS)
            return fail("components", MAX_TREE_COMPONENTS, _components, components);
        // Components are counted here, ahead of being added, and only once both limits hold.
        // Objects need no counter, as the caller's new nodes show in the tree's size. With 19,990
        // nodes a template of 10 still fits; one of 11 would make 20,001 and fails.
        _components += components;
        return true;
    }

    // Links the node both ways, parent index and child list. A node with parent -1 gets no link;
    // the compile functions put it into the tree's roots.
    int NewNode(int parent) {
        const int n = static_cast<int>(_tree.nodes.size());
        _tree.nodes.emplace_back();
        _tree.nodes[n].parent = parent;
        if (parent >= 0) _tree.nodes[parent].children.push_back(n);
        return n;
    }

    // Reads a value of the object itself through the same reader as component fields, so both
    // accept the same notation and give the same errors. On failure the target is left as it was.
    // No apply context is passed, so this does not suit reference types.
    template <class T>
    bool Read(const json& j, const std::string& path, T& out) {
        FieldValue v;
        if (!ReadFieldValue(FieldTypeOf<T>(), j, path, _context, v, _error)) return false;
        ApplyFieldValue(FieldTypeOf<T>(), v, &out, nullptr);
        return true;
    }

    // Keys that set the object itself: name, tag, layer, flags and the local pose.
    bool Common(const json& j, int n, const std::string& path) {
        // This reference holds for the whole function because nothing here adds a node. Keys that
        // are absent leave the node's values alone, which is how an override or an instance
        // changes just what it names.
        TreeNode& node = _tree.nodes[n];
        if (j.contains("name") && !Read(j["name"], JoinPath(path, "name"), node.name)) return false;
        if (j.contains("tag") && !Read(j["tag"], JoinPath(path, "tag"), node.tag)) return false;
        if (j.contains("layer")) {
            if (!Read(j["layer"], JoinPath(path, "layer"), node.layer)) return false;
            if (node.layer < 0 || node.layer > MAX_LAYER)
                return Fail(JoinPath(path, "layer"), "layers go from 0 to 31" + Got(j["layer"]));
        }
        if (j.contains("active") && !Read(j["active"], JoinPath(path, "active"), node.active)) return false;
        if (j.contains("static") && !Read(j["static"], JoinPath(path, "static"), node.isStatic)) return false;
        if (j.contains("position") && !Read(j["position"], JoinPath(path, "position"), node.position))
            return false;
        if (j.contains("euler") && !Read(j["euler"], JoinPath(path, "euler"), node.euler)) return false;
        if (j.contains("scale")) {
            const json& s = j["scale"];
            // A scale of 2 becomes (2, 2, 2).
            if (s.is_number()) {  // a uniform scale
                float f = 1;
                if (!Read(s, JoinPath(path, "scale"), f)) return false;
                node.scale = Vec3(f, f, f);
            } else if (!Read(s, JoinPath(path, "scale"), node.scale)) {
                // The reader's message speaks of a vector only, so the other accepted form is
                // added to it.
                _error.message += " or one number";
                return false;
            }
        }
        return true;
    }

    // "components" and "children": added to the object.
    bool Additions(const json& j, int n, const std::string& path, int depth) {
        // Both lists are appended to what the node already has. Existing component indices
        // therefore stay valid, which the resolved references copied from a template depend on.
        if (j.contains("components")) {
            const json& list = j["components"];
            const std::string listPath = JoinPath(path, "components");
            if (!list.is_array()) return Fail(listPath, "expected a list of components" + Got(list));
            for (size_t i = 0; i < list.size(); ++i)
                if (!AddComponent(list[i], n, IndexPath(listPath, i))) return false;
        }
        if (j.contains("children")) {
            const json& list = j["children"];
            const std::string listPath = JoinPath(path, "children");
            if (!list.is_array()) return Fail(listPath, "expected a list of objects" + Got(list));
            for (size_t i = 0; i < list.size(); ++i) {
                // The index is not needed here: Object has already linked the new node to its
                // parent through NewNode or Instance.
                int child;  // -1: left out
                if (!Object(list[i], n, IndexPath(listPath, i), "GameObject", depth + 1, child)) return false;
            }
        }
        return true;
    }

    // Accepts a type only if it is registered, is a component, is not the transform and can be
    // created. Builds later call CreateComponent on it without asking again.
    bool ComponentType(const json& j, const std::string& path, const TypeInfo*& out) {
        if (!j.is_string()) return Fail(path, "expected a component type name" + Got(j));
        const std::string name = j.get<std::string>();
        const TypeRegistry& reg = TypeRegistry::Instance();
        const TypeInfo* info = reg.Find(name);
        if (!info)
            return Fail(path, "unknown component type \"" + name + "\"" +
                                  DidYouMean(name, reg.Names(TypeKind::Component)));
        if (info->Kind() != TypeKind::Component)
            return Fail(path, "\"" + name + "\" is not a component type");
        if (info->CppType() == typeid(Transform))
            return Fail(path,
                        "every object has a transform; set it with \"position\", \"euler\" and \"scale\"");
        if (!info->CanCreate()) return Fail(path, "\"" + name + "\" is abstract and cannot be added");
        out = info;
        return true;
    }

    bool AddComponent(const json& j, int n, const std::string& path) {
        TreeComponent part;
        // A bare string such as "Toy" is the short form: the component keeps its default enabled
        // state and has no field entries.
        if (j.is_string()) {
            if (!ComponentType(j, path, part.type)) return false;
        } else {
            if (!j.is_object())
                return Fail(path, "expected {\"type\": ..., \"fields\": {...}} or a type name" + Got(j));
            if (!CheckKeys(j, path, COMPONENT_KEYS, "a component")) return false;
            if (!j.contains("type")) return Fail(path, "a component needs a \"type\"");
            if (!ComponentType(j["type"], JoinPath(path, "type"), part.type)) return false;
            if (j.contains("enabled") && !Read(j["enabled"], JoinPath(path, "enabled"), part.enabled))
                return false;
            if (j.contains("fields") && !ReadFieldSet(*part.type, j["fields"], JoinPath(path, "fields"),
                                                      _context, part.fields, _error))
                return false;
        }
        // The component joins the node only after all of it was read and the budget allows it, so
        // a failed one leaves the node unchanged.
        if (!Budget(0, 1, path, "")) return false;
        _tree.nodes[n].components.push_back(std::move(part));
        return true;
    }

    // Copies a compiled template into this tree, then applies the overrides, then the instance's
    // own keys, then its added components and children. That order decides who wins: a "position"
    // on the instance replaces one set by an override with path ".".
    bool Instance(const json& j, int parent, const std::string& path, int depth, int& out) {
        if (!CheckKeys(j, path, INSTANCE_KEYS, "a template instance")) return false;
        const std::string templatePath = JoinPath(path, "template");
        const json& t = j["template"];
        if (!t.is_string() || t.get<std::string>().empty())
            return Fail(templatePath, "expected the resource path of a template" + Got(t));
        Asset* asset = LoadReferencedAsset(t.get<std::string>(), _file, templatePath, _error);
        // Told apart by how the loader's message begins, so that wording must stay in step with
        // this test. A template that exists but fails to load, or an asset that is not a template,
        // still fails the scene.
        if (!asset && _leaveOutMissing && _error.message.starts_with("no content file for")) {
            WarnOnce(_error.file + ": " + _error.path + ": " + _error.message + "; the object is left out");
            _error = ContentError{};
            // No node was made. The caller must not use -1 as an index, and references to the
            // object fail in ResolveReferences, where they are left empty.
            out = -1;
            return true;
        }
        if (!asset) return false;
        const auto* prefab = dynamic_cast<const Prefab*>(asset);
        if (!prefab) return Fail(templatePath, "\"" + t.get<std::string>() + "\" is not a template");

        // Copy the template's tree; its references (already resolved) move with it.
        const ObjectTree& source = prefab->Tree();
        // The whole template is counted before a node is copied, so an instance that is too large
        // fails without first growing the tree.
        size_t sourceComponents = 0;
        for (const TreeNode& node : source.nodes) sourceComponents += node.components.size();
        if (!Budget(source.nodes.size(), sourceComponents, templatePath,
                    "this instance of \"" + t.get<std::string>() + "\""))
            return false;
        // With 5 nodes already present, a template's nodes 0, 1 and 2 become 5, 6 and 7: child
        // indices 1 and 2 turn into 6 and 7, and a reference to node 2 into one to node 7.
        const int offset = static_cast<int>(_tree.nodes.size());
        for (const TreeNode& sourceNode : source.nodes) {
            TreeNode node = sourceNode;
            // The template's root has parent -1 and is hung under the instance's parent instead;
            // for a top-level instance that is again -1.
            node.parent = node.parent < 0 ? parent : node.parent + offset;
            for (int& c : node.children) c += offset;
            for (TreeComponent& part : node.components)
                ForEachSceneRef(part.fields, [&](FieldValue& v) {
                    // Negative means no object and must stay so. The component index needs no
                    // shift, as each node's components are copied in the same order.
                    if (v.node >= 0) v.node += offset;
                });
            _tree.nodes.push_back(std::move(node));
        }
        const int n = offset + source.roots.front();
        // The copy above set the root's parent, but the parent's child list is a separate record
        // and needs the new index too.
        if (parent >= 0) _tree.nodes[parent].children.push_back(n);

        // Overrides come before the instance's own name and children are applied, so their paths
        // meet the template's objects. A child added by the instance with the same name as a
        // template's child would otherwise make a path ambiguous.
        if (j.contains("overrides")) {
            const json& list = j["overrides"];
            const std::string listPath = JoinPath(path, "overrides");
            if (!list.is_array()) return Fail(listPath, "expected a list of overrides" + Got(list));
            for (size_t i = 0; i < list.size(); ++i)
                if (!Override(list[i], n, IndexPath(listPath, i), depth)) return false;
        }
        if (!Common(j, n, path)) return false;
        if (!Additions(j, n, path, depth)) return false;
        out = n;
        return true;
    }

    // One override inside an instance: {"path": "Body/Head", ...}; paths use the template's names.
    bool Override(const json& j, int instanceRoot, const std::string& path, int depth) {
        if (!j.is_object()) return Fail(path, "expected an override {\"path\": ..., ...}" + Got(j));
        if (!CheckKeys(j, path, OVERRIDE_KEYS, "an override")) return false;
        if (!j.contains("path") || !j["path"].is_string())
            return Fail(JoinPath(path, "path"),
                        "an override needs the \"path\" of an object inside the instance "
                        "(\".\" for its root)");
        const std::string target = j["path"].get<std::string>();
        if (target.empty())
            return Fail(
                JoinPath(path, "path"),
                "an override's path is empty; give the object inside the instance (\".\" for its root)");
        // For "Body/Head" the search goes from the instance's root to its child "Body" and on to
        // that one's child "Head". The root's own name is not part of the path.
        int n = instanceRoot;
        if (target != "." && !FindBelow(instanceRoot, target, JoinPath(path, "path"), n)) return false;
        if (j.contains("component")) {
            std::string typeName;
            size_t index;
            const std::string componentPath = JoinPath(path, "component");
            if (!j["component"].is_string() ||
                !ParseSelector(j["component"].get<std::string>(), typeName, index))
                return Fail(componentPath,
                            "expected a component type such as \"Toy\" or \"Toy[1]\"" + Got(j["component"]));
            int c;
            if (!FindComponent(n, typeName, index, target, componentPath, c)) return false;
            // The transform is not in the node's component list, so there is no entry to put
            // fields on.
            if (c < 0)
                return Fail(componentPath,
                            "the transform is overridden with \"position\", \"euler\" and \"scale\"");
            TreeComponent& part = _tree.nodes[n].components[static_cast<size_t>(c)];
            if (j.contains("enabled") && !Read(j["enabled"], JoinPath(path, "enabled"), part.enabled))
                return false;
            if (j.contains("fields")) {
                FieldSet set;
                if (!ReadFieldSet(*part.type, j["fields"], JoinPath(path, "fields"), _context, set, _error))
                    return false;
                // Entries are added behind the template's own, so one field may stand in the list
                // twice. Form passes the list through FoldFieldSet before any build uses it. The
                // set was read completely first, so a bad field adds nothing.
                for (FieldEntry& e : set) part.fields.push_back(std::move(e));
            }
        } else if (j.contains("fields") || j.contains("enabled")) {
            return Fail(JoinPath(path, j.contains("fields") ? "fields" : "enabled"),
                        "say which component with \"component\": \"<type>\"");
        }
        // Runs with or without "component", so a single override can set a component's fields and
        // also move its object.
        if (!Common(j, n, path)) return false;
        return Additions(j, n, path, depth);
    }

    // The one child named `name` of node `n` (or of the scene's top level when n is -1).
    bool Child(int n, const std::string& name, const std::string& walked, const std::string& site, int& out) {
        // Top-level lookups read the tree's roots, so these must be filled before a scene's
        // references are resolved.
        const std::vector<int>& candidates = n >= 0 ? _tree.nodes[n].children : _tree.roots;
        // Counts all matches instead of stopping at the first, since a name shared by two siblings
        // is an error and not a silent pick.
        int found = -1, count = 0;
        for (int c : candidates)
            if (_tree.nodes[c].name == name) {
                if (found < 0) found = c;
                ++count;
            }
        const std::string where = !walked.empty() ? "under \"" + walked + "\""
                                  : n >= 0        ? "under \"" + _tree.nodes[n].name + "\""
                                                  : "at the top of the scene";
        if (count == 0) {
            std::vector<std::string> names;
            names.reserve(candidates.size());
            for (int c : candidates) names.push_back(_tree.nodes[c].name);
            return Fail(site, "no object \"" + name + "\" " + where + DidYouMean(name, names));
        }
        if (count > 1)
            return Fail(site, "\"" + name + "\" names " + std::to_string(count) + " objects " + where +
                                  "; give them different names");
        out = found;
        return true;
    }

    bool FindBelow(int start, const std::string& path, const std::string& site, int& out) {
        int n = start;
        std::string walked;
        for (const std::string& part : SplitPath(path)) {
            if (part.empty()) return Fail(site, "empty name in path \"" + path + "\"");
            // The same variable is input and output here: Child writes its result as its last act,
            // when it no longer needs the old index.
            if (!Child(n, part, walked, site, n)) return false;
            walked += (walked.empty() ? "" : "/") + part;
        }
        out = n;
        return true;
    }

    // The index-th component of type `typeName` on node n; -1 for the transform.
    bool FindComponent(int n, const std::string& typeName, size_t index, const std::string& objectPath,
                       const std::string& site, int& out) {
        // The transform is kept outside the component list and stands as -1. "Transform[1]" falls
        // through to the search and fails there, as no object has a second one.
        if (typeName == "Transform" && index == 0) {
            out = -1;
            return true;
        }
        const auto& parts = _tree.nodes[n].components;
        size_t seen = 0;
        std::string present;
        for (size_t c = 0; c < parts.size(); ++c) {
            present += (present.empty() ? "" : ", ") + parts[c].type->Name();
            // Compares the exact type name, so a derived type does not match its base. The counter
            // moves only on a match: for "Toy[1]" on Toy, Light, Toy, the first Toy raises it to
            // 1, Light leaves it, and the second Toy is found at index 2.
            if (parts[c].type->Name() == typeName && seen++ == index) {
                out = static_cast<int>(c);
                return true;
            }
        }
        const std::string what = index > 0 ? typeName + "[" + std::to_string(index) + "]" : typeName;
        const std::string on =
            objectPath.empty() || objectPath == "." ? "the root" : "\"" + objectPath + "\"";
        return Fail(site, "no " + what + " on " + on + " (it has: Transform" + (present.empty() ? "" : ", ") +
                              present + ")");
    }

    bool Resolve(FieldValue& v) {
        // Turns text such as "Body/Arm:Toy[1]" into a node index and, for a component field, a
        // component index. The pending mark is cleared only on success.
        const std::string& text = v.text;
        const bool wantsComponent = v.kind == FieldKind::ComponentRef;
        std::string objectPath = text, selector;
        // The last colon divides path from selector, so in a component reference an object name
        // may itself hold a colon. In an object reference any colon is an error.
        if (const size_t colon = text.rfind(':'); colon != std::string::npos) {
            if (!wantsComponent)
                return Fail(v.site, "an object reference has no \":Component\" part: \"" + text + "\"");
            objectPath = text.substr(0, colon);
            selector = text.substr(colon + 1);
        }
        int n;
        if (objectPath == ".") {
            if (_scene)
                return Fail(
                    v.site,
                    "\".\" means a template's root; in a scene, start with a top-level object's name");
            n = _tree.roots.front();
        } else if (objectPath.empty()) {
            return Fail(v.site,
                        "empty object path in \"" + text + "\" (use \".\" for the root, or null for none)");
        } else {
            // A scene path begins with the name of a top-level object, while a template path
            // begins below the root: the root's child "Body" is written "Body", without the root's
            // name.
            if (!FindBelow(_scene ? -1 : _tree.roots.front(), objectPath, v.site, n)) return false;
        }
        v.node = n;
        v.component = -1;
        if (wantsComponent) {
            // Used in messages only; a class that is not registered is shown by its C++ type name.
            const std::string want = TypeRegistry::Instance().Find(v.refType->target)
                                         ? TypeRegistry::Instance().Find(v.refType->target)->Name()
                                         : std::string(v.refType->target.name());
            if (!selector.empty()) {
                std::string typeName;
                size_t index;
                if (!ParseSelector(selector, typeName, index))
                    return Fail(v.site, "expected \"path:Type\" or \"path:Type[n]\", got \"" + text + "\"");
                if (!FindComponent(n, typeName, index, objectPath, v.site, v.component)) return false;
                // A selector finds a component by its type name alone, so whether the field can
                // hold that type is asked separately.
                if (!Accepts(n, v.component, *v.refType))
                    return Fail(v.site, "\"" + text + "\" is not a " + want);
            } else {
                // The first component that fits the field, as GetComponent would find it.
                bool found = Accepts(n, -1, *v.refType);
                // The component index is still -1 from above, so when the transform itself fits,
                // the loop is skipped and the value already stands for it.
                for (size_t c = 0; !found && c < _tree.nodes[n].components.size(); ++c)
                    if (Accepts(n, static_cast<int>(c), *v.refType)) {
                        v.component = static_cast<int>(c);
                        found = true;
                    }
                if (!found) return Fail(v.site, "no " + want + " on \"" + objectPath + "\"");
            }
        }
        // From here on the value is indices, not text, and instances of this template shift the
        // node index without looking up the path again.
        v.pending = false;
        return true;
    }

    // Whether component c of node n (-1: the transform) is of the field's class; asks a sample.
    bool Accepts(int n, int c, const FieldType& type) {
        if (c < 0) {
            Transform sample;
            return type.accepts(&sample);
        }
        const TypeInfo& kind = *_tree.nodes[n].components[static_cast<size_t>(c)].type;
        if (const Component* kept = KeptSample(kind)) return type.accepts(kept);
        const std::unique_ptr<Component> sample = kind.CreateComponent();  // a type registered later
        return sample && type.accepts(sample.get());
    }

    // Held by reference, like the tree and the error, so all three must outlive the compiler.
    const std::string& _file;
    bool _scene;
    bool _leaveOutMissing;  // a scene that leaves out what it names but cannot find (see CompileSceneFile)
    ObjectTree& _tree;
    size_t _components = 0;  // in _tree, for the budget
    ContentError& _error;
    FieldReadContext _context;
};

}  // namespace

// Callable from any thread and any number of times: the first call makes the samples and others
// wait until it is done. Types registered after that are not added; Accepts makes a fresh sample
// for them on each question.
void PrepareComponentSamples() {
    Samples& samples = KeptSamples();
    std::call_once(samples.made, [&samples] {
        const TypeRegistry& reg = TypeRegistry::Instance();
        for (const std::string& name : reg.Names(TypeKind::Component)) {
            const TypeInfo* info = reg.Find(name);
            // The transform is left out because Accepts makes its own on the stack.
            if (!info || !info->CanCreate() || info->CppType() == typeid(Transform)) continue;
            if (std::unique_ptr<Component> sample = info->CreateComponent())
                samples.byType.emplace(info, std::move(sample));
        }
    });
}

namespace {

// Checks the "type" first, so that a file of another kind is reported as such and not by the first
// key this kind does not know.
bool CheckFileKeys(const json& file, const std::string& displayPath, const char* type,
                   const std::vector<std::string>& keys, ContentError& error) {
    if (!file.is_object() || !file.contains("type") || file["type"] != type) {
        error = ContentError{displayPath, "type", std::string("expected a \"") + type + "\" file", ""};
        return false;
    }
    for (auto it = file.begin(); it != file.end(); ++it)
        if (!Contains(keys, it.key())) {
            error = ContentError{
                displayPath, it.key(),
                "unknown key \"" + it.key() + "\" in a " + type + " file" + DidYouMean(it.key(), keys), ""};
            return false;
        }
    return true;
}

}  // namespace

bool CompileTemplateFile(const json& file, const std::string& displayPath, const std::string& defaultName,
                         ObjectTree& out, ContentError& error) {
    if (!CheckFileKeys(file, displayPath, "Prefab", {"type", "root"}, error)) return false;
    if (!file.contains("root")) {
        error = ContentError{displayPath, "root", "a template needs a \"root\" object", ""};
        return false;
    }
    // Compiled into a local tree and moved out at the end, so a failure leaves the caller's tree
    // as it was.
    ObjectTree tree;
    Compiler compiler(displayPath, false, tree, error);
    int root;
    if (!compiler.Object(file["root"], -1, "root", defaultName, 0, root)) return false;
    // Must come before the references are resolved, as "." and every path in a template start from
    // the first root. Templates are compiled without leaving anything out, so the index here is a
    // real node.
    tree.roots.push_back(root);
    if (!compiler.ResolveReferences()) return false;
    if (!CheckBoundActions(tree, displayPath, error)) return false;
    out = std::move(tree);
    return true;
}

bool CompileSceneFile(const json& file, const std::string& displayPath, const std::string& defaultName,
                      ObjectTree& out, std::string& name, ContentError& error) {
    if (!CheckFileKeys(file, displayPath, "Scene", {"type", "name", "objects", "leaveOutMissing"}, error))
        return false;
    // A staged scene (an ad clip) may ask to be played whatever it lacks: a template or sprite it
    // names but the content does not hold is left out with one warning naming the file and the
    // field, and so is every reference to what was left out.
    bool leaveOutMissing = false;
    if (file.contains("leaveOutMissing")) {
        if (!file["leaveOutMissing"].is_boolean()) {
            error = ContentError{displayPath, "leaveOutMissing",
                                 "expected true or false, got " + JsonSnippet(file["leaveOutMissing"]), ""};
            return false;
        }
        leaveOutMissing = file["leaveOutMissing"].get<bool>();
    }
    // Written before the objects are compiled, so unlike the tree the name may have changed when
    // the function fails.
    name = defaultName;
    if (file.contains("name")) {
        if (!file["name"].is_string() || file["name"].get<std::string>().empty()) {
            error = ContentError{displayPath, "name",
                                 "expected a scene name" + (", got " + JsonSnippet(file["name"])), ""};
            return false;
        }
        name = file["name"].get<std::string>();
    }
    ObjectTree tree;
    Compiler compiler(displayPath, true, tree, error, leaveOutMissing);
    // A scene without "objects" is valid and gives an empty tree.
    if (file.contains("objects")) {
        const json& list = file["objects"];
        if (!list.is_array()) {
            error = ContentError{displayPath, "objects",
                                 "expected a list of objects, got " + JsonSnippet(list), ""};
            return false;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            int root;
            if (!compiler.Object(list[i], -1, IndexPath("objects", i), "GameObject", 0, root)) return false;
            // An instance whose template was left out gives -1 and does not become a root; the
            // objects after it are still compiled.
            if (root >= 0) tree.roots.push_back(root);
        }
    }
    if (!compiler.ResolveReferences()) return false;
    if (leaveOutMissing) compiler.LeaveOutMissingSprites();
    if (!CheckBoundActions(tree, displayPath, error)) return false;
    out = std::move(tree);
    return true;
}

// The whole build in one call. Gives the roots that are still there after waking, in the file's
// order, which may be fewer than the tree has.
std::vector<GameObject*> BuildTree(Engine& engine, const ObjectTree& tree, Transform* parent, int scene,
                                   const Vec3* position, const Quat* rotation) {
    TreeBuild build(engine, tree, parent, scene, position, rotation);
    build.Finish();
    // Returned as a copy, which is needed because the list lives in buffers that the build passes
    // on when it ends.
    return build.Alive();
}

// Made on the first call and kept, so a change to the nodes after that would not show in later
// builds. Two orders meet here: steps run depth first from the roots, while rotations and
// components follow the node index.
const InstanceForm& ObjectTree::Form() const {
    if (_form.form) return *_form.form;
    auto form = std::make_unique<InstanceForm>();
    form->order.reserve(nodes.size());
    std::vector<InstanceForm::Step> pending;
    for (int root : roots) {
        pending.push_back({root, -1});
        while (!pending.empty()) {
            const InstanceForm::Step step = pending.back();
            pending.pop_back();
            form->order.push_back(step);
            // Children go onto the stack in reverse, so the first child is taken next. A root 0
            // with children 1 and 2, where 1 has child 3, gives the order 0, 1, 3, 2: each parent
            // comes before its children.
            const std::vector<int>& children = nodes[static_cast<size_t>(step.node)].children;
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                pending.push_back({*it, step.node});
        }
    }
    form->rotations.reserve(nodes.size());
    // Holds where each node's components start, plus one closing entry. Nodes with 2, 0 and 1
    // components give 0, 2, 2, 3; node n's range runs from entry n up to entry n + 1, and is empty
    // for node 1.
    form->firstComponent.reserve(nodes.size() + 1);
    for (const TreeNode& node : nodes) {
        form->rotations.push_back(QuatFromEuler(node.euler));
        form->firstComponent.push_back(form->components.size());
        for (const TreeComponent& part : node.components)
            form->components.push_back(TreeComponent{part.type, part.enabled, FoldFieldSet(part.fields)});
    }
    // The closing entry, without which the last node's range would have no end.
    form->firstComponent.push_back(form->components.size());
    _form.form = std::move(form);
    return *_form.form;
}

// The working lists of one build. Entries by node use the tree's index, not the order of creation,
// so that references can be looked up directly.
struct TreeBuild::Buffers {
    std::vector<GameObject*> objects;    // by node
    std::vector<ObjectRef> refs;         // by node, to tell whether they are still there
    std::vector<Component*> components;  // in the form's order
    std::vector<GameObject*> alive;
};

namespace {

// Buffers of builds that ended, for the next ones (builds nest: an Awake may copy a template).
// Never freed, so that builds ending during static destruction still find it.
constexpr size_t MAX_SPARE_BUFFERS = 8;
// A build takes its buffers out of this list for as long as it lives, so a nested build gets
// others and cannot overwrite them.
std::vector<std::unique_ptr<TreeBuild::Buffers>>& SpareBuffers() {
    static auto* spare = new std::vector<std::unique_ptr<TreeBuild::Buffers>>();
    return *spare;
}

}  // namespace

// Makes nothing in the engine yet; that starts with Step or Finish. The tree and its form are held
// by reference and must outlive the build.
TreeBuild::TreeBuild(Engine& engine, const ObjectTree& tree, Transform* parent, int scene,
                     const Vec3* position, const Quat* rotation)
    : _engine(engine), _tree(tree), _form(tree.Form()), _parent(parent), _scene(scene) {
    if (position) {
        _hasPosition = true;
        _position = *position;
    }
    if (rotation) {
        _hasRotation = true;
        _rotation = *rotation;
    }
    auto& spare = SpareBuffers();
    if (spare.empty()) {
        _buffers = std::make_unique<Buffers>();
    } else {
        _buffers = std::move(spare.back());
        spare.pop_back();
    }
    // Reused buffers still hold the pointers of an earlier build. Assigning clears them and sets
    // the sizes, while keeping memory already reserved.
    _buffers->objects.assign(tree.nodes.size(), nullptr);
    _buffers->refs.assign(tree.nodes.size(), ObjectRef());
    _buffers->components.assign(_form.components.size(), nullptr);
    _buffers->alive.clear();
    // Counts components, not single fields: a component's fields are applied together as one unit
    // of work.
    _fieldsTotal = _form.components.size();
}

// Passes on the buffers and does not destroy what was built. Beyond the kept number of spares the
// buffers are freed with the build.
TreeBuild::~TreeBuild() {
    auto& spare = SpareBuffers();
    if (spare.size() < MAX_SPARE_BUFFERS) spare.push_back(std::move(_buffers));
}

// Refers into the build's buffers, so it must not be kept longer than the build. It is empty until
// the waking stage has run.
const std::vector<GameObject*>& TreeBuild::Alive() const {
    return _buffers->alive;
}

float TreeBuild::Progress() const {
    if (_stage == Stage::Done) return 1;
    // With 3 nodes and 4 components the work is 8: all objects made gives 3/8 and all fields
    // applied 7/8. The extra one keeps the value below 1 until waking is done.
    const double work = static_cast<double>(_tree.nodes.size() + _fieldsTotal) + 1;  // + 1: waking
    return static_cast<float>(static_cast<double>(_made + _fieldsDone) / work);
}

// A null object was not made yet and does not count as lost. The references are asked because a
// plain pointer would not show that its object is gone.
bool TreeBuild::StillThere() const {
    const Buffers& b = *_buffers;
    for (size_t n = 0; n < b.refs.size(); ++n)
        if (b.objects[n] && !b.refs[n].Get()) return false;
    return true;
}

void TreeBuild::Abandon() {
    // Roots already destroyed give null here and are skipped. The broken stage then makes Step do
    // nothing and ends the loop in Finish.
    for (int root : _tree.roots)
        if (GameObject* o = _buffers->refs[static_cast<size_t>(root)].Get()) _engine.Destroy(o);
    _stage = Stage::Broken;
}

// Does at most `budget` units of work, one per object, per component's fields and for waking, and
// gives back how many it did. A build already done or broken gives 0, as does one that finds its
// objects gone. The first step skips that check, as nothing was made before it.
size_t TreeBuild::Step(size_t budget) {
    if (_stage == Stage::Done || _stage == Stage::Broken) return 0;
    // Between frames someone else may have destroyed what this build made.
    if (_steps++ > 0 && !StillThere()) {
        Abandon();
        return 0;
    }
    return Run(budget);
}

void TreeBuild::Finish() {
    while (_stage != Stage::Done && _stage != Stage::Broken) Run(SIZE_MAX);
}

// One call may go from making objects straight on to fields, but it returns before waking. An
// unlimited budget thus takes two calls: the first makes and fills, the second wakes.
size_t TreeBuild::Run(size_t budget) {
    size_t used = 0;
    Buffers& b = *_buffers;

    // 1. Objects and components, depth first in child order, with every root inactive so that
    // nothing wakes yet.
    while (_stage == Stage::Create && used < budget) {
        if (_made == _form.order.size()) {
            if (!_tree.roots.empty()) {
                // The caller's position and rotation apply to the first root only and come after
                // the file's own pose, which they replace.
                Transform& first = b.objects[static_cast<size_t>(_tree.roots.front())]->GetTransform();
                if (_hasPosition) first.SetPosition(_position);
                if (_hasRotation) first.SetRotation(_rotation);
            }
            _stage = Stage::Fields;
            break;
        }
        const InstanceForm::Step step = _form.order[_made];
        const size_t n = static_cast<size_t>(step.node);
        const TreeNode& node = _tree.nodes[n];
        const bool isRoot = step.parent < 0;
        // The parent's entry is filled already, because the form lists parents before their
        // children.
        Transform* under = isRoot ? _parent : &b.objects[static_cast<size_t>(step.parent)]->GetTransform();
        const size_t first = _form.firstComponent[n], end = _form.firstComponent[n + 1];
        // A root is made inactive whatever its file says and gets its own flag in the waking
        // stage. A child takes its flag at once, as the inactive root above it holds it back.
        GameObject* o = _engine.CreateObject(node.name, under, isRoot ? false : node.active, end - first);
        // Needed only for roots without a parent.
        if (isRoot && !under && _scene != 0) _engine.MoveToScene(o, _scene);
        o->tag = node.tag;
        o->layer = node.layer;
        o->isStatic = node.isStatic;
        Transform& t = o->GetTransform();
        t.SetLocalPosition(node.position);
        t.SetLocalRotation(_form.rotations[n]);
        t.SetLocalScale(node.scale);
        t.ReserveChildren(node.children.size());
        for (size_t c = first; c < end; ++c) {
            const TreeComponent& part = _form.components[c];
            Component* made = o->AddComponent(part.type->CreateComponent());
            // Switched off while the root is still inactive, so the component is not enabled even
            // for a moment when the root wakes.
            if (!part.enabled) made->SetEnabled(false);
            b.components[c] = made;
        }
        b.objects[n] = o;
        b.refs[n] = ObjectRef(o);
        ++_made;
        ++used;
    }

    // 2. Fields and references.
    if (_stage == Stage::Fields) {
        // Turns the indices stored in reference fields into live pointers. All objects and
        // components exist by this stage, so references may point forwards, backwards or in a
        // circle.
        FieldApplyContext context;
        context.object = [&b](int n) { return b.objects[static_cast<size_t>(n)]; };
        context.component = [this, &b](int n, int c) -> Component* {
            if (c < 0) return &b.objects[static_cast<size_t>(n)]->GetTransform();
            // The stored index counts within its node, so the node's start is added: with starts
            // 0, 2, 2, 3, component 0 of node 2 is entry 2.
            return b.components[_form.firstComponent[static_cast<size_t>(n)] + static_cast<size_t>(c)];
        };
        while (used < budget && _fieldNode < _tree.nodes.size()) {
            const size_t first = _form.firstComponent[_fieldNode];
            // A node with no components left is passed over without using up budget. The position,
            // node and component, is kept in the build, so the next step carries on from there.
            if (first + _fieldComponent >= _form.firstComponent[_fieldNode + 1]) {
                ++_fieldNode;
                _fieldComponent = 0;
                continue;
            }
            const size_t c = first + _fieldComponent;
            const TreeComponent& part = _form.components[c];
            ApplyFieldSet(*part.type, part.type->FromComponent(b.components[c]), part.fields, &context);
            ++_fieldComponent;
            ++_fieldsDone;
            ++used;
        }
        if (_fieldNode >= _tree.nodes.size()) _stage = Stage::Wake;
        // Returns even with budget left, so that waking falls into a later call.
        return used;
    }

    // 3. Wake, in a step of its own: each root takes its own active flag (callbacks may destroy
    // what comes later).
    if (_stage == Stage::Wake && used < budget) {
        // Each root is looked up again through its reference just before use, since waking an
        // earlier root may have destroyed it.
        for (int root : _tree.roots)
            if (GameObject* o = b.refs[static_cast<size_t>(root)].Get())
                o->SetActive(_tree.nodes[static_cast<size_t>(root)].active);
        // A second pass, because a root that woke in the first one may have been destroyed by a
        // root after it.
        for (int root : _tree.roots)
            if (GameObject* o = b.refs[static_cast<size_t>(root)].Get()) b.alive.push_back(o);
        _stage = Stage::Done;
        ++used;
    }
    return used;
}

}  // namespace tb::detail
