/*
 * Keeps a table of named operations per C++ component type and runs them on a component by name. A
 * bound call starts in BoundAction::Invoke, which packs its fields into OperationArguments;
 * Operations::Invoke then asks TypeRegistry for the component's type, and Find walks from that
 * type up its bases. The table is filled by the Add templates, so an operation must have been
 * added before it can be found.
 */
#include "platform/reflect/Operations.h"

#include <algorithm>

#include "platform/scene/Transform.h"

namespace tb {

const char* ToString(OperationArgument argument) {
    switch (argument) {
        case OperationArgument::None:
            return "nothing";
        case OperationArgument::Number:
            return "number";
        case OperationArgument::Text:
            return "text";
        case OperationArgument::Flag:
            return "flag";
        case OperationArgument::Object:
            return "object";
        case OperationArgument::Action:
            return "action";
    }
    return "nothing";
}

std::map<std::type_index, std::map<std::string, Operations::Operation, std::less<>>>& Operations::Table() {
    // Never freed: a worker reading a template at exit may still look operations up.
    static auto* table = new std::map<std::type_index, std::map<std::string, Operation, std::less<>>>();
    return *table;
}

const Operations::Operation* Operations::Find(const TypeInfo& type, std::string_view name) {
    // Starts at the type itself, so an operation on a derived type hides one of the same name on
    // its base.
    for (const TypeInfo* t = &type; t; t = t->Base()) {
        auto it = Table().find(t->CppType());
        // A type with no operations of its own is skipped, not the end of the search: its bases
        // may still have some.
        if (it == Table().end()) continue;
        if (auto op = it->second.find(name); op != it->second.end()) return &op->second;
    }
    return nullptr;
}

std::vector<std::string> Operations::Names(const TypeInfo& type) {
    std::vector<std::string> names;
    for (const TypeInfo* t = &type; t; t = t->Base())
        if (auto it = Table().find(t->CppType()); it != Table().end())
            for (const auto& [name, call] : it->second) names.push_back(name);
    std::sort(names.begin(), names.end());
    // A name found on both a type and its base is listed twice until here; unique only drops
    // neighbours, hence the sort first.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

bool Operations::Invoke(Component& component, std::string_view name, const OperationArguments& arguments) {
    const TypeInfo* type = TypeRegistry::Instance().TypeOf(component);
    const Operation* operation = type ? Find(*type, name) : nullptr;
    // False covers both an unregistered component type and an unknown name.
    if (!operation) return false;
    operation->call(component, arguments);
    return true;
}

void BoundAction::Invoke() const {
    Component* c = target.Get();
    if (!c || operation.empty()) return;
    // The values follow the member order of OperationArguments; the last one, the callback, stays
    // empty unless a nested action is set.
    OperationArguments arguments{number, text, flag, object, {}};
    if (const BoundAction* nested = action.Get()) arguments.action = [call = *nested] { call.Invoke(); };
    Operations::Invoke(*c, operation, arguments);
}

void RegisterBoundAction(TypeRegistry& reg) {
    reg.Record<BoundAction>("BoundAction")
        .Field("target", &BoundAction::target)
        .Field("operation", &BoundAction::operation)
        .Field("number", &BoundAction::number)
        .Field("text", &BoundAction::text)
        .Field("flag", &BoundAction::flag)
        .Field("object", &BoundAction::object)
        .Field("action", &BoundAction::action);
}

}  // namespace tb
