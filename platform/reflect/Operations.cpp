#include "platform/reflect/Operations.h"

#include <algorithm>

#include "platform/scene/Transform.h"

namespace tb {

std::map<std::type_index, std::map<std::string, Operations::Call, std::less<>>>& Operations::Table() {
    static std::map<std::type_index, std::map<std::string, Call, std::less<>>> table;
    return table;
}

const Operations::Call* Operations::Find(const TypeInfo& type, std::string_view name) {
    for (const TypeInfo* t = &type; t; t = t->Base()) {
        auto it = Table().find(t->CppType());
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
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

bool Operations::Invoke(Component& component, std::string_view name) {
    const TypeInfo* type = TypeRegistry::Instance().TypeOf(component);
    const Call* call = type ? Find(*type, name) : nullptr;
    if (!call) return false;
    (*call)(component);
    return true;
}

void BoundAction::Invoke() const {
    if (Component* c = target.Get(); c && !operation.empty()) Operations::Invoke(*c, operation);
}

void RegisterBoundAction(TypeRegistry& reg) {
    reg.Record<BoundAction>("BoundAction")
        .Field("target", &BoundAction::target)
        .Field("operation", &BoundAction::operation);
}

}  // namespace tb
