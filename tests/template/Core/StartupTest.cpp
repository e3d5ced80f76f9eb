/*
 * Checks what happens as a scene starts: a second singleton removes its object, module lists
 * initialise their entries on activation or in the first frame, and component accessors cache what
 * they find. Modules write their object's name to a log owned by the fixture, reached through a
 * global pointer, so a test reads both the calls and their order from it.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/scene/EngineApi.h"
#include "template/Core/Modules.h"
#include "template/Core/Singleton.h"
#include "template/Init/InitModules.h"

namespace Template {
namespace {

// Set only between SetUp and TearDown; a module initialised outside that span would write through
// null.
std::vector<std::string>* g_log = nullptr;

struct Manager : Singleton<Manager> {};

struct Module : tb::Component, IModuleInit {
    void Init() override { g_log->push_back(GetName()); }
};
// The suffix would show in the log if a second module on the same object were initialised too.
struct SecondModule : tb::Component, IModuleInit {
    void Init() override { g_log->push_back(GetName() + " second"); }
};

struct StartupTest : testing::Test {
    tb::Engine engine;
    std::vector<std::string> log;
    void SetUp() override { g_log = &log; }
    void TearDown() override { g_log = nullptr; }
    tb::GameObject* ModuleObject(const char* name, bool active = true) {
        tb::GameObject* o = engine.CreateObject(name, nullptr, active);
        o->AddComponent<Module>();
        return o;
    }
};

TEST_F(StartupTest, SecondSingletonLosesItsWholeObject) {
    Manager* first = engine.CreateObject("first")->AddComponent<Manager>();
    tb::GameObject* dupObject = engine.CreateObject("dup");
    // Held as a reference that can report the object missing; the raw pointer must not be used
    // after the step below.
    tb::ObjectRef dup = dupObject;
    // An unrelated component on the duplicate: the whole object has to go, not just the extra
    // Manager.
    dupObject->AddComponent<Module>();
    dupObject->AddComponent<Manager>();
    EXPECT_EQ(Manager::instance(), first);
    engine.Step(0.1f);
    EXPECT_TRUE(dup.IsMissing());
    EXPECT_EQ(Manager::instance(), first);
    engine.DestroyImmediate(&first->GetGameObject());
    EXPECT_EQ(Manager::instance(), nullptr) << "reads missing once destroyed";
    Manager* next = engine.CreateObject("next")->AddComponent<Manager>();
    EXPECT_EQ(Manager::instance(), next);
}

TEST_F(StartupTest, ModuleListRunsInOrderSkippingInactiveEmptyAndMissing) {
    tb::LogCapture capture;
    tb::GameObject* b = ModuleObject("b");
    tb::GameObject* a = ModuleObject("a");
    tb::GameObject* off = ModuleObject("off", false);
    tb::GameObject* plain = engine.CreateObject("plain");
    tb::GameObject* two = ModuleObject("two");
    two->AddComponent<SecondModule>();
    tb::GameObject* gone = ModuleObject("gone");
    tb::ObjectRef goneRef = gone;
    engine.DestroyImmediate(gone);

    // Created inactive so that the list can be filled before activation runs it.
    auto* init = engine.CreateObject("init", nullptr, false)->AddComponent<InitModulesOnAwake>();
    // Entries count from 0, so goneRef is number 4 in the warning. Entry 2 is inactive and entry 3
    // has no module; both are passed over. The last entry logs once, as only its first module is
    // run.
    init->modules = {b, a, off, plain, goneRef, two};
    init->GetGameObject().SetActive(true);  // creation runs the list
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a", "two"}));
    EXPECT_TRUE(capture.Contains(tb::LogLevel::Warning, "module 4 is missing"));

    // A later activation of a skipped entry does not initialise it; another run does.
    off->SetActive(true);
    EXPECT_EQ(log.size(), 3u);
    // A run keeps no memory of earlier ones: b, a, off and two add four entries to the three,
    // making 7.
    init->Init();
    EXPECT_EQ(log.size(), 7u);
}

TEST_F(StartupTest, OnStartInitialiserRunsOnFirstFrame) {
    tb::GameObject* a = ModuleObject("a");
    auto* init = engine.CreateObject("init")->AddComponent<InitModulesOnStart>();
    init->modules = {a};
    EXPECT_TRUE(log.empty());
    engine.Step(0.1f);
    // The second step shows that the list is not run again.
    engine.Step(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

}  // namespace
}  // namespace Template

#include "platform/render/Render.h"

namespace Template {
namespace {

struct Probe : BaseMono {};

TEST_F(StartupTest, CachedAccessorsRetryMissesAndFallBackToFirstChildOnly) {
    tb::GameObject* root = engine.CreateObject("root");
    Probe* probe = root->AddComponent<Probe>();
    EXPECT_EQ(probe->Transform(), &root->GetTransform());
    EXPECT_EQ(probe->Light(), nullptr);
    // A light on a grandchild is not found; the first lit direct child is.
    tb::GameObject* child = engine.CreateObject("child", &root->GetTransform());
    engine.CreateObject("grandchild", &child->GetTransform())->AddComponent<tb::Light>();
    EXPECT_EQ(probe->Light(), nullptr);
    // Root's children are now child, lit1 and lit2. The first has no light of its own, so the
    // search moves on and stops at lit1.
    tb::Light* first = engine.CreateObject("lit1", &root->GetTransform())->AddComponent<tb::Light>();
    engine.CreateObject("lit2", &root->GetTransform())->AddComponent<tb::Light>();
    EXPECT_EQ(probe->Light(), first) << "a miss is not remembered";
    // A cached hit that is destroyed reads missing and is looked up again.
    tb::MeshRenderer* mr = root->AddComponent<tb::MeshRenderer>();
    EXPECT_EQ(probe->MeshRenderer(), mr);
    // The general accessor finds the same component through its base type.
    EXPECT_EQ(probe->Renderer(), mr);
    engine.DestroyImmediate(mr);
    EXPECT_EQ(probe->MeshRenderer(), nullptr);
}

}  // namespace
}  // namespace Template
