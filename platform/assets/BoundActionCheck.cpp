/*
 * Checks the bound actions in an object tree: each needs a target, an operation that the target's
 * type has, and the argument that operation takes. CheckSet and CheckValue descend through fields,
 * lists and records until they meet a BoundAction, which CheckAction and CheckArgument judge,
 * calling back for an action given as an argument. The first failure fills the caller's error, and
 * false travels back up to end the walk. The tree is also changed: a target written without a type
 * gets its component index here.
 */
#include "platform/assets/BoundActionCheck.h"

#include <algorithm>

#include "platform/assets/ObjectTree.h"
#include "platform/reflect/Operations.h"
#include "platform/scene/Transform.h"

namespace tb {

namespace detail {
namespace {

std::string Join(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? "none" : out;
}

struct ActionChecker {
    ObjectTree& tree;
    const std::string& file;
    ContentError& error;

    const TypeInfo* TypeAt(int node, int component) const {
        if (component < 0) return TypeRegistry::Instance().Find<Transform>();
        return tree.nodes[static_cast<size_t>(node)].components[static_cast<size_t>(component)].type;
    }

    // Returns false so that a check can record its error and leave in one statement.
    bool Fail(const std::string& path, std::string message) {
        error = ContentError{file, path, std::move(message), ""};
        return false;
    }

    static std::string WithArticle(const std::string& kind) {
        return (kind == "action" ? "an " : "a ") + kind;
    }

    // The argument fields written beside the operation must be exactly the one it takes. An action
    // argument is a bound action of its own, checked in its turn.
    bool CheckArgument(std::vector<FieldEntry>& fields, const Operations::Operation& op,
                       const std::string& typeName, const std::string& name, const std::string& where) {
        // The argument kind's name doubles as the name of the field that must hold it, so the two
        // spellings have to agree.
        const std::string wanted = ToString(op.argument);
        bool hasWanted = false;
        for (FieldEntry& e : fields) {
            const std::string& field = e.field->name;
            // Fields that carry no argument, such as "target" and "operation", are passed over.
            if (field != "number" && field != "text" && field != "flag" && field != "object" &&
                field != "action")
                continue;
            // A null action counts as not given, so an operation that takes an action still fails
            // at the end for want of one.
            if (field == "action" && e.value.items.empty()) continue;  // "action": null gives none
            if (op.argument == OperationArgument::None)
                return Fail(where + "." + field, typeName + "." + name + " takes no argument");
            // An operation that takes a number but has "text" beside it is refused here, even if
            // "number" is given too.
            if (field != wanted)
                return Fail(where + "." + field, typeName + "." + name + " takes " + WithArticle(wanted) +
                                                     " (field \"" + wanted + "\"), not " +
                                                     WithArticle(field));
            hasWanted = true;
            if (field == "action") {
                // front() relies on the empty case having been skipped above.
                std::vector<FieldEntry>& nested = e.value.items.front().fields;
                const bool empty = std::none_of(nested.begin(), nested.end(), [](const FieldEntry& n) {
                    return n.field->name == "target" || n.field->name == "operation";
                });
                // CheckAction accepts an action with neither target nor name, which is fine for an
                // unused field but not for a required argument, so it is caught first.
                if (empty)
                    return Fail(where + ".action",
                                typeName + "." + name +
                                    " takes an action: give it a \"target\" and an \"operation\"");
                if (!CheckAction(nested, where + ".action")) return false;
            }
        }
        if (op.argument != OperationArgument::None && !hasWanted)
            return Fail(where + "." + wanted, typeName + "." + name + " takes " + WithArticle(wanted) +
                                                  ": give it in the field \"" + wanted + "\"");
        return true;
    }

