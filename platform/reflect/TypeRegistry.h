#pragma once
// The type registry: names the C++ types that content files may hold and reflects their serialised
// fields, so that data assets, templates and scenes can be read from JSON (and written back).
//   reg.Enum<E>("E", {{"A", E::A}})          enums, written by value name
//   reg.Record<R>("R").Field(...)            plain structs embedded by value
//   reg.Component<C>("C").Base<B>().Field()  components that content files may add to objects
//   reg.Asset<A>("A").Field(...)             data assets (derive tb::Asset) loaded by tb::Resources
// Field value reading and writing lives in platform/reflect/FieldJson.h.
//
// Supported field member types: bool, int, float, double, std::string, registered enums, Vec2/Vec3/
// Vec4, Quat (Euler degrees in files), Color, std::vector of any of these, registered records,
// tb::Box<R> of a registered record (the record or null in files; a list of at most one inside), tb::Ref<C>
// and tb::ObjectRef (something inside the same template or scene file) and T* for a data asset type T (a
// reference by resource path; null allowed).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/core/Assert.h"
#include "platform/math/Math.h"
#include "platform/reflect/Box.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace tb {

class TypeInfo;

enum class TypeKind { Enum, Record, Component, Asset };

enum class FieldKind {
    Bool,
    Int,
    Float,
    Double,
    String,
    Enum,
    Vec2,
    Vec3,
    Vec4,
    Quat,
    Color,
    List,
    Record,
    ComponentRef,
    ObjectRef,
    AssetRef,
};

// How values of one C++ field type are stored; built once per type by FieldTypeOf<M>().
struct FieldType {
    FieldKind kind = FieldKind::Bool;
    // Enum / Record: the type itself. ComponentRef: the component class. AssetRef: the asset class.
    std::type_index target = typeid(void);
    const FieldType* element = nullptr;  // List: the element type
    bool single = false;                 // List: a Box, at most one entry, written as it or null

    // List (std::vector<E>); Resize clears first, so every element starts from its defaults.
    size_t (*size)(const void* list) = nullptr;
    void (*resize)(void* list, size_t n) = nullptr;
    void* (*at)(void* list, size_t i) = nullptr;  // nullptr for std::vector<bool>
    const void* (*atConst)(const void* list, size_t i) = nullptr;
    bool (*getBit)(const void* list, size_t i) = nullptr;  // std::vector<bool> only
    void (*setBit)(void* list, size_t i, bool value) = nullptr;

    // Enum
    int64_t (*getEnum)(const void* field) = nullptr;
    void (*setEnum)(void* field, int64_t value) = nullptr;

    // ComponentRef / ObjectRef
    bool (*accepts)(const Component* c) = nullptr;  // the component is a `target`
    Component* (*getComponent)(const void* field) = nullptr;
    void (*setComponent)(void* field, Component* c) = nullptr;
    GameObject* (*getObject)(const void* field) = nullptr;
    void (*setObject)(void* field, GameObject* o) = nullptr;

    // AssetRef
    bool (*acceptsAsset)(const Asset* a) = nullptr;
    Asset* (*getAsset)(const void* field) = nullptr;
    void (*setAsset)(void* field, Asset* a) = nullptr;  // a must be accepted (or null)
};

struct FieldInfo {
    std::string name;
    const FieldType* type = nullptr;
    const TypeInfo* owner = nullptr;     // the type that declared the field
    std::function<void*(void*)> access;  // owner object -> field
    // Limits that content must keep, checked when a file is read: a whole number's value, a list's
    // number of entries. Counts that size allocations get an upper limit here.
    int64_t minValue = INT64_MIN;
    int64_t maxValue = INT64_MAX;
    size_t minEntries = 0;
    size_t maxEntries = SIZE_MAX;
    // Template references (a tb::Prefab* or a list of them) loaded and checked when first used, not
    // when the file holding the field is read: long lists of levels cost nothing at start-up.
    bool whenUsed = false;
};

class TypeInfo {
public:
    const std::string& Name() const { return _name; }
    TypeKind Kind() const { return _kind; }
    std::type_index CppType() const { return _cpp; }

    // Fields declared by this type (registration order); FindField also looks through the bases.
    const std::vector<FieldInfo>& OwnFields() const { return _fields; }
    const FieldInfo* FindField(std::string_view name) const;
    // Every field, the bases' first.
    void ForEachField(const std::function<void(const FieldInfo&)>& fn) const;
    const TypeInfo* Base() const;  // the registered base, or nullptr
    void* ToBase(void* self) const { return _toBase(self); }
    // Address of the object that declares `field`, starting from an object of this type.
    void* OwnerOf(const FieldInfo& field, void* self) const;

