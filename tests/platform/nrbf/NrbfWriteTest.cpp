/*
 * Pins down the exact bytes Write() returns for a ClassValue: the order of records and ids, the
 * encoding of each primitive type, and the length prefix of strings. The expected bytes are
 * spelled out by hand or assembled with nrbftest::Bytes and never read back through a parser, so
 * these tests say nothing about reading. Each test builds its own values and shares no state with
 * the others.
 */
#include <gtest/gtest.h>

#include "platform/nrbf/Nrbf.h"
#include "platform/nrbf/NrbfTestBytes.h"

namespace {

using namespace tb::nrbf;
using nrbftest::Bytes;

TEST(NrbfWrite, LaysOutEveryMemberKindLikeBinaryFormatter) {
    // The empty array "d" and the null array "b" must come out differently. "d" takes id 5 and
    // gets a record of length 0 after the class values, while "b" is a single null byte and uses
    // up no id.
    ClassValue value{"Demo",
                     "Lib",
                     {
                         MakePrimitive("n", int32_t{5}),
                         MakeString("s", "hi"),
                         MakeString("t", std::nullopt),
                         MakeArray<float>("a", std::vector<float>{1.5f}),
                         MakeArray<bool>("b", std::nullopt),
                         MakePrimitive("c", true),
                         MakeArray<uint8_t>("d", std::vector<uint8_t>{}),
                     }};
    Bytes expected;
    expected
        .Hex("00 01000000 ffffffff 01000000 00000000")  // header: root 1, header -1, version 1.0
        .Hex("0c 02000000 03")
        .Text("Lib")  // library 2
        .Hex("05 01000000 04")
        .Text("Demo")  // class record, object 1
        .Hex("07000000")
        .Hex("01")
        .Text("n")
        .Hex("01")
        .Text("s")
        .Hex("01")
        .Text("t")
        .Hex("01")
        .Text("a")
        .Hex("01")
        .Text("b")
        .Hex("01")
        .Text("c")
        .Hex("01")
        .Text("d")
        .Hex("00 01 01 07 07 00 07")  // primitive, string, string, primitive array x2, primitive, array
        .Hex("08 0b 01 01 02")        // Int32, Single[], Boolean[], Boolean, Byte[]
        .Hex("02000000")              // library id
        // Values: strings in place and arrays by reference share the ids from 3 in member order;
        // nulls take no id.
        .Hex("05000000")
        .Hex("06 03000000 02")
        .Text("hi")
        .Hex("0a")
        .Hex("09 04000000")
        .Hex("0a")
        .Hex("01")
        .Hex("09 05000000")
        .Hex("0f 04000000 01000000 0b 0000c03f")
        .Hex("0f 05000000 00000000 02")
        .Hex("0b");
    EXPECT_EQ(Write(value), expected.Data());
}

// The typeCode goes into the class record as the member's declared type; hex is the value alone,
// as it stands after the library id.
struct PrimitiveCase {
    Primitive value;
    uint8_t typeCode;
    const char* hex;
};

TEST(NrbfWrite, EncodesEachPrimitiveLittleEndianWithItsTypeCode) {
    const PrimitiveCase cases[] = {
        {true, 1, "01"},
        {uint8_t{0xab}, 2, "ab"},
        {int8_t{-2}, 10, "fe"},
        {int16_t{-2}, 7, "feff"},
        {uint16_t{0x1234}, 14, "3412"},
        {int32_t{-2}, 8, "feffffff"},
        {uint32_t{0x89abcdef}, 15, "efcdab89"},
        {int64_t{-2}, 9, "feffffffffffffff"},
        {uint64_t{0x0123456789abcdef}, 16, "efcdab8967452301"},
        {1.5f, 11, "0000c03f"},
        {-2.5, 6, "00000000000004c0"},
    };
    for (const PrimitiveCase& c : cases) {
        SCOPED_TRACE(Name(TypeOf(c.value)));
        ClassValue value{"Demo", "Lib", {{"v", c.value}}};
        Bytes expected;
        // Start() supplies the names "Demo" and "Lib" by default, so the ClassValue above must use
        // the same ones. The value follows with no tag of its own.
        expected.Start({{"v", nrbftest::PRIMITIVE, c.typeCode}}).Hex(c.hex).End();
        EXPECT_EQ(Write(value), expected.Data());
    }
}

TEST(NrbfWrite, PrefixesLongStringsWithSevenBitGroups) {
    // The lengths sit on both sides of each prefix growth: 127 still fits seven bits, while 128
    // leaves low bits 0 plus the continuation bit (0x80), then 1.
    const std::pair<std::size_t, std::vector<uint8_t>> cases[] = {
        {0, {0x00}}, {127, {0x7f}}, {128, {0x80, 0x01}}, {16383, {0xff, 0x7f}}, {16384, {0x80, 0x80, 0x01}},
    };
    constexpr std::size_t CLASS_NAME_AT = 17 + 9 + 5;  // after the header, library "Lib" and the object id
    for (const auto& [length, prefix] : cases) {
        SCOPED_TRACE(length);
        std::vector<uint8_t> bytes = Write({std::string(length, 'x'), "Lib", {}});
        ASSERT_GT(bytes.size(), CLASS_NAME_AT + prefix.size());
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + CLASS_NAME_AT,
                                       bytes.begin() + CLASS_NAME_AT + prefix.size()),
                  prefix);
        // An empty name has no character to check; the byte there already belongs to the member
        // count.
        if (length > 0) {
            EXPECT_EQ(bytes[CLASS_NAME_AT + prefix.size()], 'x');
        }
    }
}

}  // namespace
