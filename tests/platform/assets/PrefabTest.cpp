/*
 * Checks how JSON templates become objects: nested templates are expanded, overrides applied,
 * references resolved and components woken. The first tests use the shared data folder, where
 * Robot holds Body and Body holds Head. NestedOverridesTest writes three templates of its own, so
 * the values at each level can be read beside the checks and a file can be changed and reloaded. A
 * test loads a template through the cache, instantiates it in the fixture's engine and looks up
 * the copy's parts by path.
 */
#include "platform/assets/Prefab.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "tests/platform/assets/AssetTestTypes.h"

namespace tb::assets_test {
namespace {

using PrefabTest = AssetTest;

TEST_F(PrefabTest, NestedInstancesWithOverridesAndAddedChildren) {
    Prefab* robot = LoadPrefab("Templates/Robot");
    ASSERT_NE(robot, nullptr);
    GameObject* r = Instantiate(*robot);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->name, "Robot");
    EXPECT_EQ(r->tag, "Toy");
    EXPECT_EQ(r->layer, 3);
    EXPECT_EQ(r->GetTransform().LocalPosition(), Vec3(0, 0, 5));
    // The engine holds nothing but this copy, so the template's count must include the objects
    // that come from nested templates.
    EXPECT_EQ(engine.ObjectCount(), robot->ObjectCount());

    // Robot > Body (template) > Head (template inside it) > Eye, plus the added Hat.
    Transform* body = r->GetTransform().Find("Body");
    ASSERT_NE(body, nullptr);
    EXPECT_LT(AngleBetween(body->LocalRotation(), QuatFromEuler({0, 90, 0})), 1e-3f) << "instance transform";
    Transform* head = r->GetTransform().Find("Body/Head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->LocalPosition(), Vec3(0, 1, 0)) << "Body's own override of its Head instance";
    ASSERT_NE(r->GetTransform().Find("Body/Head/Eye"), nullptr);
    ASSERT_NE(r->GetTransform().Find("Body/Head/Hat"), nullptr);
    EXPECT_EQ(head->ChildCount(), 2) << "template children first, then added ones";

    Part* headPart = PartAt(r, "Body/Head");
    // No file above Head changes the label, so the innermost value comes through untouched.
    EXPECT_EQ(headPart->label, "head") << "from Head.json";
    EXPECT_EQ(headPart->hue, Hue::Blue) << "Robot's override wins over Body's (Green) and Head's (Red)";
    EXPECT_FLOAT_EQ(headPart->motion.speed, 4) << "record override changes only the fields it names";
    EXPECT_EQ(headPart->motion.steps, (std::vector<int>{7}));
    // Find reaches inactive objects too, which is how the sleeping arm can be looked up.
    EXPECT_FALSE(r->GetTransform().Find("Body/Arm")->GetGameObject().ActiveSelf());

    GameObject* sleeper = &r->GetTransform().Find("Sleeper")->GetGameObject();
    EXPECT_FALSE(sleeper->ActiveSelf());
    // The object and its component are switched off separately, so both settings must come
    // through.
    EXPECT_FALSE(sleeper->GetComponent<Part>()->Enabled());
}

TEST_F(PrefabTest, ReferencesPointIntoTheirOwnCopy) {
    Prefab* robot = LoadPrefab("Templates/Robot");
    ASSERT_NE(robot, nullptr);
    GameObject* a = Instantiate(*robot);
    GameObject* b = Instantiate(*robot);
    // Each copy is checked against its own objects, so a reference into the template or into the
    // other copy would fail here.
    for (GameObject* r : {a, b}) {
        Part* root = PartAt(r, "");
        Part* body = PartAt(r, "Body");
        Part* head = PartAt(r, "Body/Head");
        Part* arm = PartAt(r, "Body/Arm");
        Part* hat = PartAt(r, "Body/Head/Hat");
        // Written in Robot.json, from Robot's root.
        EXPECT_EQ(root->target.Get(), arm);
        EXPECT_EQ(root->anchor.Get(), &hat->GetGameObject());
        // The list keeps its length of three although its last entry points at nothing; dropping
        // that entry would shift the positions of any that came after it.
        ASSERT_EQ(root->parts.size(), 3u);
        EXPECT_EQ(root->parts[0].Get(), body);
        EXPECT_EQ(root->parts[1].Get(), head);
        EXPECT_TRUE(root->parts[2].IsMissing());
        EXPECT_EQ(hat->target.Get(), arm) << "an added child's references start at the file's root too";
        // Written in Body.json, from Body's root, and carried into Robot.
        EXPECT_EQ(body->target.Get(), head);
        EXPECT_EQ(body->point.Get(), r->GetTransform().Find("Body/Head/Eye"));
        EXPECT_EQ(arm->target.Get(), head);
        EXPECT_EQ(arm->anchor.Get(), &body->GetGameObject());
    }
    EXPECT_NE(PartAt(a, "")->target.Get(), PartAt(b, "")->target.Get());
}

TEST_F(PrefabTest, ReferencesAreWrittenBackAsPathsFromTheRoot) {
    Prefab* robot = LoadPrefab("Templates/Robot");
    ASSERT_NE(robot, nullptr);
    GameObject* r = Instantiate(*robot);
    // The last argument is the object that paths are measured from. A component reference is
    // written as the path, a colon and the type name; an object reference is the path alone.
    const nlohmann::json written =
        WriteFields(*TypeRegistry::Instance().Find<Part>(), PartAt(r, ""), &r->GetTransform());
    EXPECT_EQ(written["target"], "Body/Arm:AssetTestPart");
    EXPECT_EQ(written["anchor"], "Body/Head/Hat");
    // The missing third reference is written as null, so the list keeps its length when it is
    // saved and read again.
    EXPECT_EQ(written["parts"], nlohmann::json({"Body:AssetTestPart", "Body/Head:AssetTestPart", nullptr}));
    EXPECT_EQ(written["point"], nullptr);
    const nlohmann::json body = WriteFields(*TypeRegistry::Instance().Find<Part>(), PartAt(r, "Body"),
                                            r->GetTransform().Find("Body"));
    // The same eye is Body/Head/Eye from the robot's root; measured from Body the path is shorter.
    EXPECT_EQ(body["point"], "Head/Eye:Transform");
}

TEST_F(PrefabTest, AllFieldsAreSetBeforeTheFirstAwakeAndParentsWakeFirst) {
    Prefab* robot = LoadPrefab("Templates/Robot");
    ASSERT_NE(robot, nullptr);
    Instantiate(*robot);
    // Each Awake counts the parts without a label in the whole engine, so zero shows that even the
    // last part was filled before the first one woke.
    EXPECT_EQ(g_unsetAtAwake, 0);
    // Inactive Arm and Sleeper stay asleep; the rest wake depth first, parents before children.
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"Awake:Robot", "OnEnable:Robot", "Awake:Body", "OnEnable:Body",
                                        "Awake:Head", "OnEnable:Head", "Awake:Hat", "OnEnable:Hat"}));
}

