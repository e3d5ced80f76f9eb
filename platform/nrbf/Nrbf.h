#pragma once

// MS-NRBF (the .NET binary serialization format) for one class object whose members are primitives,
// strings and single-dimensional primitive arrays.
//
// Write lays the object out exactly as the .NET BinaryFormatter does: serialization header (root id 1,
// header id -1, version 1.0), library record id 2, a class record with member types for object 1, the
// member values inline (primitives raw, strings as string records, arrays as member references with ids
// 3, 4, ... in member order, absent arrays and strings as null records), then the array records in
// member order and the message end record.
//
// Read accepts that layout and the variations a .NET writer may produce for such an object (extra
// library records, strings by reference, single-entry null runs, a class record without member types
// when the caller names the class shape, a further serialized stream after the message end), and
// rejects everything else with an Error naming the byte offset and the reason; a well-formed stream
// whose object is not a class object (a lone string or array) is a Mismatch. It never throws, and
// every count it reads is checked against the bytes that remain before anything is allocated for it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace tb::nrbf {

// Primitive types, numbered as on the wire.
enum class PrimitiveType : uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

// A primitive value. The alternative held decides the wire type (float is Single, uint8_t is Byte...).
// Char, Decimal, TimeSpan and DateTime are not modelled.
using Primitive = std::variant<bool, uint8_t, int8_t, int16_t, uint16_t, int32_t, uint32_t, int64_t, uint64_t,
                               float, double>;

// A single-dimensional array of primitives; alternatives in the same order as Primitive.
using PrimitiveArray =
    std::variant<std::vector<bool>, std::vector<uint8_t>, std::vector<int8_t>, std::vector<int16_t>,
                 std::vector<uint16_t>, std::vector<int32_t>, std::vector<uint32_t>, std::vector<int64_t>,
                 std::vector<uint64_t>, std::vector<float>, std::vector<double>>;

// An absent array member; keeps the element type so the member's declared type can still be written.
struct NullArray {
    PrimitiveType elementType = PrimitiveType::Int32;
    bool operator==(const NullArray&) const = default;
};

// An absent string member.
struct NullString {
    bool operator==(const NullString&) const = default;
};

using MemberValue = std::variant<Primitive, std::string, NullString, PrimitiveArray, NullArray>;

enum class MemberKind : uint8_t { Primitive, String, PrimitiveArray };

// The declared type of a member: a primitive, a string, or an array of a primitive.
struct MemberType {
    MemberKind kind = MemberKind::Primitive;
    PrimitiveType primitive = PrimitiveType::Int32;  // value or element type; String for strings
    bool operator==(const MemberType&) const = default;
};

template <class T>
constexpr PrimitiveType PrimitiveTypeOf() {
    if constexpr (std::is_same_v<T, bool>)
        return PrimitiveType::Boolean;
    else if constexpr (std::is_same_v<T, uint8_t>)
        return PrimitiveType::Byte;
    else if constexpr (std::is_same_v<T, int8_t>)
        return PrimitiveType::SByte;
    else if constexpr (std::is_same_v<T, int16_t>)
        return PrimitiveType::Int16;
    else if constexpr (std::is_same_v<T, uint16_t>)
        return PrimitiveType::UInt16;
    else if constexpr (std::is_same_v<T, int32_t>)
        return PrimitiveType::Int32;
    else if constexpr (std::is_same_v<T, uint32_t>)
        return PrimitiveType::UInt32;
    else if constexpr (std::is_same_v<T, int64_t>)
        return PrimitiveType::Int64;
    else if constexpr (std::is_same_v<T, uint64_t>)
        return PrimitiveType::UInt64;
    else if constexpr (std::is_same_v<T, float>)
        return PrimitiveType::Single;
    else if constexpr (std::is_same_v<T, double>)
        return PrimitiveType::Double;
    else
        static_assert(sizeof(T) == 0, "not a modelled primitive type");
}