    // Enum values in registration order.
    const std::vector<std::pair<std::string, int64_t>>& EnumValues() const { return _enumValues; }
    const std::string* EnumName(int64_t value) const;
    bool EnumValue(std::string_view name, int64_t& value) const;

    // Component / Asset: a new default-constructed instance (nullptr for abstract types and for
    // types that content cannot create, such as Transform).
    bool CanCreate() const { return _create != nullptr; }
    std::unique_ptr<tb::Component> CreateComponent() const;
    std::unique_ptr<tb::Asset> CreateAsset() const;
    void* FromComponent(tb::Component* c) const { return _fromComponent(c); }
    void* FromAsset(tb::Asset* a) const { return _fromAsset(a); }

private:
    friend class TypeRegistry;
    template <class T>
    friend class TypeBuilder;

    void AddField(std::string_view name, const FieldType& type, std::function<void*(void*)> access);
    void LinkBase();  // finds the registered base, when it is registered already

    std::string _name;
    TypeKind _kind = TypeKind::Record;
    std::type_index _cpp = typeid(void);
    std::vector<FieldInfo> _fields;
    std::type_index _base = typeid(void);
    void* (*_toBase)(void*) = nullptr;    // set when a base is given
    const TypeInfo* _baseInfo = nullptr;  // _base once it is registered (either comes first)
    std::vector<std::pair<std::string, int64_t>> _enumValues;
    void* (*_create)() = nullptr;  // returns a new Component* or Asset* (by kind)
    void* (*_fromComponent)(tb::Component*) = nullptr;
    void* (*_fromAsset)(tb::Asset*) = nullptr;
};

template <class M>
const FieldType& FieldTypeOf();

// Chained field registration for one type; returned by TypeRegistry::Record/Component/Asset.
template <class T>
class TypeBuilder {
public:
    // A serialised field. The member may be declared in a base class of T.
    template <class M, class C>
    TypeBuilder& Field(std::string_view name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the member must belong to the registered type or a base");
        static_assert(!std::is_function_v<M>, "fields are data members, not member functions");
        if (!_info) return *this;  // the type was registered before: nothing to add
        _info->AddField(name, FieldTypeOf<M>(),
                        [member](void* self) -> void* { return &(static_cast<T*>(self)->*member); });
        return *this;
    }
    // Limits of the field registered last: a whole number in [lo, hi]; a list of lo to hi entries.
    TypeBuilder& Range(int64_t lo, int64_t hi) {
        if (!_info) return *this;
        TB_ASSERT(!_info->_fields.empty() && _info->_fields.back().type->kind == FieldKind::Int,
                  "Range follows the Field of a whole number");
        _info->_fields.back().minValue = lo;
        _info->_fields.back().maxValue = hi;
        return *this;
    }
    TypeBuilder& Entries(size_t lo, size_t hi = SIZE_MAX) {
        if (!_info) return *this;
        TB_ASSERT(!_info->_fields.empty() && _info->_fields.back().type->kind == FieldKind::List,
                  "Entries follows the Field of a list");
        _info->_fields.back().minEntries = lo;
        _info->_fields.back().maxEntries = hi;
        return *this;
    }
    // The templates the field registered last refers to are loaded when first used (FieldInfo::whenUsed).
    TypeBuilder& WhenUsed() {
        if (!_info) return *this;
        TB_ASSERT(!_info->_fields.empty(), "WhenUsed follows a Field");
        _info->_fields.back().whenUsed = true;
        return *this;
    }
    // Inherits the registered fields of base class B (B registered before or after, any kind).
    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "B must be a base class of T");
        if (!_info) return *this;
        TB_ASSERT(_info->_base == typeid(void), "a registered type has one registered base");
        _info->_base = typeid(B);
        _info->_toBase = [](void* self) -> void* { return static_cast<B*>(static_cast<T*>(self)); };
        _info->LinkBase();
        return *this;
    }

private:
    friend class TypeRegistry;
    explicit TypeBuilder(TypeInfo* info) : _info(info) {}
    TypeInfo* _info;  // nullptr when registering the same type again
};

class TypeRegistry {
public:
    // The process-wide registry (Transform and Prefab are registered from the start).
    static TypeRegistry& Instance();

    template <class E>
    void Enum(std::string_view name, std::initializer_list<std::pair<std::string_view, E>> values) {
        static_assert(std::is_enum_v<E>);
        TypeInfo* info = Add(name, TypeKind::Enum, typeid(E));
        if (!info) return;
        for (auto& [valueName, value] : values) {
            TB_ASSERT(!valueName.empty(), "enum value names must not be empty");
            int64_t existing;
            TB_ASSERT(!info->EnumValue(valueName, existing), "enum value name registered twice");
            info->_enumValues.emplace_back(std::string(valueName), static_cast<int64_t>(value));
        }
    }

