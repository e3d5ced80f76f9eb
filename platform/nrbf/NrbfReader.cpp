/*
 * Decodes one class object from a .NET binary serialization stream (NRBF) into a ClassValue, or
 * returns an Error with a byte offset, a kind and a reason. A fresh Parser is made for each call
 * and walks the bytes once: header, class record, member values, then the records that the members
 * refer to. The class record fills a list of slots, and the member values are read by following
 * that list in order. A string or array member may point to an object that comes later, so such
 * references wait in a shared table until the object is read, and any still waiting at the message
 * end are an error. When the caller gives an expected shape, member names and types must match it,
 * and it also supplies the types if the stream leaves them out.
 */
#include <algorithm>
#include <bit>
#include <map>
#include <set>

#include "platform/nrbf/Nrbf.h"
#include "platform/nrbf/NrbfWire.h"

namespace tb::nrbf {

namespace {

using wire::BinaryType;
using wire::RecordType;

// Shared references may repeat a string or array in several members; the decoded payload is capped at
// this many times the input size so a small stream cannot expand into a huge value.
constexpr std::size_t MAX_EXPANSION = 4;

// Takes the raw byte, not the enum, because error messages must also name values that match no
// record type; those drop out of the switch and are printed as a number.
std::string RecordName(uint8_t type) {
    switch (static_cast<RecordType>(type)) {
        case RecordType::SerializedStreamHeader:
            return "SerializedStreamHeader";
        case RecordType::ClassWithId:
            return "ClassWithId";
        case RecordType::SystemClassWithMembers:
            return "SystemClassWithMembers";
        case RecordType::ClassWithMembers:
            return "ClassWithMembers";
        case RecordType::SystemClassWithMembersAndTypes:
            return "SystemClassWithMembersAndTypes";
        case RecordType::ClassWithMembersAndTypes:
            return "ClassWithMembersAndTypes";
        case RecordType::BinaryObjectString:
            return "BinaryObjectString";
        case RecordType::BinaryArray:
            return "BinaryArray";
        case RecordType::MemberPrimitiveTyped:
            return "MemberPrimitiveTyped";
        case RecordType::MemberReference:
            return "MemberReference";
        case RecordType::ObjectNull:
            return "ObjectNull";
        case RecordType::MessageEnd:
            return "MessageEnd";
        case RecordType::BinaryLibrary:
            return "BinaryLibrary";
        case RecordType::ObjectNullMultiple256:
            return "ObjectNullMultiple256";
        case RecordType::ObjectNullMultiple:
            return "ObjectNullMultiple";
        case RecordType::ArraySinglePrimitive:
            return "ArraySinglePrimitive";
        case RecordType::ArraySingleObject:
            return "ArraySingleObject";
        case RecordType::ArraySingleString:
            return "ArraySingleString";
        case RecordType::MethodCall:
            return "MethodCall";
        case RecordType::MethodReturn:
            return "MethodReturn";
    }
    return "unknown record type " + std::to_string(type);
}

std::string BinaryTypeName(BinaryType type) {
    switch (type) {
        case BinaryType::Primitive:
            return "Primitive";
        case BinaryType::String:
            return "String";
        case BinaryType::Object:
            return "Object";
        case BinaryType::SystemClass:
            return "SystemClass";
        case BinaryType::Class:
            return "Class";
        case BinaryType::ObjectArray:
            return "ObjectArray";
        case BinaryType::StringArray:
            return "StringArray";
        case BinaryType::PrimitiveArray:
            return "PrimitiveArray";
    }
    return "binary type " + std::to_string(static_cast<unsigned>(type));
}

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// Calls f(T{}) with the C++ type of a modelled primitive type; false for the others.
template <class F>
bool WithType(PrimitiveType type, F&& f) {
    // The argument given to f carries only a type: callers take decltype of it and ignore the
    // value. For Int16, f gets int16_t{} and can build an int16_t or a std::vector<int16_t> from
    // it.
    switch (type) {
        case PrimitiveType::Boolean:
            f(bool{});
            return true;
        case PrimitiveType::Byte:
            f(uint8_t{});
            return true;
        case PrimitiveType::SByte:
            f(int8_t{});
            return true;
        case PrimitiveType::Int16:
            f(int16_t{});
            return true;
        case PrimitiveType::UInt16:
            f(uint16_t{});
            return true;
        case PrimitiveType::Int32:
            f(int32_t{});
            return true;
        case PrimitiveType::UInt32:
            f(uint32_t{});
            return true;
        case PrimitiveType::Int64:
            f(int64_t{});
            return true;
        case PrimitiveType::UInt64:
            f(uint64_t{});
            return true;
        case PrimitiveType::Single:
            f(float{});
            return true;
        case PrimitiveType::Double:
            f(double{});
            return true;
        default:
            // f has not been called here, so callers must test the result and report the type as
            // unsupported themselves.
            return false;
    }
}

// Gives a null that still tells its type: a null array keeps its element type, so a null Int32
// array differs from a null Byte array. Meant for string and array members; a primitive member has
// no null.
MemberValue NullOf(const MemberType& type) {
    if (type.kind == MemberKind::String) return NullString{};
    return NullArray{type.primitive};
}

// One member as declared in the class record.
struct Slot {
    std::string name;
    // Position of the name's length prefix, blamed for duplicate and unexpected members.
    std::size_t nameOffset = 0;
    MemberType type;
    // Position to blame when the type is wrong. It is the primitive type byte for primitives and
    // arrays, the binary type byte for strings, and the name's position when the record carries no
    // types.
    std::size_t typeOffset = 0;
};

// A member reference whose target has not been read yet.
struct Pending {
    // Index into both _slots and _value.members, which run in parallel.
    std::size_t member = 0;
    // Position of the reference record's type byte, used to report the earliest reference left
    // unresolved.
    std::size_t offset = 0;
};

// Single use, since Run moves the value or the error out. The reading methods return false only
// after Fail has filled _error, so a caller just passes the false on. The bytes and the expected
// shape are borrowed and must outlive the parser.
class Parser {
public:
    Parser(std::span<const uint8_t> bytes, const ClassShape* expected)
        : _bytes(bytes), _expected(expected), _budget(bytes.size() * MAX_EXPANSION) {}

