/*
 * Checks that the finder's cached level reference moves on once its level is destroyed or marked
 * for destruction. Each test fills the reference through Lazy, makes the manager replace the
 * level, and asks Lazy again with the same reference. One test steps the engine first, so the old
 * level is gone; the other asks in the same frame, while both levels exist.
 */
#include <gtest/gtest.h>

#include "game/ComponentAccess/ComponentFinder.h"
#include "game/Registration/GameTypes.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/scene/EngineApi.h"
#include "template/Events/Events.h"

namespace Toybelt {
namespace {

// A finder and a level manager with two small level templates, the first one loaded.
struct ComponentFinderTest : testing::Test {
    // A plain member, so it outlives TearDown and is destroyed with the fixture.
    tb::Engine engine;
    ComponentFinder* finder = nullptr;
    Template::PrefabLevelManager* manager = nullptr;
    tb::Ref<Template::LevelPrefab> cached;

    void SetUp() override {
        RegisterAllTypes();
        tb::Resources::SetRoot(TOYBELT_TEST_DATA_DIR "/template/LevelModule/data");
        finder = engine.CreateObject("finder")->AddComponent<ComponentFinder>();
        manager = engine.CreateObject("levels")->AddComponent<Template::PrefabLevelManager>();
        for (const char* p : {"Levels/L1", "Levels/L2"})
            manager->levelPrefabs.push_back(tb::Resources::Load<tb::Prefab>(p));
        manager->Init();
    }
    void TearDown() override {
        tb::Resources::ClearCache();
        Template::ClearTemplateChannels();
    }
};

TEST_F(ComponentFinderTest, FindsTheLevelThatReplacedADestroyedOne) {
    EXPECT_EQ(finder->LevelManager(), manager);
    EXPECT_EQ(finder->Lazy(cached)->GetName(), "L1");
    manager->LoadNextLevel();
    // Ends the frame, so the old level is really destroyed before the second lookup.
    engine.Step(0.1f);
    EXPECT_EQ(finder->Lazy(cached)->GetName(), "L2")
        << "the destroyed level reads missing; the new one is found";
}

TEST_F(ComponentFinderTest, ALevelBeingReplacedThisFrameIsPassedOver) {
    ASSERT_EQ(finder->Lazy(cached)->GetName(), "L1");
    manager->ReLoadCurrentLevel();  // L1 goes at the end of the frame; its copy is already there
    // No Step before this: the cached L1 still exists, so a check for a live object alone would
    // return it.
    Template::LevelPrefab* found = finder->Lazy(cached);
    ASSERT_NE(found, nullptr);
    EXPECT_FALSE(found->GetGameObject().IsPendingDestroyInHierarchy());
}

}  // namespace
}  // namespace Toybelt
