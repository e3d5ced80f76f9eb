/*
 * Holds the descriptions of registered enums, records, components and assets, and answers lookups
 * by name or by C++ type. TypeRegistry::Add creates each TypeInfo, which the name map owns and the
 * type map only points to. A type and its base can be registered in either order, because the link
 * between them is made by whichever step comes second. Field lookup, field visits and pointer
 * conversion then follow those links through Base(). CheckComplete lists the bases, enums and
 * records that are referred to but not registered, so it gives a full answer only after all
 * registration is done.
 */
#include "platform/reflect/TypeRegistry.h"

#include <algorithm>

#include "platform/assets/Prefab.h"
#include "platform/scene/Transform.h"

namespace tb {
namespace {

// Names that content files use for their own keys and cannot name a registered type.
constexpr std::string_view RESERVED_NAMES[] = {"Scene", "GameObject"};

bool IsValidTypeName(std::string_view name) {
    // all_of is true for an empty range, so the empty name needs its own test.
    if (name.empty()) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '.';
    });
}

const char* KindName(TypeKind kind) {
    switch (kind) {
        case TypeKind::Enum:
            return "enum";
        case TypeKind::Record:
            return "record";
        case TypeKind::Component:
            return "component";
        case TypeKind::Asset:
            return "asset";
    }
    return "?";
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TypeInfo

void TypeInfo::AddField(std::string_view name, const FieldType& type, std::function<void*(void*)> access) {
    TB_ASSERT(!name.empty(), "field names must not be empty");
    // Compares with this type's own fields only; a field of the same name on a base passes.
    for (const FieldInfo& f : _fields) TB_ASSERT(f.name != name, "field registered twice on one type");
    FieldInfo info;
    info.name = std::string(name);
    info.type = &type;
    // ForEachField and FindField also hand out inherited fields, so each one records the type
    // whose pointer its accessor expects; OwnerOf relies on this.
    info.owner = this;
    info.access = std::move(access);
    _fields.push_back(std::move(info));
}

void TypeInfo::LinkBase() {
    // Gives null when the base is not registered yet; Add fills the link in once the base arrives.
    _baseInfo = TypeRegistry::Instance().Find(_base);
}

const TypeInfo* TypeInfo::Base() const {
    // No conversion to a base means none was declared, which ends every walk up the chain. A base
    // that was declared but never registered asserts below, so its fields do not go missing
    // unnoticed.
    if (!_toBase) return nullptr;
    TB_ASSERT(_baseInfo != nullptr, "the base class given to Base<B>() of '" + _name + "' is not registered");
    return _baseInfo;
}

const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    // Nearest type first: if a type and its base both have a field of this name, the type's own is
    // returned.
    for (const TypeInfo* t = this; t; t = t->Base())
        for (const FieldInfo& f : t->_fields)
            if (f.name == name) return &f;
    return nullptr;
}

void TypeInfo::ForEachField(const std::function<void(const FieldInfo&)>& fn) const {
    // Recursing before the loop puts the fields of the topmost base first and this type's own
    // last.
    if (const TypeInfo* base = Base()) base->ForEachField(fn);
    for (const FieldInfo& f : _fields) fn(f);
}

void* TypeInfo::OwnerOf(const FieldInfo& field, void* self) const {
    const TypeInfo* t = this;
    // Converts one level at a time, since a base part may lie at another address than the whole
    // object. For a field owned by A and an object of C, where C derives from B and B from A, the
    // loop runs twice: C to B, then B to A. A field of the type itself returns self unchanged.
    while (t != field.owner) {
        TB_ASSERT(t->_toBase != nullptr, "field '" + field.name + "' does not belong to '" + _name + "'");
        self = t->_toBase(self);
        t = t->Base();
    }
    return self;
}

const std::string* TypeInfo::EnumName(int64_t value) const {
    // If two names share a value, the first in the list is given.
    for (auto& [name, v] : _enumValues)
        if (v == value) return &name;
    return nullptr;
}

bool TypeInfo::EnumValue(std::string_view name, int64_t& value) const {
    for (auto& [n, v] : _enumValues)
        if (n == name) {
            value = v;
            return true;
        }
    // On an unknown name the caller's value is left untouched.
    return false;
}