    Result Run() {
        // The order is fixed by the stream, and && stops at the first failure, so _error keeps the
        // first cause. Later steps rely on earlier ones: the class record is checked against the
        // root id from the header, and the values are read by the slots from the class record.
        if (ReadHeader() && ReadClass() && ReadMemberValues() && ReadReferencedRecords()) {
            return {std::move(_value), {}};
        }
        return {std::nullopt, std::move(_error)};
    }

private:
    // --- Cursor ---

    std::size_t Remaining() const { return _bytes.size() - _pos; }

    // Always returns false, so that a check can record its error and leave in one return
    // statement.
    bool Fail(std::size_t offset, ErrorKind kind, std::string reason) {
        _error = {offset, kind, std::move(reason)};
        return false;
    }

    bool Need(std::size_t count, std::string_view what) {
        // Compares with what is left instead of adding count to _pos, so a huge count cannot wrap
        // around. This keeps _pos at or below the input size, which Remaining needs for its
        // unsigned subtraction.
        if (Remaining() >= count) return true;
        return Fail(_pos, ErrorKind::Truncated,
                    "unexpected end of input in " + std::string(what) + ": needs " + std::to_string(count) +
                        " bytes, " + std::to_string(Remaining()) + " remain");
    }

    // Reads a little-endian value of 1, 2, 4 or 8 bytes whatever the byte order of the host: the
    // bytes 2C 01 read as a 16-bit value give 0x012C, or 300. On failure neither the cursor nor
    // out changes.
    template <class T>
    bool Fixed(T& out, std::string_view what) {
        if (!Need(sizeof(T), what)) return false;
        using Bits =
            std::conditional_t<sizeof(T) == 1, uint8_t,
                               std::conditional_t<sizeof(T) == 2, uint16_t,
                                                  std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
        Bits bits = 0;
        // Bits{...} widens the byte before the shift. Without it an 8-byte value would shift an
        // int by up to 56 bits, which is undefined. The outer cast narrows the result again where
        // small types were promoted to int.
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bits |= static_cast<Bits>(Bits{_bytes[_pos + i]} << (8 * i));
        _pos += sizeof(T);
        // Copies the bit pattern, so floats and doubles come out exactly as stored and signed
        // types take the two's complement reading.
        out = __builtin_bit_cast(T, bits);
        return true;
    }
    bool U8(uint8_t& out, std::string_view what) { return Fixed(out, what); }
    bool I32(int32_t& out, std::string_view what) { return Fixed(out, what); }

    // Booleans do not go through Fixed, because copying a byte other than 0 or 1 into a bool is
    // undefined behaviour. The byte is read as a number and checked first.
    bool Bool(bool& out, std::string_view what) {
        std::size_t at = _pos;
        uint8_t raw = 0;
        if (!U8(raw, what)) return false;
        if (raw > 1) {
            return Fail(at, ErrorKind::Malformed,
                        std::string(what) + " is " + std::to_string(raw) + ", not a Boolean 0 or 1");
        }
        out = raw == 1;
        return true;
    }

    // Length-prefixed string: byte count in 7-bit groups, low group first, at most five groups.
    bool String(std::string& out, std::string_view what) {
        // Errors about the length point to the start of the prefix, even when a later byte of it
        // is at fault.
        std::size_t at = _pos;
        uint32_t length = 0;
        for (int group = 0;; ++group) {
            uint8_t byte = 0;
            if (!U8(byte, what)) return false;
            // The fifth group starts at bit 28, so only its low three bits fit in 31 bits. The
            // mask 0xf8 also covers the continuation bit, so a sixth group is refused and the loop
            // ends after five bytes at the latest.
            if (group == 4 && (byte & 0xf8) != 0) {
                return Fail(at, ErrorKind::Malformed,
                            "length of " + std::string(what) + " does not fit in 31 bits");
            }
            // For the prefix AC 02, the first byte gives 0x2C = 44 and says that more follows; the
            // second gives 2 << 7 = 256, so the length is 300.
            length |= static_cast<uint32_t>(byte & 0x7f) << (7 * group);
            if ((byte & 0x80) == 0) break;
        }
        // Checked before the copy, so a false length cannot cause a large allocation.
        if (length > Remaining()) {
            return Fail(at, ErrorKind::Truncated,
                        std::string(what) + " is " + std::to_string(length) + " bytes long but " +
                            std::to_string(Remaining()) + " remain");
        }
        out.assign(reinterpret_cast<const char*>(_bytes.data() + _pos), length);
        _pos += length;
        return true;
    }