TEST_F(PrefabTest, InstantiateUnderAParentOrAtAPose) {
    Prefab* head = LoadPrefab("Templates/Head");
    ASSERT_NE(head, nullptr);
    GameObject* holder = engine.CreateObject("Holder");
    holder->GetTransform().SetPosition({10, 0, 0});
    GameObject* child = Instantiate(*head, &holder->GetTransform());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetTransform().Parent(), &holder->GetTransform());
    // The child keeps the template's local position, here zero, so it lands where its parent is.
    EXPECT_EQ(child->GetTransform().Position(), Vec3(10, 0, 0));

    // The pose is in world space even with a parent. Under a holder at x = 10 the copy stands at
    // (1, 2, 3), which makes its local position (-9, 2, 3).
    GameObject* placed =
        Instantiate(*head, Vec3(1, 2, 3), QuatFromEuler({0, 45, 0}), &holder->GetTransform());
    ASSERT_NE(placed, nullptr);
    EXPECT_LT(glm::length(placed->GetTransform().Position() - Vec3(1, 2, 3)), 1e-5f);
    EXPECT_LT(AngleBetween(placed->GetTransform().Rotation(), QuatFromEuler({0, 45, 0})), 1e-3f);

    GameObject* inactiveParent = engine.CreateObject("Off", nullptr, false);
    // Drops the events of the two copies above, so only the sleeping one is seen below.
    g_events.clear();
    GameObject* asleep = Instantiate(*head, &inactiveParent->GetTransform());
    // The copy itself is switched on; only its parent keeps it from waking.
    EXPECT_TRUE(asleep->ActiveSelf());
    EXPECT_TRUE(g_events.empty()) << "wakes when its parent becomes active";
    inactiveParent->SetActive(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"Awake:Head", "OnEnable:Head"}));
}