    template <class T>
    TypeBuilder<T> Record(std::string_view name) {
        static_assert(std::is_class_v<T>);
        static_assert(!std::is_base_of_v<tb::Component, T> && !std::is_base_of_v<tb::Asset, T>,
                      "components and assets are registered with Component<T> and Asset<T>");
        return TypeBuilder<T>(Add(name, TypeKind::Record, typeid(T)));
    }

    // A component type; content can add it to objects when it is default-constructible and not abstract.
    template <class T>
    TypeBuilder<T> Component(std::string_view name) {
        static_assert(std::is_base_of_v<tb::Component, T>, "Component<T> needs a tb::Component subclass");
        TypeInfo* info = Add(name, TypeKind::Component, typeid(T));
        if (info) {
            info->_fromComponent = [](tb::Component* c) -> void* { return static_cast<T*>(c); };
            if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
                info->_create = []() -> void* { return static_cast<tb::Component*>(new T()); };
        }
        return TypeBuilder<T>(info);
    }

    // A data asset type, loaded by tb::Resources from files of the form {"type": name, "fields": {...}}.
    template <class T>
    TypeBuilder<T> Asset(std::string_view name) {
        static_assert(std::is_base_of_v<tb::Asset, T>, "Asset<T> needs a tb::Asset subclass");
        TypeInfo* info = Add(name, TypeKind::Asset, typeid(T));
        if (info) {
            info->_fromAsset = [](tb::Asset* a) -> void* { return static_cast<T*>(a); };
            if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
                info->_create = []() -> void* { return static_cast<tb::Asset*>(new T()); };
        }
        return TypeBuilder<T>(info);
    }

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    template <class T>
    const TypeInfo* Find() const {
        return Find(typeid(T));
    }
    template <class T>
    bool IsRegistered() const {
        return Find(typeid(T)) != nullptr;
    }
    // The registered type of an object's dynamic class (nullptr when not registered).
    const TypeInfo* TypeOf(const tb::Component& c) const { return Find(typeid(c)); }
    const TypeInfo* TypeOf(const tb::Asset& a) const { return Find(typeid(a)); }

    // A new component of a registered, creatable component type; nullptr otherwise.
    std::unique_ptr<tb::Component> CreateComponent(std::string_view name) const;

    // Registered names of one kind, sorted (for messages and tools).
    std::vector<std::string> Names(TypeKind kind) const;

    // Checks that every enum and record type named by a registered field, and every registered
    // base, is registered; lists the gaps in `problems`.
    bool CheckComplete(std::string* problems = nullptr) const;

private:
    TypeRegistry();
    TypeInfo* Add(std::string_view name, TypeKind kind, std::type_index type);

    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> _byName;
    std::map<std::type_index, TypeInfo*> _byType;
};

// ---------------------------------------------------------------------------------------------
// Field type descriptions (implementation detail of TypeBuilder::Field)