    bool Value(PrimitiveType type, Primitive& out, std::string_view what) {
        // Two results are kept apart: modelled says whether the type can be read at all, ok
        // whether the read worked. When ok is false for a modelled type, Bool or Fixed has already
        // set the error, and it must not be overwritten.
        bool ok = false;
        bool modelled = WithType(type, [&](auto sample) {
            using T = decltype(sample);
            T value{};
            if constexpr (std::is_same_v<T, bool>)
                ok = Bool(value, what);
            else
                ok = Fixed(value, what);
            if (ok) out.emplace<T>(value);
        });
        if (!modelled) return Fail(_pos, ErrorKind::Unsupported, Name(type) + " values are not supported");
        return ok;
    }

    // Charges one copy of a shared payload. With 1000 input bytes the budget is 4000, so a
    // 300-byte string can be copied to 13 references for 3900, and the 14th fails. A string stored
    // in place is not charged for its own member, as its bytes stand in the input.
    bool Spend(std::size_t bytes, std::size_t at) {
        if (bytes <= _budget) {
            _budget -= bytes;
            return true;
        }
        return Fail(at, ErrorKind::Unsupported,
                    "shared references expand to more than " + std::to_string(MAX_EXPANSION) +
                        " times the input size");
    }

    // --- Records ---

    bool ReadHeader() {
        uint8_t type = 0;
        if (!U8(type, "the serialization header")) return false;
        if (type != static_cast<uint8_t>(RecordType::SerializedStreamHeader)) {
            return Fail(0, ErrorKind::Malformed,
                        "stream starts with " + RecordName(type) + " instead of the serialization header");
        }
        int32_t headerId = 0;
        int32_t major = 0;
        int32_t minor = 0;
        if (!I32(_rootId, "the serialization header") || !I32(headerId, "the serialization header"))
            return false;
        // Kept so that a version error points to the version numbers and not to the start of the
        // header.
        std::size_t versionAt = _pos;
        if (!I32(major, "the serialization header") || !I32(minor, "the serialization header")) return false;
        if (major != wire::MAJOR_VERSION || minor != wire::MINOR_VERSION) {
            return Fail(versionAt, ErrorKind::Unsupported,
                        "format version " + std::to_string(major) + "." + std::to_string(minor) +
                            " (only 1.0 is known)");
        }
        return true;
    }

    bool ReadLibrary() {
        // The type byte has already been consumed by the caller, so this is the position of the
        // id.
        std::size_t at = _pos;
        int32_t id = 0;
        std::string name;
        if (!I32(id, "a library record") || !String(name, "a library name")) return false;
        if (id <= 0)
            return Fail(at, ErrorKind::Malformed, "library id " + std::to_string(id) + " is not positive");
        // emplace leaves an existing entry alone and reports it through second, so one call both
        // tests for a duplicate and stores the name.
        if (!_libraries.emplace(id, std::move(name)).second) {
            return Fail(at, ErrorKind::Malformed, "library id " + std::to_string(id) + " is defined twice");
        }
        return true;
    }

    // Reads a record type, first taking any library records that precede the record.
    bool RecordAfterLibraries(uint8_t& type, std::size_t& at, std::string_view what) {
        for (;;) {
            // Set again on each pass, so at ends up on the type byte of the record handed back and
            // not on a library record before it. The caller continues right after that byte.
            at = _pos;
            if (!U8(type, what)) return false;
            if (type != static_cast<uint8_t>(RecordType::BinaryLibrary)) return true;
            if (!ReadLibrary()) return false;
        }
    }

    // Separates two failures: a code that the format defines but this reader does not model is
    // Unsupported, a code outside the format is Malformed. The owner text, such as a member or an
    // array, begins the message.
    bool CheckPrimitiveType(uint8_t raw, std::size_t at, const std::string& owner) {
        auto type = static_cast<PrimitiveType>(raw);
        if (IsModelled(type)) return true;
        // Defined codes run from 1 to 16 with a gap at 4, so 0, 4 and 200 count as invalid.
        bool known = raw >= 1 && raw <= 16 && raw != 4;
        if (known) {
            return Fail(at, ErrorKind::Unsupported,
                        owner + " is of primitive type " + Name(type) + ", which is not supported");
        }
        return Fail(at, ErrorKind::Malformed, owner + " has invalid primitive type " + std::to_string(raw));
    }

