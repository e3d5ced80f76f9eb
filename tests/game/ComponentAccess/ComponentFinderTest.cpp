#include <gtest/gtest.h>

#include "game/ComponentAccess/ComponentFinder.h"
#include "game/Registration/GameTypes.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "template/Events/Events.h"

namespace Toybelt {
namespace {

TEST(ComponentFinderTest, FindsTheLevelThatReplacedADestroyedOne) {
    RegisterAllTypes();
    tb::Resources::SetRoot(TOYBELT_TEST_DATA_DIR "/template/LevelModule/data");
    tb::Engine engine;
    auto* finder = engine.CreateObject("finder")->AddComponent<ComponentFinder>();
    auto* manager = engine.CreateObject("levels")->AddComponent<Template::PrefabLevelManager>();
    for (const char* p : {"Levels/L1", "Levels/L2"})
        manager->levelPrefabs.push_back(tb::Resources::Load<tb::Prefab>(p));
    manager->Init();
    EXPECT_EQ(finder->LevelManager(), manager);
    tb::Ref<Template::LevelPrefab> cached;
    EXPECT_EQ(finder->Lazy(cached)->GetName(), "L1");
    manager->LoadNextLevel();
    engine.Step(0.1f);
    EXPECT_EQ(finder->Lazy(cached)->GetName(), "L2")
        << "the destroyed level reads missing; the new one is found";
    tb::Resources::ClearCache();
    Template::ClearTemplateChannels();
}

}  // namespace
}  // namespace Toybelt

namespace Toybelt {
namespace {

TEST(ComponentFinderTest, ALevelBeingReplacedThisFrameIsPassedOver) {
    RegisterAllTypes();
    tb::Resources::SetRoot(TOYBELT_TEST_DATA_DIR "/template/LevelModule/data");
    tb::Engine engine;
    auto* finder = engine.CreateObject("finder")->AddComponent<ComponentFinder>();
    auto* manager = engine.CreateObject("levels")->AddComponent<Template::PrefabLevelManager>();
    for (const char* p : {"Levels/L1", "Levels/L2"})
        manager->levelPrefabs.push_back(tb::Resources::Load<tb::Prefab>(p));
    manager->Init();
    tb::Ref<Template::LevelPrefab> cached;
    ASSERT_EQ(finder->Lazy(cached)->GetName(), "L1");
    manager->ReLoadCurrentLevel();  // L1 goes at the end of the frame; its copy is already there
    Template::LevelPrefab* found = finder->Lazy(cached);
    ASSERT_NE(found, nullptr);
    EXPECT_FALSE(found->GetGameObject().IsPendingDestroyInHierarchy());
    tb::Resources::ClearCache();
    Template::ClearTemplateChannels();
}

}  // namespace
}  // namespace Toybelt
