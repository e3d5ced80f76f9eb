#include "platform/assets/SceneFile.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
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
    EXPECT_EQ(part->target.Get(), robot->GetComponent<Part>());
    EXPECT_EQ(part->anchor.Get(), &robot->GetTransform().Find("Body/Head")->GetGameObject());
    EXPECT_EQ(PartAt(robot, "Body/Arm")->target.Get(), PartAt(robot, "Body/Head"))
        << "template references inside";
}

TEST_F(SceneFileTest, EverythingIsSetBeforeAnyAwakeThenRootsWakeInOrder) {
    ASSERT_NE(LoadScene(engine, "Scenes/Main"), 0);
    EXPECT_EQ(g_unsetAtAwake, 0) << "the manager wakes first and already sees the level's fields";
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
    engine.Step(0.1f);
    EXPECT_EQ(engine.ObjectCount(), afterMain);
}

TEST_F(SceneFileTest, AFailingLoadLeavesNoObjectOrScene) {
    Resources::SetRoot(BadDir());
    struct Case {
        const char* path;
        const char* error;
    };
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
        EXPECT_TRUE(g_events.empty());
    }
}

}  // namespace
}  // namespace tb::assets_test