    // The class record's id, class name, member count and member names.
    bool ReadClassHead(int32_t& id) {
        std::size_t idAt = _pos;
        if (!I32(id, "the class record")) return false;
        // Zero is refused even when the header also says 0, since no object may have that id.
        // Otherwise the record must be the very object that the header names as root.
        if (id == 0 || id != _rootId) {
            return Fail(idAt, ErrorKind::Malformed,
                        "class record has id " + std::to_string(id) + " but the header names root id " +
                            std::to_string(_rootId));
        }
        std::size_t nameAt = _pos;
        if (!String(_value.className, "the class name")) return false;
        if (_expected && _value.className != _expected->className) {
            return Fail(
                nameAt, ErrorKind::Mismatch,
                "class is " + Quoted(_value.className) + ", expected " + Quoted(_expected->className));
        }

        // A member that is missing has no position of its own, so CheckShape blames the member
        // count instead.
        _countAt = _pos;
        int32_t count = 0;
        if (!I32(count, "the member count")) return false;
        if (count < 0) return Fail(_countAt, ErrorKind::Malformed, "member count " + std::to_string(count));
        // Each member takes at least a one-byte name prefix (and, with types, a one-byte type).
        if (static_cast<std::size_t>(count) > Remaining() / 2) {
            // The product is taken in 64 bits because twice a large count overflows 32: 2000000000
            // members would need 4000000000 bytes. The limit also holds for a record without
            // types, where each member still needs at least one byte for its value. Stopping here
            // keeps the resize below in proportion to the input.
            return Fail(_countAt, ErrorKind::Truncated,
                        std::to_string(count) + " members need at least " +
                            std::to_string(2 * int64_t{count}) + " bytes, " + std::to_string(Remaining()) +
                            " remain");
        }
        _slots.resize(static_cast<std::size_t>(count));
        for (Slot& slot : _slots) {
            // Slots stay in stream order, because the types and the values follow in the same
            // order as the names.
            slot.nameOffset = _pos;
            if (!String(slot.name, "a member name")) return false;
        }
        return CheckUniqueNames();
    }

    // The class record's library id, which must name a library read before it.
    bool ReadClassLibrary(int32_t id) {
        std::size_t libraryAt = _pos;
        int32_t libraryId = 0;
        if (!I32(libraryId, "the class record")) return false;
        auto library = _libraries.find(libraryId);
        if (library == _libraries.end()) {
            return Fail(libraryAt, ErrorKind::Malformed,
                        "class refers to library id " + std::to_string(libraryId) + ", which is not defined");
        }
        _value.libraryName = library->second;
        // Claims the root id, so a later string or array with the same id is refused as a
        // duplicate. The id is known to be nonzero and nothing else has been defined yet, so
        // Define is not needed.
        _defined.insert(id);
        return true;
    }

    // A class record without member types: each member takes its type from the expected shape, and a
    // member the shape does not know cannot be read at all.
    bool ReadClassWithoutTypes() {
        int32_t id = 0;
        if (!ReadClassHead(id)) return false;
        // Needs _expected to be set, which ReadClass checks before calling. The types must be in
        // place before the values are read, since a primitive value carries no type or size of its
        // own.
        for (Slot& slot : _slots) {
            auto known = std::find_if(_expected->members.begin(), _expected->members.end(),
                                      [&](const MemberShape& m) { return m.name == slot.name; });
            if (known == _expected->members.end()) {
                return Fail(slot.nameOffset, ErrorKind::Mismatch, "unexpected member " + Quoted(slot.name));
            }
            slot.type = known->type;
            // There is no type byte to point to, so type errors fall back to the name.
            slot.typeOffset = slot.nameOffset;
        }
        // The types were copied from the shape and each name was found in it, so what CheckShape
        // can still discover here is an expected member that the stream lacks.
        return ReadClassLibrary(id) && CheckShape();
    }

