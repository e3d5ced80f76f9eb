/*
 * Checks how JSON text turns into field values on registered C++ records and back again. Text is
 * parsed, read into a set of field entries against the type's description, and only then applied
 * to an object; writing goes straight from object to JSON. The sample records cover the supported
 * kinds of field, including nested lists, records and optional boxed records. Further tests pin
 * down how several sets merge or fold into one, what the error messages say, and where references
 * into a scene are allowed. The types must be registered before any of this works, which the
 * fixture does before each test.
 */
#include "platform/reflect/FieldJson.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/reflect/TypeRegistry.h"

namespace tb {
namespace {

using nlohmann::json;

// The values are neither zero-based nor consecutive, so code that mistook a name's position for
// its value would be caught.
enum class Shade { Light = 1, Dark = 5 };

struct Leg {
    float length = 1;
    Shade shade = Shade::Light;
    // Member by member; lets the tests compare legs, and lists of them, with EXPECT_EQ.
    bool operator==(const Leg&) const = default;
};

// One field for each kind of value the reader handles. A new field here also needs its line in
// RegisterTypes, or JSON that names it is refused as an unknown field.
struct AllKinds {
    bool flag = false;
    int count = 0;
    float ratio = 0;
    double precise = 0;
    std::string label;
    Shade shade = Shade::Light;
    Vec2 size{0, 0};
    Vec3 offset{0, 0, 0};
    Vec4 plane{0, 0, 0, 0};
    Quat turn = QuatIdentity();
    Color tint;
    std::vector<int> steps;
    // Kept apart from the other lists because std::vector<bool> packs its elements into bits and
    // gives no reference to a single bool, so generic element code cannot treat it like `steps`.
    std::vector<bool> switches;
    std::vector<std::vector<std::string>> words;
    Leg leg;
    std::vector<Leg> legs;
    Box<Leg> spare;
};

// Records inside records and lists of them, for folding overrides.
struct Joint {
    Leg leg;
    float angle = 0;
};

// Has a record that holds a record, a list of such records and two plain fields, so the folding
// test can mix all three in one set.
struct Rig {
    Joint joint;
    std::vector<Joint> joints;
    std::string label;
    int count = 0;
};

// Runs before each test against a registry that outlives them, so registering the same types again
// under the same names has to be accepted. The names given here are the ones the error messages
// quote.
void RegisterTypes() {
    TypeRegistry& reg = TypeRegistry::Instance();
    reg.Enum<Shade>("ReflectTestShade", {{"Light", Shade::Light}, {"Dark", Shade::Dark}});
    reg.Record<Leg>("ReflectTestLeg").Field("length", &Leg::length).Field("shade", &Leg::shade);
    reg.Record<AllKinds>("ReflectTestAllKinds")
        .Field("flag", &AllKinds::flag)
        .Field("count", &AllKinds::count)
        .Field("ratio", &AllKinds::ratio)
        .Field("precise", &AllKinds::precise)
        .Field("label", &AllKinds::label)
        .Field("shade", &AllKinds::shade)
        .Field("size", &AllKinds::size)
        .Field("offset", &AllKinds::offset)
        .Field("plane", &AllKinds::plane)
        .Field("turn", &AllKinds::turn)
        .Field("tint", &AllKinds::tint)
        .Field("steps", &AllKinds::steps)
        .Field("switches", &AllKinds::switches)
        .Field("words", &AllKinds::words)
        .Field("leg", &AllKinds::leg)
        .Field("legs", &AllKinds::legs)
        .Field("spare", &AllKinds::spare);
    reg.Record<Joint>("ReflectTestJoint").Field("leg", &Joint::leg).Field("angle", &Joint::angle);
    reg.Record<Rig>("ReflectTestRig")
        .Field("joint", &Rig::joint)
        .Field("joints", &Rig::joints)
        .Field("label", &Rig::label)
        .Field("count", &Rig::count);
}

class FieldJsonTest : public testing::Test {
protected:
    void SetUp() override { RegisterTypes(); }
    const TypeInfo& Type() { return *TypeRegistry::Instance().Find<AllKinds>(); }