// Templates in a folder of their own: Outer holds an instance of Middle, which holds one of Inner; each
// level overrides parts of records, lists and references of the levels below.
class NestedOverridesTest : public AssetTest {
protected:
    // The base SetUp goes first, because it sets the root to the shared data and empties the
    // cache. The root moves to this folder last, once the three files exist.
    void SetUp() override {
        AssetTest::SetUp();
        _root = std::filesystem::temp_directory_path() / ("toybelt_nested_" + std::to_string(::getpid()));
        std::filesystem::create_directories(_root / "Templates");
        // The lowest level sets both the record's fields and two moves, so the levels above have
        // something to change. The anchor of Tip is ".", which is Tip itself here.
        Write("Inner", R"({"type": "Prefab", "root": {"name": "Inner",
            "components": [{"type": "AssetTestPart", "fields": {"label": "inner", "hue": "Green",
                "motion": {"speed": 2, "steps": [1, 2]}, "moves": [{"speed": 5, "steps": [9]}, {"hue": "Blue"}],
                "target": "Tip:AssetTestPart"}}],
            "children": [{"name": "Tip", "components": [{"type": "AssetTestPart",
                "fields": {"label": "tip", "anchor": "."}}]}]}})");
        // Override paths start at the nested instance: "." is Inner's root and "Tip" its child.
        // The component's own target starts at Middle, so the same child is Inner/Tip there.
        Write("Middle", R"({"type": "Prefab", "root": {"name": "Middle",
            "components": [{"type": "AssetTestPart", "fields": {"label": "middle", "target": "Inner/Tip:AssetTestPart"}}],
            "children": [{"template": "Templates/Inner", "overrides": [
                {"path": ".", "component": "AssetTestPart", "fields": {"motion": {"speed": 3}, "moves": [{"hue": "Green"}]}},
                {"path": "Tip", "component": "AssetTestPart", "fields": {"motion": {"hue": "Blue"}}}]}]}})");
        WriteOuter("inner2");
        Resources::SetRoot(_root);
    }
    void TearDown() override {
        // The base empties the cache first, then the folder that its templates were read from
        // goes.
        AssetTest::TearDown();
        std::filesystem::remove_all(_root);
    }
    void Write(const std::string& name, const std::string& text) {
        // The stream is a temporary, so the file is written and closed by the end of this
        // statement and can be loaded at once.
        std::ofstream(_root / "Templates" / (name + ".json")) << text;
    }
    // Only the label of Inner varies, so a reload can be told from the first load. Inner gets two
    // overrides in a row to test that they add up. In the last one the path starts at the Middle
    // instance, while the anchor "Middle" is found from Outer's root.
    void WriteOuter(const std::string& innerLabel) {
        Write("Outer", R"({"type": "Prefab", "root": {"name": "Outer",
            "components": [{"type": "AssetTestPart", "fields": {"label": "outer", "target": "Middle/Inner:AssetTestPart",
                "parts": ["Middle/Inner/Tip:AssetTestPart"]}}],
            "children": [{"template": "Templates/Middle", "overrides": [
                {"path": "Inner", "component": "AssetTestPart", "fields": {"motion": {"hue": "Blue"}, "label": ")" +
                           innerLabel + R"("}},
                {"path": "Inner", "component": "AssetTestPart", "fields": {"motion": {"steps": [4]}}},
                {"path": "Inner/Tip", "component": "AssetTestPart", "fields": {"motion": {"speed": 6}, "anchor": "Middle"}}]}]}})");
    }

    std::filesystem::path _root;
};