    bool ReadClass() {
        uint8_t type = 0;
        std::size_t at = 0;
        if (!RecordAfterLibraries(type, at, "the class record")) return false;
        switch (static_cast<RecordType>(type)) {
            case RecordType::ClassWithMembersAndTypes:
                break;
            case RecordType::ClassWithMembers:
                // A writer set to give types only when needed leaves them out; the reader takes them
                // from the class it expects, as .NET takes them from the class it loads.
                if (_expected) return ReadClassWithoutTypes();
                return Fail(at, ErrorKind::Unsupported,
                            "root object is a ClassWithMembers record, which gives no member types; it "
                            "is read only against an expected class");
            case RecordType::BinaryObjectString:
            case RecordType::ArraySinglePrimitive:
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString:
            case RecordType::BinaryArray:
                // Well formed, but a stream of a lone string or array holds no class object at all.
                return Fail(at, ErrorKind::Mismatch,
                            "the stored object is " +
                                std::string(type == static_cast<uint8_t>(RecordType::BinaryObjectString)
                                                ? "a string"
                                                : "an array") +
                                ", not a class object");
            case RecordType::ClassWithId:
            case RecordType::SystemClassWithMembers:
            case RecordType::SystemClassWithMembersAndTypes:
                return Fail(at, ErrorKind::Unsupported,
                            "root object is a " + RecordName(type) +
                                " record; only ClassWithMembersAndTypes and ClassWithMembers are supported");
            default:
                return Fail(at, ErrorKind::Malformed,
                            "expected the root class record, found " + RecordName(type));
        }

        int32_t id = 0;
        if (!ReadClassHead(id)) return false;

        std::vector<BinaryType> binaryTypes(_slots.size());
        for (std::size_t i = 0; i < _slots.size(); ++i) {
            Slot& slot = _slots[i];
            // Provisional for primitives and arrays: the second loop moves it to the byte that
            // names the primitive type. For strings it stays.
            slot.typeOffset = _pos;
            uint8_t raw = 0;
            if (!U8(raw, "the member types")) return false;
            binaryTypes[i] = static_cast<BinaryType>(raw);
            switch (binaryTypes[i]) {
                case BinaryType::Primitive:
                    slot.type.kind = MemberKind::Primitive;
                    break;
                case BinaryType::String:
                    slot.type = StringMemberType();
                    break;
                case BinaryType::PrimitiveArray:
                    slot.type.kind = MemberKind::PrimitiveArray;
                    break;
                // These codes are valid in the format, so they are reported as Unsupported, unlike
                // the unknown ones below.
                case BinaryType::Object:
                case BinaryType::SystemClass:
                case BinaryType::Class:
                case BinaryType::ObjectArray:
                case BinaryType::StringArray:
                    return Fail(slot.typeOffset, ErrorKind::Unsupported,
                                "member " + Quoted(slot.name) + " is of binary type " +
                                    BinaryTypeName(binaryTypes[i]) + ", which is not supported");
                default:
                    return Fail(
                        slot.typeOffset, ErrorKind::Malformed,
                        "member " + Quoted(slot.name) + " has invalid binary type " + std::to_string(raw));
            }
        }
        // The stream lists the binary types of the whole class first and the details after them,
        // so a second pass is needed. For an Int32, a String and a Byte array there are three type
        // bytes, then two detail bytes, because a string has none. Reading a detail for a string
        // would shift everything after it.
        for (Slot& slot : _slots) {
            if (slot.type.kind == MemberKind::String) continue;
            std::size_t infoAt = _pos;
            uint8_t raw = 0;
            if (!U8(raw, "the member type details")) return false;
            if (!CheckPrimitiveType(raw, infoAt, "member " + Quoted(slot.name))) return false;
            slot.type.primitive = static_cast<PrimitiveType>(raw);
            slot.typeOffset = infoAt;
        }

        return ReadClassLibrary(id) && (!_expected || CheckShape());
    }

    // Unique names let the lookups by name in CheckShape stop at the first hit. Sorting costs n
    // log n instead of comparing each pair, and it sorts pointers so that _slots keeps its stream
    // order.
    bool CheckUniqueNames() {
        std::vector<const Slot*> sorted;
        sorted.reserve(_slots.size());
        for (const Slot& slot : _slots) sorted.push_back(&slot);
        std::sort(sorted.begin(), sorted.end(), [](const Slot* a, const Slot* b) {
            // Equal names are ordered by position, so the later one is blamed. With b at 30, a at
            // 32 and b at 34 the order becomes a, b(30), b(34), and the error points to 34.
            return a->name != b->name ? a->name < b->name : a->nameOffset < b->nameOffset;
        });
        for (std::size_t i = 1; i < sorted.size(); ++i) {
            if (sorted[i]->name == sorted[i - 1]->name) {
                return Fail(sorted[i]->nameOffset, ErrorKind::Malformed,
                            "member " + Quoted(sorted[i]->name) + " is declared twice");
            }
        }
        return true;
    }

    // Compares in both directions: first that each expected member is present with the right type,
    // then that the stream has no others. The order of the members does not matter. Needs
    // _expected to be set.
    bool CheckShape() {
        for (const MemberShape& want : _expected->members) {
            auto found = std::find_if(_slots.begin(), _slots.end(),
                                      [&](const Slot& s) { return s.name == want.name; });
            if (found == _slots.end()) {
                return Fail(_countAt, ErrorKind::Mismatch, "member " + Quoted(want.name) + " is missing");
            }
            if (found->type != want.type) {
                return Fail(found->typeOffset, ErrorKind::Mismatch,
                            "member " + Quoted(want.name) + " is " + Name(found->type) + ", expected " +
                                Name(want.type));
            }
        }
        for (const Slot& slot : _slots) {
            auto known = std::find_if(_expected->members.begin(), _expected->members.end(),
                                      [&](const MemberShape& m) { return m.name == slot.name; });
            if (known == _expected->members.end()) {
                return Fail(slot.nameOffset, ErrorKind::Mismatch, "unexpected member " + Quoted(slot.name));
            }
        }
        return true;
    }