    // Reads `text` into `out`; the error text (empty on success).
    std::string Read(const std::string& text, AllKinds& out) {
        // Each stage returns its error before the next one starts. As applying comes last, a text
        // with one bad field leaves `out` untouched, even if the fields before it were fine.
        json j;
        ContentError error;
        if (!ParseJson(text, "test.json", j, error)) return error.Text();
        FieldReadContext context;
        context.file = "test.json";
        // Collects the values first instead of writing them straight into `out`.
        FieldSet set;
        if (!ReadFieldSet(Type(), j, "fields", context, set, error)) return error.Text();
        ApplyFieldSet(Type(), &out, set);
        return "";
    }
};

TEST_F(FieldJsonTest, EveryKindReadsAndWritesBack) {
    // Braces holding name and value pairs become a JSON object, other braces an array. The empty
    // word list is spelled json::array() because bare braces would not give an empty array.
    const json written = {
        {"flag", true},
        {"count", -7},
        {"ratio", 0.92},
        {"precise", 0.1},
        {"label", "crate"},
        {"shade", "Dark"},
        {"size", {1.5, 2}},
        {"offset", {0, 1, -2}},
        {"plane", {0, 1, 0, 3}},
        {"turn", {0, 90, 0}},
        {"tint", {1, 0.5, 0, 1}},
        {"steps", {3, 1, 2}},
        {"switches", {true, false, true}},
        {"words", {{"a", "b"}, json::array(), {"c"}}},
        {"leg", {{"length", 2}, {"shade", "Dark"}}},
        {"legs", {{{"length", 3}, {"shade", "Light"}}, {{"length", 4}, {"shade", "Dark"}}}},
        {"spare", {{"length", 6}, {"shade", "Light"}}},
    };
    AllKinds a;
    // Goes through text rather than passing the json value, so parsing is covered as well.
    ASSERT_EQ(Read(written.dump(), a), "");
    EXPECT_TRUE(a.flag);
    EXPECT_EQ(a.count, -7);
    EXPECT_FLOAT_EQ(a.ratio, 0.92f);
    // Compared as a double: passing through float on the way would leave about 0.1000000015.
    EXPECT_DOUBLE_EQ(a.precise, 0.1);
    EXPECT_EQ(a.label, "crate");
    EXPECT_EQ(a.shade, Shade::Dark);
    EXPECT_EQ(a.size, Vec2(1.5f, 2));
    EXPECT_EQ(a.offset, Vec3(0, 1, -2));
    EXPECT_EQ(a.plane, Vec4(0, 1, 0, 3));
    // Compared by the angle between the two turns, since a quaternion and its negative stand for
    // the same rotation.
    EXPECT_LT(AngleBetween(a.turn, QuatFromEuler({0, 90, 0})), 1e-3f);
    EXPECT_EQ(a.tint, (Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(a.steps, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(a.switches, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(a.words, (std::vector<std::vector<std::string>>{{"a", "b"}, {}, {"c"}}));
    EXPECT_EQ(a.leg, (Leg{2, Shade::Dark}));
    EXPECT_EQ(a.legs, (std::vector<Leg>{{3, Shade::Light}, {4, Shade::Dark}}));
    ASSERT_TRUE(a.spare.HasValue());
    EXPECT_EQ(*a.spare.Get(), (Leg{6, Shade::Light}));

    // Written back field for field; floats keep their short form (0.92, not 0.9200000166893005).
    json back = WriteFields(Type(), &a);
    // One rotation can be written as several Euler triples, so the written angles are turned back
    // into a rotation and compared as such. The field is then taken out of both sides before the
    // exact comparison.
    const Vec3 turn(back["turn"][0].get<float>(), back["turn"][1].get<float>(), back["turn"][2].get<float>());
    EXPECT_LT(AngleBetween(QuatFromEuler(turn), a.turn), 1e-3f);
    back.erase("turn");
    json expected = written;
    expected.erase("turn");
    // JSON numbers compare by value, so a 2 in the source matches a written 2.0. Object keys are
    // kept sorted, so the order of fields plays no part.
    EXPECT_EQ(back, expected);
}

// A boxed record is written as the record itself, or null for none, and reads back the same way;
// a copy of its owner holds a copy of it.
TEST_F(FieldJsonTest, ABoxHoldsOneRecordOrNone) {
    AllKinds a;
    EXPECT_TRUE(WriteFields(Type(), &a)["spare"].is_null()) << "none is written as null";
    // The box was empty, so reading a record has to create one from Leg's defaults first: length 2
    // comes from the text, Light from the constructor.
    ASSERT_EQ(Read(R"({"spare": {"length": 2}})", a), "");
    ASSERT_TRUE(a.spare.HasValue());
    EXPECT_EQ(*a.spare.Get(), (Leg{2, Shade::Light})) << "fields left out keep their defaults";
    AllKinds copy = a;
    // Changes the copy only; if both owners shared one record, the original would now read 9 as
    // well.
    copy.spare.Get()->length = 9;
    EXPECT_FLOAT_EQ(a.spare.Get()->length, 2) << "copies are deep";
    EXPECT_EQ(WriteFields(Type(), &a)["spare"], json::parse(R"({"length": 2, "shade": "Light"})"));
    ASSERT_EQ(Read(R"({"spare": null})", a), "");
    EXPECT_FALSE(a.spare.HasValue()) << "null empties it";
}

TEST_F(FieldJsonTest, OmittedFieldsKeepDefaultsAndShortForms) {
    AllKinds a;
    // A value other than the default, to show that the text replaces it.
    a.count = 42;
    // In the short colour form each pair of hex digits is divided by 255: FF gives 1, and 80 is
    // 128 / 255, about 0.502, for alpha.
    ASSERT_EQ(Read(R"({"tint": "#FF000080", "count": 3.0})", a), "");
    EXPECT_EQ(a.count, 3) << "a whole number written with a point is still a whole number";
    EXPECT_EQ(a.tint, (Color{1, 0, 0, 128.0f / 255.0f}));
    // Three numbers leave alpha at 1, even though the colour read just before had set it to about
    // 0.5.
    ASSERT_EQ(Read(R"({"tint": [0.5, 0.5, 0.5]})", a), "");
    EXPECT_EQ(a.tint, (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(a.label, "") << "fields left out keep their constructor values";
}

TEST_F(FieldJsonTest, RecordsMergeAndListsReplace) {
    // The order overrides are applied in: a later entry changes only the record fields it names,
    // and a later list replaces the whole list (its elements start from their defaults).
    AllKinds a;
    ASSERT_EQ(
        Read(R"({"leg": {"length": 5, "shade": "Dark"}, "legs": [{"length": 7, "shade": "Dark"}, {}]})", a),
        "");
    // Read into the same object. The leg keeps Dark because only its length is named. The list
    // shrinks from two elements to one, and that one is Light, so nothing of the earlier Dark
    // element at its place is carried over.
    ASSERT_EQ(Read(R"({"leg": {"length": 6}, "legs": [{"length": 8}]})", a), "");
    EXPECT_EQ(a.leg, (Leg{6, Shade::Dark}));
    EXPECT_EQ(a.legs, (std::vector<Leg>{{8, Shade::Light}}));
}

// Folding merges entries for the same field into one. For the second case the joint's three
// entries become a single one with length 2, Dark and angle 7. An empty list must survive folding
// as an entry, because applying it clears what was there.
TEST_F(FieldJsonTest, AFoldedSetLeavesWhatApplyingItsEntriesInOrderLeaves) {
    const TypeInfo& rig = *TypeRegistry::Instance().Find<Rig>();
    // Each case: the entries of a template and of the overrides over it, in order.
    const std::vector<std::vector<std::string>> cases = {
        {R"({"count": 1, "label": "a"})", R"({"count": 2})", R"({"count": 3, "label": "b"})"},
        // A record inside a record, given one field at a time.
        {R"({"joint": {"leg": {"length": 2}, "angle": 5}})", R"({"joint": {"leg": {"shade": "Dark"}}})",
         R"({"joint": {"angle": 7}})"},
        // A later list replaces an earlier one whole: its elements do not merge with the earlier ones.
        {R"({"joints": [{"leg": {"length": 3}}, {"angle": 1}]})", R"({"joints": [{"angle": 2}]})"},
        {R"({"joints": [{"angle": 2}]})", R"({"joints": []})"},
        // Other fields between entries for one field.
        {R"({"joint": {"leg": {"length": 2}}, "label": "x"})", R"({"count": 4})",
         R"({"joint": {"leg": {"length": 9}}, "joints": [{}]})", R"({"label": "y"})"},
    };
    for (const std::vector<std::string>& entries : cases) {
        FieldSet set;
        FieldReadContext context;
        for (const std::string& text : entries) {
            FieldSet part;
            ContentError error;
            ASSERT_TRUE(ReadFieldSet(rig, json::parse(text), "fields", context, part, error)) << error.Text();
            // Appended in reading order; where two entries name the same field, the later one has
            // to win.
            set.insert(set.end(), part.begin(), part.end());
        }
        const FieldSet folded = FoldFieldSet(set);
        // From values that the entries only partly replace.
        Rig start;
        start.joint = Joint{Leg{4, Shade::Dark}, 30};
        // Three elements, more than any list in the cases, so a list that was merged or only
        // partly replaced would leave extra joints behind.
        start.joints = {Joint{Leg{6, Shade::Dark}, 1}, Joint{}, Joint{}};
        start.label = "start";
        start.count = 9;
        // Both runs start from equal copies, so any difference comes from folding alone.
        Rig inOrder = start, once = start;
        ApplyFieldSet(rig, &inOrder, set);
        ApplyFieldSet(rig, &once, folded);
        // Compared as JSON, which covers each registered field, as Rig has no equality operator.
        EXPECT_EQ(WriteFields(rig, &once), WriteFields(rig, &inOrder)) << entries.front();
        // Fields are told apart by the address of their description; insert reports false when the
        // same one turns up twice.
        std::set<const FieldInfo*> fields;
        for (const FieldEntry& e : folded)
            EXPECT_TRUE(fields.insert(e.field).second) << "one entry per field";
        for (const FieldEntry& e : folded)
            if (e.field->name == "joint") {
                // Entries inside a record must be folded too, not just gathered under one outer
                // entry. This looks one level down, at `leg` and `angle`.
                std::set<const FieldInfo*> inner;
                for (const FieldEntry& f : e.value.fields) EXPECT_TRUE(inner.insert(f.field).second);
            }
    }
}

// A path names nested fields with dots and list elements with zero-based indexes, so
// `fields.legs[1].length` is the second leg. Close misspellings get a suggestion, while "Purple"
// resembles no name and gets the full list. Values are not converted between kinds: 1 is no bool,
// and 5 is refused for `shade` although Dark has that value. Three billion is refused as a count
// because a 32-bit int ends at 2147483647.
TEST_F(FieldJsonTest, BadValuesNameTheFieldPath) {
    struct Case {
        const char* json;
        // A part of the message is enough; some rows leave out the file name or the end of the
        // text.
        const char* error;
    };
    const Case cases[] = {
        {R"({"ratio": "fast"})", R"(test.json: fields.ratio: expected a number, got "fast")"},
        {R"({"raito": 1})",
         R"(test.json: fields.raito: unknown field "raito" on ReflectTestAllKinds (did you mean "ratio"?))"},
        {R"({"shade": "Drak"})",
         R"(test.json: fields.shade: unknown ReflectTestShade "Drak" (did you mean "Dark"?))"},
        {R"({"shade": "Purple"})", R"(fields.shade: unknown ReflectTestShade "Purple"; one of Light, Dark)"},
        {R"({"shade": 5})", R"(fields.shade: expected a ReflectTestShade name (one of Light, Dark), got 5)"},
        {R"({"count": 1.5})", "fields.count: expected a whole number, got 1.5"},
        {R"({"count": 3000000000})", "fields.count: expected a whole number, got 3000000000"},
        {R"({"count": -3000000000})", "fields.count: expected a whole number, got -3000000000"},
        {R"({"count": -3000000000.0})", "fields.count: expected a whole number, got -3000000000.0"},
        {R"({"flag": 1})", "fields.flag: expected true or false, got 1"},
        {R"({"label": 3})", "fields.label: expected a string, got 3"},
        {R"({"offset": [1, 2]})", "fields.offset: expected [x, y, z], got [1,2]"},
        {R"({"turn": [0, 0, 0, 1]})", "fields.turn: expected Euler angles [x, y, z] in degrees"},
        {R"({"tint": "#GG0000"})", "fields.tint: expected [r, g, b, a]"},
        {R"({"steps": [1, "two"]})", R"(fields.steps[1]: expected a whole number, got "two")"},
        {R"({"legs": [{}, {"length": true}]})", "fields.legs[1].length: expected a number, got true"},
        {R"({"leg": {"lenght": 1}})", R"(fields.leg.lenght: unknown field "lenght" on ReflectTestLeg)"},
        {R"({"leg": 2})", "fields.leg: expected an object with fields of ReflectTestLeg, got 2"},
        {R"({"spare": [{"length": 1}]})", "fields.spare: expected an object with fields of ReflectTestLeg"},
        {R"({"spare": {"length": "long"}})", R"(fields.spare.length: expected a number, got "long")"},
        {R"([1])", "fields: expected an object with fields of ReflectTestAllKinds"},
    };
    for (const Case& c : cases) {
        // A new object per row, so no row depends on the one before.
        AllKinds a;
        const std::string error = Read(c.json, a);
        // Accepted input gives an empty error, in which the expected text cannot be found, so a
        // bad value that slips through fails here too.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.json << "\n  gave: " << error;
    }
}

TEST_F(FieldJsonTest, ParseErrorsGiveLineAndColumn) {
    json j;
    ContentError error;
    // The colon after "b" is left out, on the third line of the text.
    EXPECT_FALSE(ParseJson("{\n  \"a\": 1,\n  \"b\" 2\n}", "x.json", j, error));
    // A result of 0 from rfind with start 0 means "begins with". The column is left open, so the
    // check does not depend on where exactly the parser stops.
    EXPECT_EQ(error.Text().rfind("x.json: line 3, column ", 0), 0u) << error.Text();
    EXPECT_NE(error.Text().find("syntax error"), std::string::npos) << error.Text();

    // The key "k" may appear in both list elements; it is the repeat within the second object,
    // index 1, that is refused. The parser library by itself would accept it and keep one value.
    EXPECT_FALSE(ParseJson(R"({"list": [{"k": 1}, {"k": 2, "k": 3}]})", "x.json", j, error));
    EXPECT_EQ(error.Text(), R"(x.json: list[1]: key "k" is given twice)");

    // Both comment styles are accepted, in front of the document and between a key and its value.
    ASSERT_TRUE(ParseJson("// comments are allowed\n{\"a\": /* here too */ 1}", "x.json", j, error));
    EXPECT_EQ(j["a"], 1);
}

TEST_F(FieldJsonTest, SceneReferencesNeedATemplateOrScene) {
    struct Holder {
        ObjectRef target;
    };
    // Registered here because Holder is local to this test and RegisterTypes cannot name it.
    TypeRegistry::Instance().Record<Holder>("ReflectTestHolder").Field("target", &Holder::target);
    FieldReadContext context;
    context.file = "settings.json";
    FieldSet set;
    ContentError error;
    // `sceneRefs` has not been set on the context, so even a well-formed path is refused.
    EXPECT_FALSE(ReadFieldSet(*TypeRegistry::Instance().Find<Holder>(), json{{"target", "Slots/Slot1"}},
                              "fields", context, set, error));
    EXPECT_EQ(error.Text(),
              "settings.json: fields.target: references to objects and components work only inside templates "
              "and scenes");
    // The one thing changed between the two reads; type, JSON and path stay the same.
    context.sceneRefs = true;
    set.clear();
    ASSERT_TRUE(ReadFieldSet(*TypeRegistry::Instance().Find<Holder>(), json{{"target", "Slots/Slot1"}},
                             "fields", context, set, error));
    ASSERT_EQ(set.size(), 1u);
    // Reading does not look the object up: the entry is marked pending and carries the path as
    // text, so no scene is needed at this stage.
    EXPECT_TRUE(set[0].value.pending) << "left as a path until the whole tree is known";
    EXPECT_EQ(set[0].value.text, "Slots/Slot1");
}

}  // namespace
}  // namespace tb
