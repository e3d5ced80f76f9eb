/*
 * Names the numbers of the NRBF format, .NET's binary serialization, and the ids and sizes that go
 * with them. The writer casts the enumerators straight to bytes, so their values are part of the
 * format and can't be renumbered.
 */
#pragma once

// Record and type numbers of the wire format, shared by the reader and the writer.

#include <cstdint>

#include "platform/nrbf/Nrbf.h"

namespace tb::nrbf::wire {

enum class RecordType : uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
    MethodReturn = 22,
};

// Says what sort of member a class record declares. The writer uses Primitive, String and
// PrimitiveArray.
enum class BinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

inline constexpr int32_t ROOT_ID = 1;
inline constexpr int32_t HEADER_ID = -1;
inline constexpr int32_t MAJOR_VERSION = 1;
inline constexpr int32_t MINOR_VERSION = 0;
// The library's id must differ from the root object's 1, and strings and arrays count up from 3,
// so the ids never collide.
inline constexpr int32_t LIBRARY_ID = 2;
inline constexpr int32_t FIRST_REFERENCE_ID = 3;
// Lengths and counts travel as signed 32-bit numbers, so this is the largest one that stays
// positive.
inline constexpr int32_t MAX_LENGTH = 0x7fffffff;

// Bytes one value of a modelled primitive type takes on the wire; 0 for the others.
constexpr std::size_t SizeOf(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
            return 1;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
            return 8;
        default:
            return 0;
    }
}

}  // namespace tb::nrbf::wire