    bool ReadMemberValues() {
        // Sized in full before the first value is read, so an index stored in a Pending entry
        // names the same member here and in _slots.
        _value.members.resize(_slots.size());
        for (std::size_t i = 0; i < _slots.size(); ++i) {
            const Slot& slot = _slots[i];
            Member& member = _value.members[i];
            member.name = slot.name;
            // A primitive is stored as bare bytes with no record type in front. The other kinds
            // start with a record, which library records may precede.
            if (slot.type.kind == MemberKind::Primitive) {
                Primitive value;
                if (!Value(slot.type.primitive, value, "the value of member " + Quoted(slot.name)))
                    return false;
                member.value = value;
            } else if (!ReadReferenceValue(i)) {
                return false;
            }
        }
        return true;
    }

    // The value of a string or array member: a null, a reference, or a string in place.
    bool ReadReferenceValue(std::size_t index) {
        const Slot& slot = _slots[index];
        Member& member = _value.members[index];
        // The typed null goes in first, so the null cases below need only return. It also stands
        // in for a reference to a later object until Resolve replaces it.
        member.value = NullOf(slot.type);
        std::string what = "the value of member " + Quoted(slot.name);
        uint8_t type = 0;
        std::size_t at = 0;
        if (!RecordAfterLibraries(type, at, what)) return false;
        switch (static_cast<RecordType>(type)) {
            case RecordType::ObjectNull:
                return true;
            case RecordType::ObjectNullMultiple256:
            case RecordType::ObjectNullMultiple: {
                // In a member list .NET reads a null run as a single null whatever its count, while the
                // format describes it as covering several members; only a run of one means the same to both.
                int32_t count = 0;
                // The two forms differ only in the width of the count, four bytes here and one
                // byte in the short form, so they share the check that follows.
                if (type == static_cast<uint8_t>(RecordType::ObjectNullMultiple)) {
                    if (!I32(count, what)) return false;
                } else {
                    uint8_t small = 0;
                    if (!U8(small, what)) return false;
                    count = small;
                }
                // A run of 1 keeps the null set above. A run of 0 is reported as Malformed and a
                // run of 2 as Unsupported.
                if (count == 1) return true;
                return Fail(
                    at, count < 1 ? ErrorKind::Malformed : ErrorKind::Unsupported,
                    "member " + Quoted(slot.name) + " holds a run of " + std::to_string(count) + " nulls");
            }
            case RecordType::MemberReference: {
                int32_t id = 0;
                if (!I32(id, what)) return false;
                if (id <= 0) {
                    return Fail(at, ErrorKind::Malformed,
                                "member " + Quoted(slot.name) + " refers to id " + std::to_string(id) +
                                    "; referenced ids are positive");
                }
                // The root is a class object, which neither a string member nor an array member
                // can hold.
                if (id == _rootId) {
                    return Fail(at, ErrorKind::Malformed,
                                "member " + Quoted(slot.name) + " refers to the root object");
                }
                // Holds the strings stored in place by earlier members. An array cannot be known
                // yet, since array records are accepted only after the last member value, so a
                // reference to one always goes on to wait.
                if (auto text = _strings.find(id); text != _strings.end()) {
                    if (slot.type.kind != MemberKind::String) {
                        return Fail(at, ErrorKind::Malformed,
                                    "member " + Quoted(slot.name) + " is " + Name(slot.type) +
                                        " but refers to string id " + std::to_string(id));
                    }
                    if (!Spend(text->second.size(), at)) return false;
                    member.value = text->second;
                    return true;
                }
                // The kind of the target is unknown at this point. It is checked against the slot
                // when the target is read.
                _pending[id].push_back({index, at});
                return true;
            }
            case RecordType::BinaryObjectString: {
                if (slot.type.kind != MemberKind::String) {
                    return Fail(
                        at, ErrorKind::Malformed,
                        "member " + Quoted(slot.name) + " is " + Name(slot.type) + " but holds a string");
                }
                int32_t id = 0;
                std::string text;
                if (!ReadStringRecord(id, text)) return false;
                // Copied first and moved second: after the move text no longer holds the string.
                // The copy in _strings serves later members that refer to the same id.
                member.value = text;
                _strings.emplace(id, std::move(text));
                return true;
            }
            default:
                return Fail(at, ErrorKind::Malformed,
                            "member " + Quoted(slot.name) + " expects a reference or null, found " +
                                RecordName(type));
        }
    }

    // Claims an object id for a record being read; it must be new.
    bool Define(int32_t id, std::size_t at) {
        // insert tests and claims the id in one step. The root, strings and arrays share one set,
        // so a string cannot reuse the id of an array.
        if (id == 0 || !_defined.insert(id).second) {
            return Fail(at, ErrorKind::Malformed, "object id " + std::to_string(id) + " is defined twice");
        }
        return true;
    }