constexpr MemberType StringMemberType() {
    return {MemberKind::String, PrimitiveType::String};
}
template <class T>
constexpr MemberType PrimitiveMemberType() {
    return {MemberKind::Primitive, PrimitiveTypeOf<T>()};
}
template <class T>
constexpr MemberType ArrayMemberType() {
    return {MemberKind::PrimitiveArray, PrimitiveTypeOf<T>()};
}

PrimitiveType TypeOf(const Primitive& value);
PrimitiveType ElementTypeOf(const PrimitiveArray& value);
MemberType TypeOf(const MemberValue& value);
// True for the primitive types this codec reads and writes (the alternatives of Primitive).
bool IsModelled(PrimitiveType type);
// "Int32", "Single"..., or "type 4" for a number with no name.
std::string Name(PrimitiveType type);
// "Int32", "String", "Single[]".
std::string Name(const MemberType& type);

struct Member {
    std::string name;
    MemberValue value;

    MemberType Type() const { return TypeOf(value); }
    bool IsNull() const;
    // The value if the member holds a primitive of exactly type T, else nullptr.
    template <class T>
    const T* PrimitiveIf() const {
        const auto* primitive = std::get_if<Primitive>(&value);
        return primitive ? std::get_if<T>(primitive) : nullptr;
    }
    // The elements if the member holds a non-null array of exactly element type T, else nullptr.
    template <class T>
    const std::vector<T>* ArrayIf() const {
        const auto* array = std::get_if<PrimitiveArray>(&value);
        return array ? std::get_if<std::vector<T>>(array) : nullptr;
    }
    const std::string* StringIf() const { return std::get_if<std::string>(&value); }

    bool operator==(const Member&) const = default;
};

template <class T>
Member MakePrimitive(std::string name, T value) {
    return {std::move(name), Primitive{std::in_place_type<T>, value}};
}
template <class T>
Member MakeArray(std::string name, std::optional<std::vector<T>> values) {
    if (!values) return {std::move(name), NullArray{PrimitiveTypeOf<T>()}};
    return {std::move(name), PrimitiveArray{std::in_place_type<std::vector<T>>, std::move(*values)}};
}
Member MakeString(std::string name, std::optional<std::string> value);

// One serialized class object.
struct ClassValue {
    std::string className;    // full name, "Namespace.Class"
    std::string libraryName;  // the library (assembly) the class lives in
    std::vector<Member> members;

    // The first member with that name, or nullptr.
    const Member* Find(std::string_view name) const;
    bool operator==(const ClassValue&) const = default;
};

// The shape a reader expects: the class name and every member with its type. Member order in the
// stream may differ (.NET matches members by name); missing, extra or retyped members do not fit.
struct MemberShape {
    std::string name;
    MemberType type;
};
struct ClassShape {
    std::string className;
    std::vector<MemberShape> members;
};
// The shape of an existing value (class name, member names and types in order).
ClassShape ShapeOf(const ClassValue& value);

enum class ErrorKind : uint8_t {
    Truncated,    // the input ends, or a count or length needs more bytes than remain
    Malformed,    // a record or field that is invalid here
    Unsupported,  // valid in the format but outside what this codec models
    Mismatch,     // well formed, but not the class shape the caller expected
};
std::string_view Name(ErrorKind kind);

struct Error {
    std::size_t offset = 0;  // byte offset of the offending field
    ErrorKind kind = ErrorKind::Malformed;
    std::string reason;

    // "offset 12: Truncated: ..." for logs.
    std::string Describe() const;
};

struct Result {
    std::optional<ClassValue> value;  // set on success
    Error error;                      // meaningful only when value is empty

    bool Ok() const { return value.has_value(); }
};

// The stream bytes for one object. A value the format cannot hold (a name, string or array longer than
// 2^31 - 1 entries) gives an empty buffer, which no reader accepts.
std::vector<uint8_t> Write(const ClassValue& value);

// Reads one class object. The stream must end right after its message end record, or go on with
// another serialized stream (left unread).
Result Read(std::span<const uint8_t> bytes);
// As above, and the object must have the expected class name and members (ErrorKind::Mismatch if not).
Result Read(std::span<const uint8_t> bytes, const ClassShape& expected);

}  // namespace tb::nrbf