namespace detail {

template <class>
inline constexpr bool ALWAYS_FALSE = false;

template <class M>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {
    using Element = E;
};

template <class M>
struct IsBox : std::false_type {};
template <class E>
struct IsBox<Box<E>> : std::true_type {
    using Element = E;
};

template <class M>
struct IsRef : std::false_type {};
template <class C>
struct IsRef<Ref<C>> : std::true_type {
    using Target = C;
};

template <class M>
FieldType MakeFieldType() {
    FieldType t;
    t.target = typeid(M);
    if constexpr (std::is_same_v<M, bool>) {
        t.kind = FieldKind::Bool;
    } else if constexpr (std::is_same_v<M, int>) {
        t.kind = FieldKind::Int;
    } else if constexpr (std::is_same_v<M, float>) {
        t.kind = FieldKind::Float;
    } else if constexpr (std::is_same_v<M, double>) {
        t.kind = FieldKind::Double;
    } else if constexpr (std::is_same_v<M, std::string>) {
        t.kind = FieldKind::String;
    } else if constexpr (std::is_same_v<M, Vec2>) {
        t.kind = FieldKind::Vec2;
    } else if constexpr (std::is_same_v<M, Vec3>) {
        t.kind = FieldKind::Vec3;
    } else if constexpr (std::is_same_v<M, Vec4>) {
        t.kind = FieldKind::Vec4;
    } else if constexpr (std::is_same_v<M, Quat>) {
        t.kind = FieldKind::Quat;
    } else if constexpr (std::is_same_v<M, Color>) {
        t.kind = FieldKind::Color;
    } else if constexpr (std::is_enum_v<M>) {
        t.kind = FieldKind::Enum;
        t.getEnum = [](const void* f) { return static_cast<int64_t>(*static_cast<const M*>(f)); };
        t.setEnum = [](void* f, int64_t v) { *static_cast<M*>(f) = static_cast<M>(v); };
    } else if constexpr (IsVector<M>::value) {
        using E = typename IsVector<M>::Element;
        t.kind = FieldKind::List;
        t.element = &FieldTypeOf<E>();
        t.size = [](const void* l) { return static_cast<const M*>(l)->size(); };
        t.resize = [](void* l, size_t n) {
            auto* v = static_cast<M*>(l);
            v->clear();
            v->resize(n);
        };
        if constexpr (std::is_same_v<E, bool>) {
            t.getBit = [](const void* l, size_t i) -> bool { return (*static_cast<const M*>(l))[i]; };
            t.setBit = [](void* l, size_t i, bool b) { (*static_cast<M*>(l))[i] = b; };
        } else {
            t.at = [](void* l, size_t i) -> void* { return &(*static_cast<M*>(l))[i]; };
            t.atConst = [](const void* l, size_t i) -> const void* {
                return &(*static_cast<const M*>(l))[i];
            };
        }
    } else if constexpr (IsBox<M>::value) {
        using E = typename IsBox<M>::Element;
        static_assert(std::is_class_v<E> && !std::is_base_of_v<tb::Component, E>,
                      "a Box holds a registered record");
        t.kind = FieldKind::List;
        t.single = true;
        t.element = &FieldTypeOf<E>();
        t.size = [](const void* b) -> size_t { return static_cast<const M*>(b)->HasValue() ? 1 : 0; };
        t.resize = [](void* b, size_t n) {
            auto* box = static_cast<M*>(b);
            if (n > 0) {
                box->Emplace();
            } else {
                box->Reset();
            }
        };
        t.at = [](void* b, size_t) -> void* { return static_cast<M*>(b)->Get(); };
        t.atConst = [](const void* b, size_t) -> const void* { return static_cast<const M*>(b)->Get(); };
    } else if constexpr (IsRef<M>::value) {
        using C = typename IsRef<M>::Target;
        static_assert(std::is_base_of_v<tb::Component, C>, "Ref<C> fields need a component class C");
        t.kind = FieldKind::ComponentRef;
        t.target = typeid(C);
        t.accepts = [](const tb::Component* c) { return dynamic_cast<const C*>(c) != nullptr; };
        t.getComponent = [](const void* f) -> tb::Component* { return static_cast<const M*>(f)->Get(); };
        t.setComponent = [](void* f, tb::Component* c) { *static_cast<M*>(f) = M(dynamic_cast<C*>(c)); };
    } else if constexpr (std::is_same_v<M, ObjectRef>) {
        t.kind = FieldKind::ObjectRef;
        t.getObject = [](const void* f) -> GameObject* { return static_cast<const ObjectRef*>(f)->Get(); };
        t.setObject = [](void* f, GameObject* o) { *static_cast<ObjectRef*>(f) = ObjectRef(o); };
    } else if constexpr (std::is_pointer_v<M>) {
        using A = std::remove_cv_t<std::remove_pointer_t<M>>;
        static_assert(
            std::is_base_of_v<tb::Asset, A>,
            "pointer fields must point to a data asset type; keep scene things in Ref<C> or ObjectRef");
        t.kind = FieldKind::AssetRef;
        t.target = typeid(A);
        t.acceptsAsset = [](const tb::Asset* a) { return dynamic_cast<const A*>(a) != nullptr; };
        t.getAsset = [](const void* f) -> tb::Asset* { return *static_cast<A* const*>(f); };
        t.setAsset = [](void* f, tb::Asset* a) { *static_cast<A**>(f) = dynamic_cast<A*>(a); };
    } else if constexpr (std::is_class_v<M>) {
        static_assert(!std::is_base_of_v<tb::Component, M> && !std::is_base_of_v<tb::Asset, M>,
                      "components and assets are not fields; use Ref<C> or an asset pointer");
        t.kind = FieldKind::Record;
    } else {
        static_assert(ALWAYS_FALSE<M>,
                      "unsupported field type (use int, float, double, bool, std::string, ...)");
    }
    return t;
}

}  // namespace detail

template <class M>
const FieldType& FieldTypeOf() {
    static const FieldType type = detail::MakeFieldType<M>();
    return type;
}

}  // namespace tb
