/*
 * Checks the NRBF reader from two sides: values encoded by Write must read back equal, and
 * hand-built streams must be accepted or refused as stated. The Bytes builder makes those streams,
 * and its Mark() notes the offset at which an error has to be reported. Read works on the bytes
 * alone or with a ClassShape, which names the expected class and members and supplies member types
 * when the stream omits them. Two closing sweeps cut and alter one encoded value at every byte
 * position, expecting a clear error or a usable value.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/nrbf/Nrbf.h"
#include "platform/nrbf/NrbfTestBytes.h"

namespace {

using namespace tb::nrbf;
using nrbftest::BOOLEAN;
using nrbftest::Bytes;
using nrbftest::CHAR;
using nrbftest::Decl;
using nrbftest::INT32;
using nrbftest::OBJECT;
using nrbftest::PRIMITIVE;
using nrbftest::PRIMITIVE_ARRAY;
using nrbftest::SINGLE;
using nrbftest::STRING;

// Uses lowest() for the low end because min() of a floating-point type is its smallest positive
// normal value, not its most negative one.
template <class T>
Member Extremes(const char* name, bool high) {
    return MakePrimitive<T>(name, high ? std::numeric_limits<T>::max() : std::numeric_limits<T>::lowest());
}

// One member of every kind; used where a test needs a stream that exercises every record.
ClassValue EveryKind() {
    // The truncation and byte-change sweeps below walk over the whole encoding of this value, so a
    // kind of member added here is covered by both. Null and present strings and arrays are mixed
    // with primitives to vary what follows what.
    return {"Game.Everything",
            "Lib, Version=1.2.3.4",
            {
                MakePrimitive("level", int32_t{42}),
                MakeString("title", "Ünïcode ✓"),
                MakeArray<float>("speeds", std::vector<float>{0.5f, -1.0f, 3.25f}),
                MakeArray<bool>("flags", std::nullopt),
                MakeString("missing", std::nullopt),
                MakePrimitive("volume", 0.75),
                MakeArray<bool>("seen", std::vector<bool>{true, false, true}),
                MakePrimitive("on", true),
            }};
}

TEST(NrbfRead, ReadsBackWhatWasWritten) {
    // Null and empty are different values and must stay so: std::nullopt stands for a null member,
    // an empty vector or string for one that is present without content. The string of 300
    // characters is there for its length prefix, which stores seven bits per byte. Lengths up to
    // 127 fit in one byte, while 300 = 2 * 128 + 44 needs two.
    const std::pair<const char*, ClassValue> cases[] = {
        {"no members", {"Empty", "", {}}},
        {"lowest primitives",
         {"Low",
          "Lib",
          {Extremes<bool>("a", false), Extremes<uint8_t>("b", false), Extremes<int8_t>("c", false),
           Extremes<int16_t>("d", false), Extremes<uint16_t>("e", false), Extremes<int32_t>("f", false),
           Extremes<uint32_t>("g", false), Extremes<int64_t>("h", false), Extremes<uint64_t>("i", false),
           Extremes<float>("j", false), Extremes<double>("k", false),
           MakePrimitive("l", -std::numeric_limits<float>::infinity())}}},
        {"highest primitives",
         {"High",
          "Lib",
          {Extremes<bool>("a", true), Extremes<uint8_t>("b", true), Extremes<int8_t>("c", true),
           Extremes<int16_t>("d", true), Extremes<uint16_t>("e", true), Extremes<int32_t>("f", true),
           Extremes<uint32_t>("g", true), Extremes<int64_t>("h", true), Extremes<uint64_t>("i", true),
           Extremes<float>("j", true), Extremes<double>("k", true),
           MakePrimitive("l", std::numeric_limits<double>::denorm_min())}}},
        {"empty and null arrays",
         {"Arrays",
          "Lib",
          {MakeArray<int64_t>("a", std::vector<int64_t>{}), MakeArray<int64_t>("b", std::nullopt),
           MakeArray<double>("c", std::vector<double>{}), MakeArray<uint16_t>("d", std::nullopt)}}},
        {"arrays of every element type",
         {"Arrays",
          "Lib",
          {MakeArray<bool>("a", std::vector<bool>{true, false}),
           MakeArray<uint8_t>("b", std::vector<uint8_t>{0, 255}),
           MakeArray<int8_t>("c", std::vector<int8_t>{-128}),
           MakeArray<int16_t>("d", std::vector<int16_t>{-1, 2}),
           MakeArray<uint16_t>("e", std::vector<uint16_t>{65535}),
           MakeArray<int32_t>("f", std::vector<int32_t>{1, -2, 3}),
           MakeArray<uint32_t>("g", std::vector<uint32_t>{4000000000u}),
           MakeArray<int64_t>("h", std::vector<int64_t>{-5000000000}),
           MakeArray<uint64_t>("i", std::vector<uint64_t>{1ull << 63}),
           MakeArray<float>("j", std::vector<float>{1e-30f, 1e30f}),
           MakeArray<double>("k", std::vector<double>{1e300})}}},
        {"strings",
         {"Strings",
          "Lib",
          {MakeString("a", ""), MakeString("b", std::string(300, 'q')), MakeString("c", std::nullopt)}}},
        {"every kind", EveryKind()},
    };
    for (const auto& [name, value] : cases) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> bytes = Write(value);
        Result plain = Read(bytes);
        ASSERT_TRUE(plain.Ok()) << plain.error.Describe();
        EXPECT_EQ(*plain.value, value);
        // Read again with the shape derived from the value itself. A shape must accept the very
        // value it describes, and checking it must not change the result.
        Result shaped = Read(bytes, ShapeOf(value));
        ASSERT_TRUE(shaped.Ok()) << shaped.error.Describe();
        EXPECT_EQ(*shaped.value, value);
    }
}

TEST(NrbfRead, AcceptsOtherLayoutsADotNetWriterMayUse) {
    // Start opens a stream with class Demo as object 1 and library Lib as id 2, so the ids for
    // strings and arrays in these cases begin at 3.
    const Decl stringMember{"s", STRING};
    struct Case {
        const char* name;
        Bytes bytes;
        ClassValue expected;
    };
    // A reference may come before the record it names, so members can be complete only after later
    // records are read. Two members may share one record, and arrays may follow in another order
    // than the members that refer to them. The long length prefix 84 00 still means 4: the low
    // seven bits of the first byte give 4, its high bit says that another byte follows, and that
    // byte adds 0. The root need not be object 1, as long as header and class agree, here on 7.
    const Case cases[] = {
        {"string written after the class record",
         Bytes().Start({stringMember}).Ref(3).String(3, "late").End(),
         {"Demo", "Lib", {MakeString("s", "late")}}},
        {"one string shared by two members",
         Bytes().Start({{"a", STRING}, {"b", STRING}}).String(3, "x").Ref(3).End(),
         {"Demo", "Lib", {MakeString("a", "x"), MakeString("b", "x")}}},
        {"one array shared by two members",
         Bytes()
             .Start({{"a", PRIMITIVE_ARRAY, SINGLE}, {"b", PRIMITIVE_ARRAY, SINGLE}})
             .Ref(3)
             .Ref(3)
             .ArrayHead(3, 1, SINGLE)
             .Hex("0000803f")
             .End(),
         {"Demo",
          "Lib",
          {MakeArray<float>("a", std::vector{1.0f}), MakeArray<float>("b", std::vector{1.0f})}}},
        {"arrays in another order than their members",
         Bytes()
             .Start({{"a", PRIMITIVE_ARRAY, INT32}, {"b", PRIMITIVE_ARRAY, BOOLEAN}})
             .Ref(3)
             .Ref(4)
             .ArrayHead(4, 1, BOOLEAN)
             .U8(1)
             .ArrayHead(3, 1, INT32)
             .I32(7)
             .End(),
         {"Demo", "Lib", {MakeArray<int32_t>("a", std::vector{7}), MakeArray<bool>("b", std::vector{true})}}},
        {"library records between records",
         Bytes()
             .Header()
             .Library(2, "First")
             .Library(5, "Other")
             .Class({{"a", PRIMITIVE_ARRAY, INT32}}, 1, "Demo", 5)
             .Library(6, "x")
             .Ref(3)
             .Library(7, "y")
             .ArrayHead(3, 0, INT32)
             .Library(8, "z")
             .End(),
         {"Demo", "Other", {MakeArray<int32_t>("a", std::vector<int32_t>{})}}},
        {"single nulls written as null runs",
         Bytes().Start({stringMember, {"a", PRIMITIVE_ARRAY, INT32}}).Hex("0d 01").Hex("0e 01000000").End(),
         {"Demo", "Lib", {MakeString("s", std::nullopt), MakeArray<int32_t>("a", std::nullopt)}}},
        {"non-minimal length prefix",
         Bytes().Header().Library().U8(5).I32(1).Hex("8400").Text("Demo").I32(0).I32(2).End(),
         {"Demo", "Lib", {}}},
        {"other root and header ids",
         Bytes().U8(0).I32(7).I32(0).I32(1).I32(0).Library().Class({}, 7).End(),
         {"Demo", "Lib", {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No shape is given, so the types must come from the streams themselves.
        Result result = Read(c.bytes);
        ASSERT_TRUE(result.Ok()) << result.error.Describe();
        EXPECT_EQ(*result.value, c.expected);
    }
}

// The mark stands before the field that is wrong, which is often inside a record. For a negative
// member count it comes after the class name, not at the start of the class record.
struct BadCase {
    const char* name;
    Bytes bytes;  // Mark() is where the error must be reported
    ErrorKind kind;
    const char* reasonPart;
};

// Kind, offset and reason must all fit, so a stream refused for another cause does not pass. The
// reason is matched by a fragment, which leaves the rest of the wording free. Without a shape the
// stream is read on its own terms.
void ExpectRejected(const BadCase& c, const ClassShape* shape = nullptr) {
    SCOPED_TRACE(c.name);
    Result result = shape ? Read(c.bytes, *shape) : Read(c.bytes);
    // A failed ASSERT leaves this helper but not the caller's loop, so the remaining cases still
    // run. It also keeps the checks below from looking at the error of a successful read.
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(result.error.kind, c.kind) << result.error.Describe();
    EXPECT_EQ(result.error.offset, c.bytes.MarkedOffset()) << result.error.Describe();
    EXPECT_NE(result.error.reason.find(c.reasonPart), std::string::npos) << result.error.Describe();
}

// Writes a class record up to and including the member count. The caller adds the member names,
// the types, the library id and the values, and can spoil any of them. The count is not checked
// against what follows.
Bytes ClassHead(int32_t memberCount) {
    return std::move(Bytes().Header().Library().U8(5).I32(1).Str("Demo").I32(memberCount));
}

TEST(NrbfRead, RejectsMalformedStreamsWithOffsetAndReason) {
    const Decl intArray{"a", PRIMITIVE_ARRAY, INT32};
    // Fifty members that all refer to the same array. The names are filled in below.
    std::vector<Decl> manyArrays(50, Decl{"", PRIMITIVE_ARRAY, BOOLEAN});
    std::vector<std::string> names;
    for (int i = 0; i < 50; ++i) names.push_back(std::string(1, 'm').append(std::to_string(i)));
    // A separate loop, run after names has stopped growing. Growth can move the strings, which
    // would matter to a Decl that merely views its text.
    for (int i = 0; i < 50; ++i) manyArrays[i].name = names[i];
    Bytes expansion = std::move(Bytes().Start(manyArrays));
    for (int i = 0; i < 50; ++i) expansion.Ref(3);
    // One array of 1000 Booleans, shared by 50 members, would become 50,000 values from a stream
    // of less than two kilobytes. The input is well formed, so it is refused as unsupported, with
    // the error at the id of the array that would be multiplied.
    expansion.U8(15).Mark().I32(3).I32(1000).U8(BOOLEAN);
    for (int i = 0; i < 1000; ++i) expansion.U8(0);
    expansion.End();

    // Malformed means that the bytes break the format, Unsupported that they are valid in a form
    // this reader does not take, and Truncated that they promise more than the input holds. A run
    // of 0 nulls is thus Malformed, but a run of 2 Unsupported. The two long length prefixes
    // differ in the same way: ffffffff07 is 2^31 - 1, a legal length that the input cannot fill,
    // while ffffffff0f needs 32 bits and is Malformed whatever follows.
    const BadCase cases[] = {
        {"empty input", Bytes().Mark(), ErrorKind::Truncated, "serialization header"},
        {"another record first", Bytes().Mark().End(), ErrorKind::Malformed,
         "instead of the serialization header"},
        {"unknown format version", Bytes().U8(0).I32(1).I32(-1).Mark().I32(2).I32(0), ErrorKind::Unsupported,
         "version 2.0"},
        {"root is an array", Bytes().Header().Library().Mark().ArrayHead(1, 0, INT32).End(),
         ErrorKind::Mismatch, "is an array, not a class object"},
        {"root is a string", Bytes().Header().Mark().String(1, "hello").End(), ErrorKind::Mismatch,
         "is a string, not a class object"},
        {"root class without member types", Bytes().Header().Library().Mark().U8(3).I32(1).Str("Demo").I32(0),
         ErrorKind::Unsupported, "ClassWithMembers"},
        {"class id is not the root id",
         Bytes().Header().Library().U8(5).Mark().I32(4).Str("Demo").I32(0).I32(2).End(), ErrorKind::Malformed,
         "root id 1"},
        {"undefined library", ClassHead(0).Mark().I32(9).End(), ErrorKind::Malformed, "library id 9"},
        {"library defined twice", Bytes().Header().Library().U8(12).Mark().I32(2).Str("again"),
         ErrorKind::Malformed, "defined twice"},
        {"negative member count", Bytes().Header().Library().U8(5).I32(1).Str("Demo").Mark().I32(-1),
         ErrorKind::Malformed, "member count -1"},
        {"member count beyond the input",
         Bytes().Header().Library().U8(5).I32(1).Str("Demo").Mark().I32(0x7fffffff).I32(2).End(),
         ErrorKind::Truncated, "members need"},
        {"member declared twice",
         ClassHead(2).Str("a").Mark().Str("a").U8(0).U8(0).U8(INT32).U8(INT32).I32(2), ErrorKind::Malformed,
         "declared twice"},
        {"member of a class type", ClassHead(1).Str("o").Mark().U8(OBJECT).I32(2).Null().End(),
         ErrorKind::Unsupported, "binary type Object"},
        {"invalid binary type", ClassHead(1).Str("o").Mark().U8(9).I32(2), ErrorKind::Malformed,
         "binary type 9"},
        {"Char member", ClassHead(1).Str("c").U8(PRIMITIVE).Mark().U8(CHAR).I32(2), ErrorKind::Unsupported,
         "Char"},
        {"invalid primitive type", ClassHead(1).Str("c").U8(PRIMITIVE).Mark().U8(4).I32(2),
         ErrorKind::Malformed, "invalid primitive type 4"},
        {"Boolean other than 0 or 1", Bytes().Start({{"b", PRIMITIVE, BOOLEAN}}).Mark().U8(2).End(),
         ErrorKind::Malformed, "not a Boolean"},
        {"string length over 31 bits", Bytes().Header().Library().U8(5).I32(1).Mark().Hex("ffffffff0f"),
         ErrorKind::Malformed, "31 bits"},
        {"string longer than the input",
         Bytes().Header().Library().U8(5).I32(1).Mark().Hex("ffffffff07").Text("Demo"), ErrorKind::Truncated,
         "bytes long"},
        {"typed primitive as an array value", Bytes().Start({intArray}).Mark().U8(8).U8(INT32).I32(1).End(),
         ErrorKind::Malformed, "expects a reference or null"},
        {"reference to id 0", Bytes().Start({intArray}).Mark().Ref(0).End(), ErrorKind::Malformed,
         "positive"},
        {"reference to the root object", Bytes().Start({intArray}).Mark().Ref(1).End(), ErrorKind::Malformed,
         "root object"},
        {"dangling member reference", Bytes().Start({intArray}).Mark().Ref(3).End(), ErrorKind::Malformed,
         "never defines"},
        {"array nobody references",
         Bytes().Start({intArray}).Null().U8(15).Mark().I32(3).I32(0).U8(INT32).End(), ErrorKind::Malformed,
         "not referenced"},
        {"array of another element type",
         Bytes().Start({intArray}).Ref(3).U8(15).I32(3).I32(0).Mark().U8(SINGLE).End(), ErrorKind::Malformed,
         "holds Single values"},
        {"array where a string is referenced",
         Bytes().Start({{"s", STRING}}).Ref(3).U8(15).I32(3).I32(0).Mark().U8(INT32).End(),
         ErrorKind::Malformed, "is String"},
        {"negative array length", Bytes().Start({intArray}).Ref(3).U8(15).I32(3).Mark().I32(-1).U8(INT32),
         ErrorKind::Malformed, "length -1"},
        {"array length beyond the input",
         Bytes().Start({intArray}).Ref(3).U8(15).I32(3).Mark().I32(0x7fffffff).U8(INT32).End(),
         ErrorKind::Truncated, "needs"},
        {"array defined twice",
         Bytes()
             .Start({intArray, {"b", PRIMITIVE_ARRAY, INT32}})
             .Ref(3)
             .Ref(3)
             .ArrayHead(3, 0, INT32)
             .U8(15)
             .Mark()
             .I32(3)
             .I32(0)
             .U8(INT32)
             .End(),
         ErrorKind::Malformed, "defined twice"},
        {"string record in an array member", Bytes().Start({intArray}).Mark().String(3, "x").End(),
         ErrorKind::Malformed, "holds a string"},
        {"string reusing the root id", Bytes().Start({{"s", STRING}}).U8(6).Mark().I32(1).Str("x").End(),
         ErrorKind::Malformed, "defined twice"},
        {"run of two nulls", Bytes().Start({{"a", STRING}, {"b", STRING}}).Mark().Hex("0d02").End(),
         ErrorKind::Unsupported, "run of 2"},
        {"run of zero nulls", Bytes().Start({{"a", STRING}}).Mark().Hex("0d00").End(), ErrorKind::Malformed,
         "run of 0"},
        {"BinaryArray record",
         Bytes().Start({intArray}).Ref(3).Mark().U8(7).I32(3).U8(0).I32(1).I32(0).U8(0).U8(INT32).End(),
         ErrorKind::Unsupported, "BinaryArray"},
        {"stray record after the class", Bytes().Start({}).Mark().Null().End(), ErrorKind::Malformed,
         "unexpected ObjectNull"},
        {"no message end", Bytes().Start({}).Mark(), ErrorKind::Truncated, "message end"},
        {"bytes after the message end", Bytes().Start({}).End().Mark().U8(0), ErrorKind::Malformed,
         "follow the message end"},
        {"shared array expanding the input", expansion, ErrorKind::Unsupported, "times the input size"},
    };
    // Read without a shape, so a Mismatch in this table comes from a root that is not a class
    // object at all.
    for (const BadCase& c : cases) ExpectRejected(c);
}

TEST(NrbfRead, ChecksTheExpectedClassShape) {
    // The stream must have these members with these types. Their order may differ, as the first
    // check shows.
    const ClassShape shape{"Demo", {{"a", PrimitiveMemberType<int32_t>()}, {"b", ArrayMemberType<float>()}}};
    const std::vector<Decl> fitting = {{"a", PRIMITIVE, INT32}, {"b", PRIMITIVE_ARRAY, SINGLE}};

    // Declares b before a, so the values follow in that order too: a null for the array, then 3.
    // Members have to be matched by name, not by position.
    Result reordered = Read(Bytes().Start({fitting[1], fitting[0]}).Null().I32(3).End(), shape);
    ASSERT_TRUE(reordered.Ok()) << reordered.error.Describe();
    EXPECT_EQ(*reordered.value->Find("a")->PrimitiveIf<int32_t>(), 3);

    // The marks show where each kind of mismatch is reported. A wrong class or an extra member is
    // reported at its name and a wrong type at the byte that gives the element type. A missing
    // member has no bytes of its own, so the member count is marked.
    const BadCase cases[] = {
        {"another class", Bytes().Header().Library().U8(5).I32(1).Mark().Str("Other").I32(0).I32(2).End(),
         ErrorKind::Mismatch, "class is 'Other', expected 'Demo'"},
        {"member missing",
         Bytes()
             .Header()
             .Library()
             .U8(5)
             .I32(1)
             .Str("Demo")
             .Mark()
             .I32(1)
             .Str("a")
             .U8(0)
             .U8(INT32)
             .I32(2)
             .I32(0)
             .End(),
         ErrorKind::Mismatch, "'b' is missing"},
        {"member of another type",
         ClassHead(2).Str("a").Str("b").U8(PRIMITIVE).U8(PRIMITIVE_ARRAY).U8(INT32).Mark().U8(BOOLEAN).I32(2),
         ErrorKind::Mismatch, "'b' is Boolean[], expected Single[]"},
        {"extra member",
         ClassHead(3).Str("a").Str("b").Mark().Str("c").U8(0).U8(7).U8(0).U8(INT32).U8(SINGLE).U8(INT32).I32(
             2),
         ErrorKind::Mismatch, "unexpected member 'c'"},
    };
    for (const BadCase& c : cases) ExpectRejected(c, &shape);
}

// What a .NET writer gives with its other settings: types only when needed (a class record without
// member types, primitives as raw values), and more than one object written to the same file.
TEST(NrbfRead, ReadsTheOtherFormsOfADotNetWriterAgainstTheExpectedShape) {
    // For the streams without member types this shape is the sole source of types. Without it the
    // reader could not tell how many bytes a raw value takes.
    const ClassShape shape{"Demo",
                           {{"a", PrimitiveMemberType<int32_t>()},
                            {"b", ArrayMemberType<bool>()},
                            {"c", PrimitiveMemberType<bool>()},
                            {"d", ArrayMemberType<float>()}}};
    // ClassWithMembers: id, name, count, the names, the library; then the values in declared order.
    auto untyped = [](std::initializer_list<std::string_view> names) {
        // Stops after the library id, where the raw values begin. The caller must write them in
        // the order of the names given here, since nothing in the stream marks which is which.
        Bytes bytes;
        bytes.Header().Library().U8(3).I32(1).Str("Demo").I32(static_cast<int32_t>(names.size()));
        for (std::string_view name : names) bytes.Str(name);
        bytes.I32(2);
        return bytes;
    };
    const ClassValue expected{
        "Demo",
        "Lib",
        {MakePrimitive("a", int32_t{-7}), MakeArray<bool>("b", std::vector{true, false}),
         MakePrimitive("c", true), MakeArray<float>("d", std::nullopt)}};
    // The values follow the names: four bytes for a, a reference for b, one byte for c and a null
    // for d. The array behind b comes after the class, as in a typed stream.
    const Bytes withoutTypes = std::move(
        untyped({"a", "b", "c", "d"}).I32(-7).Ref(3).U8(1).Null().ArrayHead(3, 2, BOOLEAN).U8(1).U8(0).End());
    std::vector<uint8_t> twoStreams = withoutTypes.Data();
    // A complete stream for the same class with a different a and no other members. If the reader
    // went on into it, or took its value, the 99 or the missing members would show up in the
    // checks below.
    std::vector<uint8_t> second = Write({"Demo", "Lib", {MakePrimitive("a", int32_t{99})}});
    twoStreams.insert(twoStreams.end(), second.begin(), second.end());
    // Write puts the member types into the stream, as the round trip without a shape shows, so
    // this covers the typed form with a second stream behind it.
    std::vector<uint8_t> typedThenOther = Write(expected);
    typedThenOther.insert(typedThenOther.end(), second.begin(), second.end());

    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"without member types", withoutTypes.Data()},
        {"without member types, in another order", untyped({"c", "d", "a", "b"})
                                                       .U8(1)
                                                       .Null()
                                                       .I32(-7)
                                                       .Ref(3)
                                                       .ArrayHead(3, 2, BOOLEAN)
                                                       .U8(1)
                                                       .U8(0)
                                                       .End()
                                                       .Data()},
        {"followed by another stream", twoStreams},
        {"with types, followed by another stream", typedThenOther},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        Result result = Read(bytes, shape);
        ASSERT_TRUE(result.Ok()) << result.error.Describe();
        // Compared by name because one of the cases declares its members in another order than
        // expected does.
        for (const Member& member : expected.members) EXPECT_EQ(*result.value->Find(member.name), member);
    }

    // A copy, because withoutTypes is read again at the end of the test. The nine bytes added
    // start like a header but stop short of its 17, which are one byte and four 32-bit integers.
    // They must count as stray bytes, not as another stream, and the error belongs where they
    // begin.
    Bytes partialHeader = withoutTypes;
    partialHeader.Mark().U8(0).I32(1).I32(-1);
    // The shape is enforced on untyped streams as well. Unknown and missing members are Mismatch,
    // as with typed ones. A wrong element type comes to light later, when the array record itself
    // is read: d refers to array 4, the shape asks for Single, and the record says Int32, which is
    // reported there as Malformed.
    const BadCase bad[] = {
        {"without types, a member the shape lacks",
         Bytes()
             .Header()
             .Library()
             .U8(3)
             .I32(1)
             .Str("Demo")
             .I32(2)
             .Str("a")
             .Mark()
             .Str("e")
             .I32(2)
             .I32(1)
             .I32(1)
             .End(),
         ErrorKind::Mismatch, "unexpected member 'e'"},
        {"without types, a member missing",
         Bytes().Header().Library().U8(3).I32(1).Str("Demo").Mark().I32(1).Str("a").I32(2).I32(1).End(),
         ErrorKind::Mismatch, "'b' is missing"},
        {"without types, an array of another type",
         untyped({"a", "b", "c", "d"})
             .I32(1)
             .Ref(3)
             .U8(1)
             .Ref(4)
             .ArrayHead(3, 0, BOOLEAN)
             .U8(15)
             .I32(4)
             .I32(0)
             .Mark()
             .U8(INT32)
             .End(),
         ErrorKind::Malformed, "holds Int32 values"},
        {"a partial header after the message end", partialHeader, ErrorKind::Malformed,
         "follow the message end"},
    };
    for (const BadCase& c : bad) ExpectRejected(c, &shape);

    // The same bytes that were accepted above, now without a shape. With no types from either side
    // the values cannot be decoded, so the form is refused as unsupported.
    Result noShape = Read(withoutTypes);
    ASSERT_FALSE(noShape.Ok());
    EXPECT_EQ(noShape.error.kind, ErrorKind::Unsupported) << noShape.error.Describe();
}

TEST(NrbfRead, EveryTruncationIsReportedAsTruncated) {
    std::vector<uint8_t> bytes = Write(EveryKind());
    // Stops one short of the full size, since the whole stream is valid. The longest cut lacks
    // just the last byte and must still be noticed.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        Result result = Read(std::span(bytes).first(length));
        ASSERT_FALSE(result.Ok());
        // Wherever the cut falls, the missing bytes must be named as the cause, not some follow-up
        // fault such as a bad count or a dangling reference.
        EXPECT_EQ(result.error.kind, ErrorKind::Truncated) << result.error.Describe();
        // The offset may equal length: that is the end of the input, where the next byte was
        // wanted.
        EXPECT_LE(result.error.offset, length);
    }
}

TEST(NrbfRead, SurvivesEverySingleByteChange) {
    const std::vector<uint8_t> original = Write(EveryKind());
    std::size_t accepted = 0;
    for (std::size_t at = 0; at < original.size(); ++at) {
        // Small values can pass for other record types, counts or ids. 0x7f and 0x80 lie on either
        // side of the high bit, which in a length prefix says whether another byte follows, and
        // 0xff sets every bit.
        for (uint8_t replacement : {0x00, 0x01, 0x07, 0x7f, 0x80, 0xff}) {
            // Without this skip the untouched stream would be counted as accepted, and the check
            // after the loops would prove nothing.
            if (original[at] == replacement) continue;
            std::vector<uint8_t> bytes = original;
            bytes[at] = replacement;
            Result result = Read(bytes);
            if (result.Ok()) {
                // Whatever was accepted must be a value the codec can store and read back unchanged.
                ++accepted;
                // Reading the changed bytes without an error is not enough. The value must also
                // survive Write and a second Read, which catches a reader that lets through
                // something the writer cannot express.
                Result again = Read(Write(*result.value));
                ASSERT_TRUE(again.Ok()) << "offset " << at << ": " << again.error.Describe();
                EXPECT_EQ(*again.value, *result.value);
            } else {
                // A refusal must be usable as well: an offset within the input or at its end, and
                // a reason that is not blank.
                EXPECT_LE(result.error.offset, bytes.size()) << "offset " << at;
                EXPECT_FALSE(result.error.reason.empty());
            }
        }
    }
    EXPECT_GT(accepted, 0u);  // changes to values are fine; the sweep does reach the accept path
}

}  // namespace