TEST_F(NestedOverridesTest, EachFieldEndsAsTheOverridesAppliedInOrderLeaveIt) {
    Prefab* outer = LoadPrefab("Templates/Outer");
    ASSERT_NE(outer, nullptr);
    GameObject* a = Instantiate(*outer);
    GameObject* b = Instantiate(*outer);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    for (GameObject* r : {a, b}) {
        Part* root = PartAt(r, "");
        Part* middle = PartAt(r, "Middle");
        Part* inner = PartAt(r, "Middle/Inner");
        Part* tip = PartAt(r, "Middle/Inner/Tip");
        ASSERT_TRUE(root && middle && inner && tip);
        EXPECT_EQ(inner->label, "inner2");
        EXPECT_EQ(inner->hue, Hue::Green) << "set by Inner only";
        // Followed through the files: Inner sets speed 2, steps 1 and 2 and no hue; Middle changes
        // the speed to 3; Outer sets the hue to Blue and then the steps to 4. Each override leaves
        // the fields it does not name alone.
        EXPECT_FLOAT_EQ(inner->motion.speed, 3) << "Middle's override of one record field";
        EXPECT_EQ(inner->motion.hue, Hue::Blue) << "Outer's override of another";
        EXPECT_EQ(inner->motion.steps, (std::vector<int>{4}))
            << "Outer's later override of the record's list";
        // Inner has two moves and Middle gives one. A list is replaced as a whole, not merged by
        // position, so neither the speed of 5 nor the step 9 survives.
        ASSERT_EQ(inner->moves.size(), 1u) << "Middle's list replaces Inner's";
        EXPECT_FLOAT_EQ(inner->moves[0].speed, 1) << "a replacing list's elements start from their defaults";
        EXPECT_EQ(inner->moves[0].hue, Hue::Green);
        EXPECT_TRUE(inner->moves[0].steps.empty());
        EXPECT_FLOAT_EQ(tip->motion.speed, 6);
        // The hue comes from Middle and the speed above from Outer, so overrides from two levels
        // meet in one record.
        EXPECT_EQ(tip->motion.hue, Hue::Blue);
        EXPECT_EQ(tip->label, "tip");
        // References, each into its own copy: written in each of the three files.
        EXPECT_EQ(inner->target.Get(), tip);
        EXPECT_EQ(middle->target.Get(), tip);
        EXPECT_EQ(root->target.Get(), inner);
        ASSERT_EQ(root->parts.size(), 1u);
        EXPECT_EQ(root->parts[0].Get(), tip);
        EXPECT_EQ(tip->anchor.Get(), &middle->GetGameObject()) << "Outer's override wins over Inner's \".\"";
    }
    EXPECT_NE(PartAt(a, "Middle/Inner/Tip"), PartAt(b, "Middle/Inner/Tip"));
}

TEST_F(NestedOverridesTest, AReloadedTemplateMakesNewCopiesFromItsNewFile) {
    Prefab* outer = LoadPrefab("Templates/Outer");
    ASSERT_NE(outer, nullptr);
    GameObject* before = Instantiate(*outer);
    ASSERT_NE(before, nullptr);
    // Rewrites the file while the template is still loaded and a copy of it is alive.
    WriteOuter("reloaded");
    ContentError error;
    ASSERT_TRUE(Resources::ReloadTemplate("Templates/Outer", error)) << error.Text();
    // Pointers to the template held elsewhere stay good over a reload, because the object is
    // filled anew and not replaced.
    EXPECT_EQ(Resources::Load<Prefab>("Templates/Outer"), outer) << "the same template, with a new tree";
    GameObject* after = Instantiate(*outer);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(PartAt(after, "Middle/Inner")->label, "reloaded");
    EXPECT_EQ(PartAt(after, "Middle/Inner")->motion.steps, (std::vector<int>{4}));
    EXPECT_EQ(PartAt(after, "")->target.Get(), PartAt(after, "Middle/Inner"));
    EXPECT_EQ(PartAt(before, "Middle/Inner")->label, "inner2") << "copies made before keep what they had";
    // The new file changes a label and no objects, so both copies have the same count, and the
    // reload itself leaves nothing in the engine.
    EXPECT_EQ(engine.ObjectCount(), 2 * outer->ObjectCount());
}

TEST_F(PrefabTest, ABrokenTemplateLeavesNothingBehind) {
    Resources::SetRoot(BadDir());
    // Compared after each failure, so objects left over from a half-built template would show.
    const size_t before = engine.ObjectCount();
    LogCapture log;
    EXPECT_EQ(Resources::Load<Prefab>("UnknownComponent"), nullptr);
    EXPECT_EQ(engine.ObjectCount(), before);
    Prefab empty;
    // A template that was never loaded has no tree to copy; the result is null and no object is
    // made.
    EXPECT_EQ(Instantiate(empty), nullptr);
    EXPECT_EQ(engine.ObjectCount(), before);
    // One failed load and one failed copy, with two errors between them.
    EXPECT_EQ(log.CountAt(LogLevel::Error), 2);
}

}  // namespace
}  // namespace tb::assets_test
