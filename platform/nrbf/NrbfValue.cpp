/*
 * Ties the variants that hold values to the type tags of the wire format, and turns tags and
 * errors into readable text. The index of a variant's active alternative is looked up in one
 * shared table, for single values and arrays alike. The member overload of TypeOf builds on that
 * lookup, and ShapeOf collects the results into a description of a class without its values.
 * Nothing here keeps state, so calls may come in any order.
 */
#include <array>

#include "platform/nrbf/Nrbf.h"

namespace tb::nrbf {

namespace {

// Wire type of each alternative of Primitive (and of PrimitiveArray's elements), by index.
constexpr std::array<PrimitiveType, std::variant_size_v<Primitive>> TYPE_BY_INDEX = {
    PrimitiveType::Boolean, PrimitiveType::Byte,   PrimitiveType::SByte,  PrimitiveType::Int16,
    PrimitiveType::UInt16,  PrimitiveType::Int32,  PrimitiveType::UInt32, PrimitiveType::Int64,
    PrimitiveType::UInt64,  PrimitiveType::Single, PrimitiveType::Double,
};
// Both variants are looked up in the table above, so their alternatives must also stand in the
// same order, which this count check can't tell. Index 5 has to mean Int32 in each of them.
static_assert(std::variant_size_v<Primitive> == std::variant_size_v<PrimitiveArray>);

}  // namespace

PrimitiveType TypeOf(const Primitive& value) {
    return TYPE_BY_INDEX[value.index()];
}

// The type follows from which alternative is held, not from the elements, so an empty array still
// has an element type.
PrimitiveType ElementTypeOf(const PrimitiveArray& value) {
    return TYPE_BY_INDEX[value.index()];
}

MemberType TypeOf(const MemberValue& value) {
    struct Visitor {
        MemberType operator()(const Primitive& v) const { return {MemberKind::Primitive, TypeOf(v)}; }
        MemberType operator()(const std::string&) const { return StringMemberType(); }
        // A null string has the same type as a present one, so a member's type doesn't change when
        // its value goes missing.
        MemberType operator()(const NullString&) const { return StringMemberType(); }
        MemberType operator()(const PrimitiveArray& v) const {
            return {MemberKind::PrimitiveArray, ElementTypeOf(v)};
        }
        // A null array has no alternative to read the type from, so it carries its element type
        // itself.
        MemberType operator()(const NullArray& v) const {
            return {MemberKind::PrimitiveArray, v.elementType};
        }
    };
    return std::visit(Visitor{}, value);
}

// The lookup table doubles as the list of modelled types. Char, Decimal, TimeSpan, DateTime, Null
// and String have names below but no entry there, so they give false.
bool IsModelled(PrimitiveType type) {
    for (PrimitiveType modelled : TYPE_BY_INDEX) {
        if (modelled == type) return true;
    }
    return false;
}

std::string Name(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
            return "Boolean";
        case PrimitiveType::Byte:
            return "Byte";
        case PrimitiveType::Char:
            return "Char";
        case PrimitiveType::Decimal:
            return "Decimal";
        case PrimitiveType::Double:
            return "Double";
        case PrimitiveType::Int16:
            return "Int16";
        case PrimitiveType::Int32:
            return "Int32";
        case PrimitiveType::Int64:
            return "Int64";
        case PrimitiveType::SByte:
            return "SByte";
        case PrimitiveType::Single:
            return "Single";
        case PrimitiveType::TimeSpan:
            return "TimeSpan";
        case PrimitiveType::DateTime:
            return "DateTime";
        case PrimitiveType::UInt16:
            return "UInt16";
        case PrimitiveType::UInt32:
            return "UInt32";
        case PrimitiveType::UInt64:
            return "UInt64";
        case PrimitiveType::Null:
            return "Null";
        case PrimitiveType::String:
            return "String";
    }
    // A number cast to the enum without matching an enumerator ends here, so 200 reads "type 200"
    // in a message.
    return "type " + std::to_string(static_cast<unsigned>(type));
}

std::string Name(const MemberType& type) {
    switch (type.kind) {
        case MemberKind::Primitive:
            return Name(type.primitive);
        case MemberKind::String:
            return "String";
        case MemberKind::PrimitiveArray:
            return Name(type.primitive) + "[]";
    }
    return "?";
}

bool Member::IsNull() const {
    return std::holds_alternative<NullString>(value) || std::holds_alternative<NullArray>(value);
}

Member MakeString(std::string name, std::optional<std::string> value) {
    // Only an absent optional becomes null; a present but empty string stays a string.
    if (!value) return {std::move(name), NullString{}};
    return {std::move(name), std::move(*value)};
}

// Scans in member order, so the first of two equal names wins. The result points into members and
// is good only until that vector changes; null means no such name.
const Member* ClassValue::Find(std::string_view name) const {
    for (const Member& member : members) {
        if (member.name == name) return &member;
    }
    return nullptr;
}

// Copies the names and keeps the member order, so the shape stays usable after the value is gone.
ClassShape ShapeOf(const ClassValue& value) {
    ClassShape shape{value.className, {}};
    shape.members.reserve(value.members.size());
    for (const Member& member : value.members) shape.members.push_back({member.name, member.Type()});
    return shape;
}

std::string_view Name(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::Truncated:
            return "Truncated";
        case ErrorKind::Malformed:
            return "Malformed";
        case ErrorKind::Unsupported:
            return "Unsupported";
        case ErrorKind::Mismatch:
            return "Mismatch";
    }
    return "?";
}

std::string Error::Describe() const {
    return "offset " + std::to_string(offset) + ": " + std::string(Name(kind)) + ": " + reason;
}

}  // namespace tb::nrbf
