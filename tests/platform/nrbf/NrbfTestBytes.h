#pragma once

// Builds MS-NRBF byte streams field by field, for tests that need exact or deliberately broken input.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace nrbftest {

// Binary types and primitive types as numbered on the wire.
inline constexpr uint8_t PRIMITIVE = 0;
inline constexpr uint8_t STRING = 1;
inline constexpr uint8_t OBJECT = 2;
inline constexpr uint8_t PRIMITIVE_ARRAY = 7;
inline constexpr uint8_t BOOLEAN = 1;
inline constexpr uint8_t CHAR = 3;
inline constexpr uint8_t INT32 = 8;
inline constexpr uint8_t SINGLE = 11;

// A member declaration of a class record; info is the primitive type (omitted when negative).
struct Decl {
    std::string_view name;
    uint8_t binaryType = PRIMITIVE;
    int info = INT32;
};

class Bytes {
public:
    Bytes& U8(uint8_t value) {
        _bytes.push_back(value);
        return *this;
    }
    Bytes& I32(int32_t value) {
        auto bits = static_cast<uint32_t>(value);
        for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(bits >> (8 * i)));
        return *this;
    }
    // Bytes as written, e.g. Hex("0c 02 00 00 00").
    Bytes& Hex(std::string_view text) {
        auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
        for (std::size_t i = 0; i + 1 < text.size(); ++i) {
            if (text[i] == ' ') continue;
            U8(static_cast<uint8_t>(digit(text[i]) * 16 + digit(text[i + 1])));
            ++i;
        }
        return *this;
    }
    // Characters without a length prefix.
    Bytes& Text(std::string_view text) {
        _bytes.insert(_bytes.end(), text.begin(), text.end());
        return *this;
    }
    // Length-prefixed string (7-bit groups, low first).
    Bytes& Str(std::string_view text) {
        std::size_t length = text.size();
        while (length >= 0x80) {
            U8(static_cast<uint8_t>(length | 0x80));
            length >>= 7;
        }
        U8(static_cast<uint8_t>(length));
        return Text(text);
    }

    Bytes& Header(int32_t rootId = 1, int32_t major = 1, int32_t minor = 0) {
        return U8(0).I32(rootId).I32(-1).I32(major).I32(minor);
    }
    Bytes& Library(int32_t id = 2, std::string_view name = "Lib") { return U8(12).I32(id).Str(name); }
    Bytes& Class(const std::vector<Decl>& members, int32_t id = 1, std::string_view name = "Demo",
                 int32_t libraryId = 2) {
        U8(5).I32(id).Str(name).I32(static_cast<int32_t>(members.size()));
        for (const Decl& member : members) Str(member.name);
        for (const Decl& member : members) U8(member.binaryType);
        for (const Decl& member : members) {
            if (member.binaryType != STRING && member.info >= 0) U8(static_cast<uint8_t>(member.info));
        }
        return I32(libraryId);
    }
    // Header, library 2 and the class record: the usual start of a stream.
    Bytes& Start(const std::vector<Decl>& members) { return Header().Library().Class(members); }

    Bytes& Ref(int32_t id) { return U8(9).I32(id); }
    Bytes& Null() { return U8(10); }
    Bytes& String(int32_t id, std::string_view text) { return U8(6).I32(id).Str(text); }
    Bytes& ArrayHead(int32_t id, int32_t length, uint8_t type) { return U8(15).I32(id).I32(length).U8(type); }
    Bytes& End() { return U8(11); }

    // Remembers the current size, the offset a test expects an error at.
    Bytes& Mark() {
        _mark = _bytes.size();
        return *this;
    }
    std::size_t MarkedOffset() const { return _mark; }

    std::size_t Size() const { return _bytes.size(); }
    const std::vector<uint8_t>& Data() const { return _bytes; }
    operator std::span<const uint8_t>() const { return _bytes; }

private:
    std::vector<uint8_t> _bytes;
    std::size_t _mark = 0;
};

}  // namespace nrbftest
