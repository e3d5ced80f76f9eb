/*
 * Pins the save format in memory, without touching the disk. A value becomes a class record
 * through ToRecord and bytes through the nrbf writer, then returns through Read, which is given
 * the expected shape, and FromRecord, which yields nothing when the record does not fit. The
 * comparison with hand-written bytes catches a change made alike in writer and reader, which a
 * round trip alone would let pass.
 */
#include <gtest/gtest.h>

#include "platform/nrbf/NrbfTestBytes.h"
#include "template/Saving/SaveData.h"
#include "template/Saving/Vector3Saver.h"

namespace {

using Template::SaveData;

// The record a reset produces: everything zero or off, no sources, twelve tutorial flags cleared.
SaveData Fresh() {
    SaveData data;
    data.tutorials = std::vector<bool>(SaveData::TUTORIAL_COUNT, false);
    return data;
}

TEST(SaveData, FreshRecordHasTheExactFileBytes) {
    // The byte before each text is its length: 3e is 62 for the library name, 11 is 17 for the
    // class name, 0d is 13 for originalLevel. Renaming a member therefore changes both. Four-byte
    // numbers have the low byte first, so 06000000 counts the six members and 0c000000 the twelve
    // flags.
    nrbftest::Bytes expected;
    expected.Hex("00 01000000 ffffffff 01000000 00000000")
        .Hex("0c 02000000 3e")
        .Text("Toybelt, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null")
        .Hex("05 01000000 11")
        .Text("Template.SaveData")
        .Hex("06000000")
        .Hex("0d")
        .Text("originalLevel")
        .Hex("09")
        .Text("fakeLevel")
        .Hex("07")
        .Text("sources")
        .Hex("0e")
        .Text("isAudioEnabled")
        .Hex("0f")
        .Text("isHapticEnabled")
        .Hex("09")
        .Text("tutorials")
        .Hex("00 00 07 00 00 07")  // Int32, Int32, array, Boolean, Boolean, array
        .Hex("08 08 0b 01 01 01")  // Int32, Int32, Single[], Boolean, Boolean, Boolean[]
        .Hex("02000000")
        .Hex("00000000 00000000")  // originalLevel, fakeLevel
        .Hex("0a")                 // sources: null
        .Hex("00 00")              // isAudioEnabled, isHapticEnabled
        .Hex("09 03000000")        // tutorials: object 3
        .Hex("0f 03000000 0c000000 01 000000000000000000000000")
        .Hex("0b");
    EXPECT_EQ(tb::nrbf::Write(Fresh().ToRecord()), expected.Data());
}

TEST(SaveData, RoundTripsThroughTheStream) {
    SaveData haptics = Fresh();
    haptics.isHapticEnabled = true;
    (*haptics.tutorials)[0] = true;
    // Leaves tutorials null while sources is filled, the reverse of the fresh record; the negative
    // level checks that the sign survives.
    SaveData levels;
    levels.originalLevel = 17;
    levels.fakeLevel = -3;
    levels.sources = std::vector<float>{0.5f, -2.25f, 1e20f};
    levels.isAudioEnabled = true;
    SaveData empty;
    empty.sources = std::vector<float>{};
    empty.tutorials = std::vector<bool>{};

    const std::pair<const char*, SaveData> cases[] = {
        {"both arrays null", SaveData{}}, {"fresh", Fresh()},      {"haptics and first tutorial", haptics},
        {"levels and sources", levels},   {"empty arrays", empty},
    };
    for (const auto& [name, data] : cases) {
        SCOPED_TRACE(name);
        tb::nrbf::Result read = tb::nrbf::Read(tb::nrbf::Write(data.ToRecord()), SaveData::RecordShape());
        // Fatal, because read.value is dereferenced next.
        ASSERT_TRUE(read.Ok()) << read.error.Describe();
        EXPECT_EQ(SaveData::FromRecord(*read.value), data);
    }
}

TEST(SaveData, FromRecordRefusesOtherShapes) {
    // Each record starts as a valid one and gets a single change, so a refusal can only come from
    // that change.
    tb::nrbf::ClassValue renamed = Fresh().ToRecord();
    renamed.className = "Template.Other";
    tb::nrbf::ClassValue retyped = Fresh().ToRecord();
    // Same name and same zero, but 64 bits wide: the type alone must be enough to refuse it.
    retyped.members[0] = tb::nrbf::MakePrimitive("originalLevel", int64_t{0});
    tb::nrbf::ClassValue shorter = Fresh().ToRecord();
    shorter.members.pop_back();
    tb::nrbf::ClassValue longer = Fresh().ToRecord();
    longer.members.push_back(tb::nrbf::MakePrimitive("extra", 1));

    for (const auto& record : {renamed, retyped, shorter, longer, Template::Vector3Saver().ToRecord()}) {
        EXPECT_FALSE(SaveData::FromRecord(record).has_value()) << record.className;
    }
}

TEST(Vector3Saver, KeepsItsVectorThroughTheStream) {
    const Template::Vector3Saver saver(glm::vec3(1.5f, -2.0f, 1e-3f));
    tb::nrbf::Result read =
        tb::nrbf::Read(tb::nrbf::Write(saver.ToRecord()), Template::Vector3Saver::RecordShape());
    ASSERT_TRUE(read.Ok()) << read.error.Describe();
    std::optional<Template::Vector3Saver> back = Template::Vector3Saver::FromRecord(*read.value);
    ASSERT_TRUE(back.has_value());
    // Exact equality is right even for 1e-3f, which binary cannot hold exactly, because the stream
    // carries the float's bits and not a decimal text.
    EXPECT_EQ(back->GetVector3(), glm::vec3(1.5f, -2.0f, 1e-3f));
    // Pins the member's name in the stream, which a round trip through our own code would not
    // reveal.
    EXPECT_NE(read.value->Find("x"), nullptr);
}

}  // namespace
