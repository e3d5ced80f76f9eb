/*
 * Turns one class value into a complete NRBF stream held in memory. Write first has Representable
 * check the lengths, because the later casts to 32 bits rely on it. It then sends header, library,
 * class record, member values, the referenced arrays and the end mark through a ByteWriter, in the
 * order the format demands, and takes the finished buffer.
 */
#include <bit>
#include <cstring>

#include "platform/nrbf/Nrbf.h"
#include "platform/nrbf/NrbfWire.h"

namespace tb::nrbf {

namespace {

using wire::BinaryType;
using wire::RecordType;

// Appends to one growing buffer and never goes back to patch earlier bytes, so callers must know
// each count and id before writing it.
class ByteWriter {
public:
    void U8(uint8_t value) { _bytes.push_back(value); }
    void Record(RecordType type) { U8(static_cast<uint8_t>(type)); }

    template <class T>
    void LittleEndian(T value) {
        using Bits =
            std::conditional_t<sizeof(T) == 1, uint8_t,
                               std::conditional_t<sizeof(T) == 2, uint16_t,
                                                  std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
        // Copying the bits into an unsigned integer of the same width keeps a float's exact
        // pattern, and shifting gives the same byte order on every host. An int32 of -2 becomes FE
        // FF FF FF.
        Bits bits = __builtin_bit_cast(Bits, value);
        for (std::size_t i = 0; i < sizeof(T); ++i) U8(static_cast<uint8_t>(bits >> (8 * i)));
    }
    void I32(int32_t value) { LittleEndian(value); }

    // Length-prefixed UTF-8 string: the byte count in 7-bit groups, low group first.
    void String(std::string_view text) {
        auto length = static_cast<uint32_t>(text.size());
        // The high bit of a byte says that more follow. A length of 300 gives AC, then 300 >> 7 =
        // 2 gives 02; an empty string writes a single 0.
        while (length >= 0x80) {
            U8(static_cast<uint8_t>(length | 0x80));
            length >>= 7;
        }
        U8(static_cast<uint8_t>(length));
        _bytes.insert(_bytes.end(), text.begin(), text.end());
    }

    void Value(const Primitive& value) {
        std::visit(
            [this](auto v) {
                // A bool is written as exactly 0 or 1 instead of by its bit pattern.
                if constexpr (std::is_same_v<decltype(v), bool>)
                    U8(v ? 1 : 0);
                else
                    LittleEndian(v);
            },
            value);
    }

    void Array(int32_t id, const PrimitiveArray& array) {
        Record(RecordType::ArraySinglePrimitive);
        I32(id);
        std::visit(
            [this](const auto& values) {
                using Element = typename std::decay_t<decltype(values)>::value_type;
                // The count comes before the element type, and the elements follow without tags of
                // their own.
                I32(static_cast<int32_t>(values.size()));
                U8(static_cast<uint8_t>(PrimitiveTypeOf<Element>()));
                // Naming the alternative keeps each value in the type just announced, with no
                // conversion picking another one.
                for (Element v : values) Value(Primitive{std::in_place_type<Element>, v});
            },
            array);
    }

    // Moves the buffer out, so this has to be the last call on a writer.
    std::vector<uint8_t> Take() { return std::move(_bytes); }

private:
    std::vector<uint8_t> _bytes;
};

// Compares sizes as size_t before anything is narrowed: 2147483648 elements would turn into a
// negative int32 count. Null members have no length and pass.
bool Representable(const ClassValue& value) {
    auto fits = [](std::size_t size) { return size <= static_cast<std::size_t>(wire::MAX_LENGTH); };
    if (!fits(value.className.size()) || !fits(value.libraryName.size()) || !fits(value.members.size())) {
        return false;
    }
    for (const Member& member : value.members) {
        if (!fits(member.name.size())) return false;
        if (const auto* text = std::get_if<std::string>(&member.value); text && !fits(text->size()))
            return false;
        if (const auto* array = std::get_if<PrimitiveArray>(&member.value)) {
            if (!std::visit([&](const auto& values) { return fits(values.size()); }, *array)) return false;
        }
    }
    return true;
}

BinaryType BinaryTypeOf(MemberKind kind) {
    switch (kind) {
        case MemberKind::Primitive:
            return BinaryType::Primitive;
        case MemberKind::String:
            return BinaryType::String;
        case MemberKind::PrimitiveArray:
            return BinaryType::PrimitiveArray;
    }
    return BinaryType::Primitive;
}

}  // namespace

// Returns an empty vector when a length doesn't fit. A successful stream holds at least its
// header, so empty can only mean failure.
std::vector<uint8_t> Write(const ClassValue& value) {
    if (!Representable(value)) return {};
    ByteWriter out;

    out.Record(RecordType::SerializedStreamHeader);
    out.I32(wire::ROOT_ID);
    out.I32(wire::HEADER_ID);
    out.I32(wire::MAJOR_VERSION);
    out.I32(wire::MINOR_VERSION);

    out.Record(RecordType::BinaryLibrary);
    out.I32(wire::LIBRARY_ID);
    out.String(value.libraryName);

    out.Record(RecordType::ClassWithMembersAndTypes);
    // Has to equal the root id in the header, which is how a reader finds the top object.
    out.I32(wire::ROOT_ID);
    out.String(value.className);
    out.I32(static_cast<int32_t>(value.members.size()));
    // The format lists the class by column: all names, then all kinds, then the extra type bytes.
    // Each loop must therefore walk the members in the same order.
    for (const Member& member : value.members) out.String(member.name);
    for (const Member& member : value.members) out.U8(static_cast<uint8_t>(BinaryTypeOf(member.Type().kind)));
    for (const Member& member : value.members) {
        MemberType type = member.Type();
        // Primitives and arrays need a further byte for their primitive or element type; a
        // string's kind already says everything.
        if (type.kind != MemberKind::String) out.U8(static_cast<uint8_t>(type.primitive));
    }
    out.I32(wire::LIBRARY_ID);

    // Member values. Strings and arrays take the next object id in member order; strings are written
    // in place, arrays are referenced here and written after the class record.
    int32_t nextId = wire::FIRST_REFERENCE_ID;
    // Holds pointers into value, which outlives this call. For the members string, array, null,
    // array the ids are 3, 4, none and 5, and arrays 4 and 5 follow the class record.
    std::vector<std::pair<int32_t, const PrimitiveArray*>> arrays;
    for (const Member& member : value.members) {
        if (const auto* primitive = std::get_if<Primitive>(&member.value)) {
            out.Value(*primitive);
        } else if (const auto* text = std::get_if<std::string>(&member.value)) {
            out.Record(RecordType::BinaryObjectString);
            out.I32(nextId++);
            out.String(*text);
        } else if (const auto* array = std::get_if<PrimitiveArray>(&member.value)) {
            out.Record(RecordType::MemberReference);
            out.I32(nextId);
            arrays.emplace_back(nextId++, array);
        } else {
            // Null strings and null arrays both end here and use up no id.
            out.Record(RecordType::ObjectNull);
        }
    }
    for (const auto& [id, array] : arrays) out.Array(id, *array);

    out.Record(RecordType::MessageEnd);
    return out.Take();
}

}  // namespace tb::nrbf