    // A string record after its type byte; resolves the references that were waiting for it.
    bool ReadStringRecord(int32_t& id, std::string& text) {
        std::size_t at = _pos;
        // The id is claimed before the text is read, and a failure in any of the three steps ends
        // the chain.
        if (!I32(id, "a string record") || !Define(id, at) || !String(text, "a string value")) return false;
        // Needed for strings in place too: if the first member refers to id 5 and the second holds
        // string 5, the first is filled in here. Strings read after the members are not added to
        // _strings, because no further references can follow them.
        return Resolve(id, [&](Member& member, const Slot& slot) {
            if (slot.type.kind != MemberKind::String) {
                return Fail(at, ErrorKind::Malformed,
                            "member " + Quoted(slot.name) + " is " + Name(slot.type) + " but id " +
                                std::to_string(id) + " is a string");
            }
            // Charged once for each waiting member, since each gets its own copy: a 10-byte string
            // with two members waiting costs 20.
            if (!Spend(text.size(), at)) return false;
            member.value = text;
            return true;
        });
    }

    template <class F>
    bool Resolve(int32_t id, F&& assign) {
        // Calls assign for each member waiting for the id. Nobody waiting is a success, as with a
        // string in place that no earlier member referred to.
        auto waiting = _pending.find(id);
        if (waiting == _pending.end()) return true;
        for (const Pending& reference : waiting->second) {
            if (!assign(_value.members[reference.member], _slots[reference.member])) return false;
        }
        // Erased only once all are assigned, so whatever is left in _pending at the message end is
        // unresolved. It also makes a second record with this id fail the callers' check for a
        // waiting reference.
        _pending.erase(waiting);
        return true;
    }

    bool ReadArrayRecord() {
        std::size_t at = _pos;
        int32_t id = 0;
        int32_t length = 0;
        uint8_t rawType = 0;
        if (!I32(id, "an array record")) return false;
        // An array is accepted only if a member waits for it. The test must come before the lookup
        // with [] further down, which would otherwise add an empty entry for an unknown id.
        if (!_pending.contains(id)) {
            // The entry in _pending is gone once an array has been assigned, so a repeated record
            // also arrives here; this tells it apart from one that nobody asked for.
            if (_defined.contains(id)) {
                return Fail(at, ErrorKind::Malformed,
                            "object id " + std::to_string(id) + " is defined twice");
            }
            return Fail(at, ErrorKind::Malformed,
                        "array id " + std::to_string(id) + " is not referenced by any member");
        }
        if (!Define(id, at)) return false;
        std::size_t lengthAt = _pos;
        if (!I32(length, "an array record")) return false;
        if (length < 0) {
            return Fail(lengthAt, ErrorKind::Malformed,
                        "array " + std::to_string(id) + " has length " + std::to_string(length));
        }
        std::size_t typeAt = _pos;
        if (!U8(rawType, "an array record")) return false;
        std::string owner = "array " + std::to_string(id);
        if (!CheckPrimitiveType(rawType, typeAt, owner)) return false;
        auto type = static_cast<PrimitiveType>(rawType);

        // Checks all waiting members before any element is read, so a wrong type is reported at
        // the type byte and costs no memory. The assignment at the end can then skip the check.
        for (const Pending& reference : _pending[id]) {
            const Slot& slot = _slots[reference.member];
            if (slot.type.kind != MemberKind::PrimitiveArray || slot.type.primitive != type) {
                return Fail(typeAt, ErrorKind::Malformed,
                            "member " + Quoted(slot.name) + " is " + Name(slot.type) + " but " + owner +
                                " holds " + Name(type) + " values");
            }
        }
        // In 64 bits the product cannot overflow: even 2147483647 elements of 8 bytes come to
        // 17179869176.
        uint64_t bytes = uint64_t{static_cast<uint32_t>(length)} * wire::SizeOf(type);
        // Must precede the reserve below, which trusts the length. A length of 1000000 in a short
        // stream ends here without allocating.
        if (bytes > Remaining()) {
            return Fail(lengthAt, ErrorKind::Truncated,
                        owner + " of " + std::to_string(length) + " " + Name(type) + " values needs " +
                            std::to_string(bytes) + " bytes, " + std::to_string(Remaining()) + " remain");
        }

        PrimitiveArray array;
        // Shared with the lambda to stop the loop at the first bad element. Although the size was
        // checked above, a Boolean element can still fail, for instance on a byte of 2. The partly
        // filled array is then dropped.
        bool ok = true;
        bool modelled = WithType(type, [&](auto sample) {
            using T = decltype(sample);
            std::vector<T> values;
            values.reserve(static_cast<std::size_t>(length));
            std::string element = "an element of " + owner;
            for (int32_t i = 0; i < length && ok; ++i) {
                T value{};
                if constexpr (std::is_same_v<T, bool>)
                    ok = Bool(value, element);
                else
                    ok = Fixed(value, element);
                values.push_back(value);
            }
            array.emplace<std::vector<T>>(std::move(values));
        });
        if (!modelled) return Fail(typeAt, ErrorKind::Unsupported, Name(type) + " values are not supported");
        if (!ok) return false;

        // Each member receives its own copy of the array and is charged for it, the first one
        // included: 400 bytes shared by two members cost 800.
        return Resolve(id, [&](Member& member, const Slot&) {
            if (!Spend(static_cast<std::size_t>(bytes), at)) return false;
            member.value = array;
            return true;
        });
    }