    // One BoundAction's fields, as read from the file.
    bool CheckAction(std::vector<FieldEntry>& fields, const std::string& where) {
        FieldValue* target = nullptr;
        FieldValue* operation = nullptr;
        for (FieldEntry& e : fields) {
            if (e.field->name == "target") target = &e.value;
            if (e.field->name == "operation") operation = &e.value;
        }
        const std::string name = operation ? operation->text : std::string();
        const bool hasTarget = target && target->node >= 0;
        if (name.empty() && !hasTarget) return true;  // an empty action
        // Errors point to the place recorded for the target if there is one, otherwise to the path
        // built during the walk.
        const std::string targetSite = target && !target->site.empty() ? target->site : where + ".target";
        std::string site = targetSite;
        // ".target" is 7 characters long, so "onClick.target" becomes "onClick.operation"; a site
        // with another ending is kept as it is.
        if (site.size() >= 7 && site.compare(site.size() - 7, 7, ".target") == 0)
            site.replace(site.size() - 7, 7, ".operation");
        if (!hasTarget)
            return Fail(targetSite, "an action needs a target (\"path:Type\") for \"" + name + "\"");
        if (name.empty()) return Fail(site, "an action needs an operation name");
        const int node = target->node;
        if (target->component < 0) {
            // Written without ":Type": the first component of the object that has the operation.
            const auto& components = tree.nodes[static_cast<size_t>(node)].components;
            for (size_t c = 0; c < components.size(); ++c)
                if (const Operations::Operation* op = Operations::Find(*components[c].type, name)) {
                    // Stores the choice in the tree. If components 1 and 2 both have the
                    // operation, 1 is taken, and a wrong argument for it is an error rather than a
                    // reason to try 2.
                    target->component = static_cast<int>(c);
                    return CheckArgument(fields, *op, components[c].type->Name(), name, where);
                }
            // Gathers the operations of all the object's components, so the message can show what
            // could have been written.
            std::vector<std::string> all;
            for (const auto& c : components)
                for (const std::string& n : Operations::Names(*c.type))
                    all.push_back(c.type->Name() + "." + n);
            return Fail(site, "no component of \"" + tree.nodes[static_cast<size_t>(node)].name +
                                  "\" has an operation \"" + name + "\" (it has: " + Join(all) + ")");
        }
        const TypeInfo* type = TypeAt(node, target->component);
        const Operations::Operation* op = Operations::Find(*type, name);
        if (!op)
            return Fail(site, type->Name() + " has no operation \"" + name +
                                  "\" (it has: " + Join(Operations::Names(*type)) + ")");
        return CheckArgument(fields, *op, type->Name(), name, where);
    }

    bool CheckValue(const FieldType& type, FieldValue& value, const std::string& where) {
        // A `single` list keeps the plain path, as in "onClick"; others add the index, as in
        // "onClick[0]".
        if (type.kind == FieldKind::List) {
            for (size_t i = 0; i < value.items.size(); ++i)
                if (!CheckValue(*type.element, value.items[i],
                                type.single ? where : where + "[" + std::to_string(i) + "]"))
                    return false;
            return true;
        }
        if (type.kind != FieldKind::Record) return true;
        // Tested before the general record case, which would walk the action's fields one by one
        // without judging them together.
        if (type.target == typeid(BoundAction)) return CheckAction(value.fields, where);
        return CheckSet(value.fields, where);
    }

    bool CheckSet(std::vector<FieldEntry>& set, const std::string& where) {
        for (FieldEntry& e : set)
            if (!CheckValue(*e.field->type, e.value, where + "." + e.field->name)) return false;
        return true;
    }
};

}  // namespace

bool CheckBoundActions(ObjectTree& tree, const std::string& file, ContentError& error) {
    ActionChecker checker{tree, file, error};
    for (size_t n = 0; n < tree.nodes.size(); ++n)
        for (size_t c = 0; c < tree.nodes[n].components.size(); ++c) {
            TreeComponent& part = tree.nodes[n].components[c];
            // Paths start at the object and component, for example "Play:Button.fields", and grow
            // with each field entered.
            if (!checker.CheckSet(part.fields, tree.nodes[n].name + ":" + part.type->Name() + ".fields"))
                return false;
        }
    return true;
}

}  // namespace detail

}  // namespace tb