std::unique_ptr<Component> TypeInfo::CreateComponent() const {
    // The creator returns an untyped pointer, so the kind check is what makes the cast below
    // valid. Types without a creator give nullptr as well.
    if (_kind != TypeKind::Component || !_create) return nullptr;
    return std::unique_ptr<Component>(static_cast<Component*>(_create()));
}

std::unique_ptr<Asset> TypeInfo::CreateAsset() const {
    if (_kind != TypeKind::Asset || !_create) return nullptr;
    return std::unique_ptr<Asset>(static_cast<Asset*>(_create()));
}

// ---------------------------------------------------------------------------------------------
// TypeRegistry

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

TypeRegistry::TypeRegistry() {
    // Every object has its transform already; content sets it through position/euler/scale, so
    // the type is known (for references such as "Slots/Slot1:Transform") but cannot be added.
    Component<Transform>("Transform");
    // Clearing the creator makes CreateComponent return nullptr for this type, while lookups by
    // name and type still find it.
    _byName.find("Transform")->second->_create = nullptr;
    Asset<Prefab>("Prefab");
}

// Returns the new entry, or nullptr when the same name, kind and C++ type are already registered,
// so callers must handle null.
TypeInfo* TypeRegistry::Add(std::string_view name, TypeKind kind, std::type_index type) {
    TB_ASSERT(IsValidTypeName(name), "type names use letters, digits, '_' and '.' only");
    for (std::string_view reserved : RESERVED_NAMES)
        TB_ASSERT(name != reserved, "this type name is reserved for content files");
    if (auto it = _byName.find(name); it != _byName.end()) {
        const TypeInfo& existing = *it->second;
        TB_ASSERT(existing._cpp == type && existing._kind == kind,
                  "type name '" + std::string(name) + "' is already registered for another type");
        return nullptr;  // same type again: a no-op
    }
    if (auto it = _byType.find(type); it != _byType.end())
        TB_ASSERT(false, "this C++ type is already registered as '" + it->second->_name + "'");
    auto info = std::make_unique<TypeInfo>();
    info->_name = std::string(name);
    info->_kind = kind;
    info->_cpp = type;
    // Taken before the move below, which hands ownership to the name map; the object itself stays
    // where it is, so the pointer remains good.
    TypeInfo* raw = info.get();
    _byName.emplace(raw->_name, std::move(info));
    _byType.emplace(type, raw);
    // Types registered before with this one as their base.
    for (auto& [otherName, other] : _byName)
        if (other->_toBase && !other->_baseInfo && other->_base == type) other->_baseInfo = raw;
    return raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = _byName.find(name);
    return it == _byName.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = _byType.find(type);
    return it == _byType.end() ? nullptr : it->second;
}

std::unique_ptr<Component> TypeRegistry::CreateComponent(std::string_view name) const {
    const TypeInfo* info = Find(name);
    return info ? info->CreateComponent() : nullptr;
}

std::vector<std::string> TypeRegistry::Names(TypeKind kind) const {
    std::vector<std::string> names;
    for (auto& [name, info] : _byName)
        if (info->_kind == kind) names.push_back(name);
    return names;  // the map keeps them sorted
}

bool TypeRegistry::CheckComplete(std::string* problems) const {
    std::string found;
    auto check = [&](const TypeInfo& owner, const FieldInfo& field) {
        const FieldType* t = field.type;
        while (t->kind == FieldKind::List) t = t->element;
        if (t->kind != FieldKind::Enum && t->kind != FieldKind::Record) return;
        const TypeInfo* target = Find(t->target);
        const TypeKind want = t->kind == FieldKind::Enum ? TypeKind::Enum : TypeKind::Record;
        // A target registered under the wrong kind, such as a record where an enum is needed, is
        // reported the same way as a missing one.
        if (!target || target->_kind != want)
            found += owner._name + "." + field.name + ": its " + KindName(want) + " type (" +
                     t->target.name() + ") is not registered\n";
    };
    for (auto& [name, info] : _byName) {
        // A base of void stands for no base at all and is not a problem.
        if (info->_base != typeid(void) && !Find(info->_base))
            found += name + ": its base class (" + info->_base.name() + ") is not registered\n";
        // Own fields are enough here, as a registered base is visited as an entry of its own.
        for (const FieldInfo& f : info->_fields) check(*info, f);
    }
    // The text is replaced, not appended to, and becomes empty when nothing is wrong.
    if (problems) *problems = found;
    return found.empty();
}

}  // namespace tb
