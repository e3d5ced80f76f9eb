#pragma once
// Public operations of components that content can bind actions to, and the bound action itself.
//   Operations::Add<AdManager2>("StartShaking", &AdManager2::StartShaking);   (at registration)
//   { "target": "Set/Manager:AdManager2", "operation": "StartShaking" }       (a BoundAction in a file)
// An operation takes nothing or one argument: a number (float or int), a string, a bool, an object or
// an action (a parameterless callback). The bound action gives it in the field of its kind, and only
// there; an action is itself a bound action, checked the same way:
//   { "target": "Hud/Level:TextBase", "operation": "SetText", "text": "Level 3" }
//   { "target": "Loading:SliderCustom", "operation": "SetFillAmount", "number": 0.5 }
//   { "target": "Hud/Menu", "operation": "SetActive", "flag": false }
//   { "target": "Play:BaseButton", "operation": "OnButtonPressed", "object": "Play" }
//   { "target": "Queue:EventQueueManager", "operation": "AddEvent",
//     "action": { "target": "Hud/Level:TextBase", "operation": "SetText", "text": "Go" } }
// Operations are found by name on a component's registered type or its registered bases. A
// BoundAction in a template or scene is checked when the file loads: an unknown object, component
// or operation, or an argument missing, of another kind or given to an operation that takes none, is
// a load error naming the file and the field. A target written without ":Type" takes the object's
// first component that has the operation.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/reflect/Box.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace tb {

class GameObject;

// What an operation takes; the name is that of the BoundAction field that carries it.
enum class OperationArgument { None, Number, Text, Flag, Object, Action };
// "nothing", "number", "text", "flag", "object", "action"
const char* ToString(OperationArgument argument);

// The argument values of one bound call (each operation reads the one of its kind).
struct OperationArguments {
    float number = 0;
    std::string text;
    bool flag = false;
    ObjectRef object;
    std::function<void()> action;
};

class Operations {
public:
    struct Operation {
        OperationArgument argument = OperationArgument::None;
        std::function<void(Component&, const OperationArguments&)> call;
    };

    template <class T>
    static void Add(std::string_view name, void (T::*method)()) {
        Put<T>(name, OperationArgument::None, [method](T& t, const OperationArguments&) { (t.*method)(); });
    }
    template <class T>
    static void Add(std::string_view name, void (T::*method)(float)) {
        Put<T>(name, OperationArgument::Number,
               [method](T& t, const OperationArguments& a) { (t.*method)(a.number); });
    }
    template <class T>
    static void Add(std::string_view name, void (T::*method)(int)) {
        Put<T>(name, OperationArgument::Number, [method](T& t, const OperationArguments& a) {
            (t.*method)(static_cast<int>(a.number < 0 ? a.number - 0.5f : a.number + 0.5f));
        });
    }
    template <class T>
    static void Add(std::string_view name, void (T::*method)(const std::string&)) {
        Put<T>(name, OperationArgument::Text,
               [method](T& t, const OperationArguments& a) { (t.*method)(a.text); });
    }
    template <class T>
    static void Add(std::string_view name, void (T::*method)(bool)) {
        Put<T>(name, OperationArgument::Flag,
               [method](T& t, const OperationArguments& a) { (t.*method)(a.flag); });
    }
    template <class T>
    static void Add(std::string_view name, void (T::*method)(ObjectRef)) {
        Put<T>(name, OperationArgument::Object,
               [method](T& t, const OperationArguments& a) { (t.*method)(a.object); });
    }
    template <class T>
    static void Add(std::string_view name, void (T::*method)(std::function<void()>)) {
        Put<T>(name, OperationArgument::Action,
               [method](T& t, const OperationArguments& a) { (t.*method)(a.action); });
    }
    // An operation written as a function of the component and the argument of its kind.
    template <class T>
    static void Add(std::string_view name, OperationArgument argument,
                    std::function<void(T&, const OperationArguments&)> call) {
        Put<T>(name, argument, std::move(call));
    }

    // The operation of that name on `type` or its registered bases (nullptr when none).
    static const Operation* Find(const TypeInfo& type, std::string_view name);
    // Names of the operations of `type` and its bases, sorted (for messages).
    static std::vector<std::string> Names(const TypeInfo& type);
    // Runs the operation on `component` (by its registered type) with `arguments`; false when it has
    // none of that name.
    static bool Invoke(Component& component, std::string_view name, const OperationArguments& arguments = {});

private:
    template <class T>
    static void Put(std::string_view name, OperationArgument argument,
                    std::function<void(T&, const OperationArguments&)> call) {
        static_assert(std::is_base_of_v<Component, T>, "operations belong to components");
        Table()[typeid(T)][std::string(name)] = {
            argument, [call = std::move(call)](Component& c, const OperationArguments& a) {
                if (auto* t = dynamic_cast<T*>(&c)) call(*t, a);
            }};
    }
    static std::map<std::type_index, std::map<std::string, Operation, std::less<>>>& Table();
};

// An action bound in content: one operation of one component, with the argument it takes. Runs
// nothing once the target is gone.
struct BoundAction {
    Ref<Component> target;
    std::string operation;
    // The argument, in the field of the kind the operation takes (the others stay as they are).
    float number = 0;
    std::string text;
    bool flag = false;
    ObjectRef object;
    // An action argument: the bound action itself, run when the operation calls it (a copy, so it
    // lives as long as the operation keeps it; it runs nothing once its own target is gone).
    Box<BoundAction> action;

    void Invoke() const;
};

// Registers the BoundAction record (once).
void RegisterBoundAction(TypeRegistry& reg);

}  // namespace tb
