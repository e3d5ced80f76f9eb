/*
 * Checks how LoadScene turns a scene file into objects in the engine: it returns a scene id, or 0
 * on failure, and the tests look the id up with FindScene and walk the roots from there. Awake
 * calls are recorded in g_events and g_unsetAtAwake, which show that references are filled before
 * any object wakes. Further tests cover several scenes side by side, failures that must leave the
 * engine as it was, and staged scenes that load with warnings where an ordinary one fails.
 */
#include "platform/assets/SceneFile.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/registry/PlatformTypes.h"
#include "platform/ui/Image.h"
#include "tests/platform/assets/AssetTestTypes.h"

namespace tb::assets_test {
namespace {

using SceneFileTest = AssetTest;

TEST_F(SceneFileTest, LoadsRootsIntoANewSceneWithReferencesBetweenThem) {
    const int main = LoadScene(engine, "Scenes/Main");
    ASSERT_NE(main, 0);
    const SceneInfo* scene = engine.FindScene(main);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->name, "MainTest");
    ASSERT_EQ(scene->roots.size(), 2u);
    GameObject* manager = &scene->roots[0]->GetGameObject();
    GameObject* level = &scene->roots[1]->GetGameObject();
    EXPECT_EQ(manager->name, "Manager");
    GameObject* robot = &level->GetTransform().Find("Robot")->GetGameObject();
    EXPECT_EQ(robot->GetTransform().LocalPosition(), Vec3(1, 0, 0))
        << "the instance's position replaces the template's";
    Part* part = manager->GetComponent<Part>();
    // The manager is the first root and its target lies under the second, so references can't be
    // resolved while the roots are made one by one; all of them must exist first.
    EXPECT_EQ(part->target.Get(), robot->GetComponent<Part>());
    EXPECT_EQ(part->anchor.Get(), &robot->GetTransform().Find("Body/Head")->GetGameObject());
    EXPECT_EQ(PartAt(robot, "Body/Arm")->target.Get(), PartAt(robot, "Body/Head"))
        << "template references inside";
}

TEST_F(SceneFileTest, EverythingIsSetBeforeAnyAwakeThenRootsWakeInOrder) {
    ASSERT_NE(LoadScene(engine, "Scenes/Main"), 0);
    EXPECT_EQ(g_unsetAtAwake, 0) << "the manager wakes first and already sees the level's fields";
    // An ASSERT, because the indexing below would otherwise run past the end. Entry 1 is left
    // unchecked; only the manager waking before the robot is fixed here.
    ASSERT_GE(g_events.size(), 4u);
    EXPECT_EQ(g_events[0], "Awake:Manager");
    EXPECT_EQ(g_events[2], "Awake:Robot");
}

TEST_F(SceneFileTest, ScenesLoadAdditively) {
    const int main = LoadScene(engine, "Scenes/Main");
    const size_t afterMain = engine.ObjectCount();
    const int extra = LoadScene(engine, "Scenes/Extra");
    ASSERT_NE(extra, 0);
    EXPECT_NE(extra, main);
    EXPECT_EQ(engine.FindScene(extra)->name, "Extra") << "named after the file when it has no name";
    EXPECT_EQ(engine.FindScene(extra)->roots.at(0)->GetGameObject().name, "ExtraHead");
    EXPECT_EQ(engine.FindScene(main)->roots.size(), 2u);
    EXPECT_EQ(engine.ActiveScene(), main) << "loading another scene does not change the active one";
    engine.UnloadScene(extra);
    // The count is compared only after a step, so UnloadScene is free to leave the actual
    // destruction to the next one.
    engine.Step(0.1f);
    EXPECT_EQ(engine.ObjectCount(), afterMain);
}

TEST_F(SceneFileTest, AFailingLoadLeavesNoObjectOrScene) {
    Resources::SetRoot(BadDir());
    struct Case {
        const char* path;
        const char* error;
    };
    // The first fault sits in objects[1], so whatever was made of objects[0] must be undone.
    // Unlike an absent asset, an absent scene is an error. The last file is a valid asset, just
    // not a scene.
    const Case cases[] = {
        {"BadScene",
         R"(BadScene.json: objects[1].chidren: unknown key "chidren" in an object (did you mean "children"?))"},
        {"NoSuchScene", "NoSuchScene.json: no such scene file"},
        {"Good/Other", R"(Other.json: type: expected a "Scene" file)"},
    };
    for (const Case& c : cases) {
        const size_t objects = engine.ObjectCount();
        const size_t scenes = engine.Scenes().size();
        LogCapture log;
        EXPECT_EQ(LoadScene(engine, c.path), 0);
        EXPECT_EQ(log.CountAt(LogLevel::Error), 1) << c.path;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error)) << c.path;
        EXPECT_EQ(engine.ObjectCount(), objects);
        EXPECT_EQ(engine.Scenes().size(), scenes);
        // No object may have woken, even briefly: its Awake could have effects that removing it
        // would not take back.
        EXPECT_TRUE(g_events.empty());
    }
}