    // Loops until the message end record, the only way to succeed; running out of input first is
    // an error. The records may come in any order, as they are matched by id.
    bool ReadReferencedRecords() {
        for (;;) {
            std::size_t at = _pos;
            uint8_t type = 0;
            if (!U8(type, "the records before the message end")) return false;
            switch (static_cast<RecordType>(type)) {
                case RecordType::BinaryLibrary:
                    if (!ReadLibrary()) return false;
                    break;
                case RecordType::ArraySinglePrimitive:
                    if (!ReadArrayRecord()) return false;
                    break;
                case RecordType::BinaryObjectString: {
                    std::size_t idAt = _pos;
                    int32_t id = 0;
                    // Looks ahead at the id, so a string that no member waits for is refused
                    // before its id is claimed or its text is read.
                    if (!Fixed(id, "a string record")) return false;
                    if (!_pending.contains(id)) {
                        return Fail(idAt, ErrorKind::Malformed,
                                    "string id " + std::to_string(id) + " is not referenced by any member");
                    }
                    // Steps back to the id, because ReadStringRecord reads it again itself.
                    _pos = idAt;
                    std::string text;
                    if (!ReadStringRecord(id, text)) return false;
                    break;
                }
                case RecordType::MessageEnd:
                    return Finish();
                case RecordType::BinaryArray:
                    return Fail(at, ErrorKind::Unsupported, "BinaryArray records are not supported");
                default:
                    return Fail(at, ErrorKind::Malformed,
                                "unexpected " + RecordName(type) + " after the class record");
            }
        }
    }

    bool Finish() {
        if (!_pending.empty()) {
            // The map is ordered by id, not by position, so the entries are searched for the
            // lowest offset. If id 3 is referred to at 60 and id 9 at 40, the error names id 9 at
            // 40.
            const Pending* first = nullptr;
            int32_t firstId = 0;
            for (const auto& [id, references] : _pending) {
                for (const Pending& reference : references) {
                    if (!first || reference.offset < first->offset) {
                        first = &reference;
                        firstId = id;
                    }
                }
            }
            if (first)
                return Fail(first->offset, ErrorKind::Malformed,
                            "member " + Quoted(_slots[first->member].name) + " refers to id " +
                                std::to_string(firstId) + ", which the stream never defines");
        }
        // .NET reads one object and stops at its message end, so a file holding a further serialized
        // stream after it reads as its first object. Other bytes there are damage.
        if (Remaining() > 0 && !FollowedByAnotherStream()) {
            return Fail(_pos, ErrorKind::Malformed,
                        std::to_string(Remaining()) + " bytes follow the message end record");
        }
        return true;
    }

    // Whether the bytes left begin with a whole serialization header of a known version.
    bool FollowedByAnotherStream() const {
        // One type byte and four 32-bit integers: root id at 1, header id at 5, major version at 9
        // and minor version at 13.
        constexpr std::size_t HEADER_SIZE = 17;
        if (Remaining() < HEADER_SIZE ||
            _bytes[_pos] != static_cast<uint8_t>(RecordType::SerializedStreamHeader))
            return false;
        // Decodes in place without moving _pos, since this is only a look ahead. The size test
        // above covers the highest byte used, 13 + 3 = 16.
        auto at = [&](std::size_t offset) {
            uint32_t bits = 0;
            for (std::size_t i = 0; i < 4; ++i) bits |= uint32_t{_bytes[_pos + offset + i]} << (8 * i);
            return static_cast<int32_t>(bits);
        };
        return at(9) == wire::MAJOR_VERSION && at(13) == wire::MINOR_VERSION;
    }

    std::span<const uint8_t> _bytes;
    // Next unread byte; never beyond the end of _bytes.
    std::size_t _pos = 0;
    const ClassShape* _expected = nullptr;
    // Bytes that copies of shared strings and arrays may still use; only Spend lowers it.
    std::size_t _budget = 0;
    Error _error;

    // Set by ReadHeader. The class record must carry this id, and no member may refer to it.
    int32_t _rootId = 0;
    std::size_t _countAt = 0;
    ClassValue _value;
    std::vector<Slot> _slots;
    // Library names by id. Library ids are numbered apart from object ids, so the same number may
    // appear here and in _defined.
    std::map<int32_t, std::string> _libraries;
    // Object ids already taken, by the root, a string or an array.
    std::set<int32_t> _defined;
    std::map<int32_t, std::string> _strings;
    // References waiting for an object, by its id. An id is listed here only until its object has
    // been read.
    std::map<int32_t, std::vector<Pending>> _pending;
};

}  // namespace

// Without an expected shape any class with supported member types is accepted, but a class record
// that omits its types is refused.
Result Read(std::span<const uint8_t> bytes) {
    return Parser(bytes, nullptr).Run();
}

// The shape is used only during this call; the result does not point into it.
Result Read(std::span<const uint8_t> bytes, const ClassShape& expected) {
    return Parser(bytes, &expected).Run();
}

}  // namespace tb::nrbf
