#pragma once
// Public operations of components that content can bind actions to, and the bound action itself.
//   Operations::Add<AdManager2>("StartShaking", &AdManager2::StartShaking);   (at registration)
//   { "target": "Set/Manager:AdManager2", "operation": "StartShaking" }       (a BoundAction in a file)
// Operations are parameterless and found by name on a component's registered type or its
// registered bases. A BoundAction in a template or scene is checked when the file loads: an
// unknown object, component or operation is a load error naming the file and the field. A target
// written without ":Type" takes the object's first component that has the operation.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace tb {

class Operations {
public:
    using Call = std::function<void(Component&)>;

    template <class T>
    static void Add(std::string_view name, void (T::*method)()) {
        static_assert(std::is_base_of_v<Component, T>, "operations belong to components");
        Table()[typeid(T)][std::string(name)] = [method](Component& c) {
            if (auto* t = dynamic_cast<T*>(&c)) (t->*method)();
        };
    }
    // The operation of that name on `type` or its registered bases (nullptr when none).
    static const Call* Find(const TypeInfo& type, std::string_view name);
    // Names of the operations of `type` and its bases, sorted (for messages).
    static std::vector<std::string> Names(const TypeInfo& type);
    // Runs the operation on `component` (by its registered type); false when it has none of that name.
    static bool Invoke(Component& component, std::string_view name);

private:
    static std::map<std::type_index, std::map<std::string, Call, std::less<>>>& Table();
};

// An action bound in content: one operation of one component. Runs nothing once the target is gone.
struct BoundAction {
    Ref<Component> target;
    std::string operation;

    void Invoke() const;
};

// Registers the BoundAction record (once).
void RegisterBoundAction(TypeRegistry& reg);

}  // namespace tb