// A scene that asks to be played whatever it lacks (a staged clip) leaves out a missing template,
// empties the references into it and switches off an image whose sprite is not there, each with
// one warning naming the file and the field; the rest loads. An ordinary scene still fails.
TEST_F(SceneFileTest, AStagedSceneLeavesOutWhatItLacksWithOneWarningEach) {
    // The staged scene holds Image components, whose type must be known before the file is read.
    RegisterPlatformTypes(TypeRegistry::Instance());
    Resources::SetRoot(std::filesystem::path(TOYBELT_TEST_DATA_DIR) / "platform/assets/staged");
    Resources::ClearCache();
    LogCapture log;
    const int staged = LoadScene(engine, "Scenes/Staged");
    ASSERT_NE(staged, 0);
    const SceneInfo* scene = engine.FindScene(staged);
    ASSERT_NE(scene, nullptr);
    std::vector<std::string> roots;
    for (const Transform* r : scene->roots) roots.push_back(r->GetGameObject().name);
    // The object at index 1 of the file is left out, so later ones move up: the file's objects[2]
    // is "Pointer" and becomes roots[1]. "Lost" stays in the scene, with only its image switched
    // off.
    EXPECT_EQ(roots, (std::vector<std::string>{"Here", "Pointer", "Shown", "Lost"}));
    auto* pointer = scene->roots[1]->GetGameObject().GetComponent<Part>();
    EXPECT_EQ(pointer->target.Get(), nullptr) << "the reference into the left-out object is empty";
    EXPECT_EQ(pointer->anchor.Get(), &scene->roots[0]->GetGameObject()) << "the others hold";
    EXPECT_TRUE(scene->roots[2]->GetGameObject().GetComponent<Image>()->Enabled());
    EXPECT_FALSE(scene->roots[3]->GetGameObject().GetComponent<Image>()->Enabled());
    std::vector<std::string> warnings;
    for (const auto& e : log.Entries())
        if (e.level == LogLevel::Warning) warnings.push_back(e.text);
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_NE(warnings[0].find("Staged.json: objects[1].template: no content file for \"Templates/Gone\""),
              std::string::npos)
        << warnings[0];
    EXPECT_NE(warnings[1].find("Staged.json: objects[2].components[0].fields.target"), std::string::npos)
        << warnings[1];
    EXPECT_NE(warnings[2].find("Staged.json: object \"Lost\": Image.sprite: no sprite file \"Nowhere\""),
              std::string::npos)
        << warnings[2];
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0);

    // Loaded again (the content check at start and the load both read it): no second warning.
    Resources::ClearCache();
    ASSERT_NE(LoadScene(engine, "Scenes/Staged"), 0);
    // The same capture covers both loads, so 3 in total means the second one added none, even with
    // the cache emptied in between.
    EXPECT_EQ(log.CountAt(LogLevel::Warning), 3);

    EXPECT_EQ(LoadScene(engine, "Scenes/Strict"), 0);
    EXPECT_GE(log.CountAt(LogLevel::Error), 1);
}

}  // namespace
}  // namespace tb::assets_test
