/*
 * Checks content loading through the type registry: registration is complete and repeatable, a
 * prefab that uses the runtime modules loads and works, and values beyond their limits are
 * refused. The fixture registers the types before a test loads data, because content refers to
 * them by name. The prefab test goes from loaded field values to live behaviour, calling Init on
 * the path, the pools and the queue before it steps the engine. The limit test reads JSON text
 * straight into a field set and needs neither an engine nor data files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/reflect/FieldJson.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/registry/PlatformTypes.h"
#include "platform/scene/EngineApi.h"
#include "template/EventQueue/EventQueueManager.h"
#include "template/Path/PathPoints.h"
#include "template/Pool/PoolManager.h"
#include "template/Registration/RuntimeTypes.h"
#include "template/Registration/TemplateTypes.h"
#include "template/Registration/TrailTemplateTypes.h"
#include "template/TimeScaling/TimeScalingManager.h"
#include "template/TimerModule/TimerManager.h"
#include "template/TweenAnimations/ObjectAnimator.h"

namespace Template {
namespace {

struct RuntimeTypesTest : testing::Test {
    tb::Engine engine;
    void SetUp() override {
        tb::TypeRegistry& reg = tb::TypeRegistry::Instance();
        tb::RegisterPlatformTypes(reg);
        RegisterTemplateTypes(reg);
        RegisterRuntimeTypes(reg);
        RegisterRuntimeTypes(reg);  // a second time changes nothing
        tb::Resources::SetRoot(std::filesystem::path(TOYBELT_TEST_DATA_DIR) /
                               "template/Registration/RuntimeData");
        tb::Resources::ClearCache();
    }
    void TearDown() override { tb::Resources::ClearCache(); }
};

TEST_F(RuntimeTypesTest, RegistryIsCompleteAndFieldsAreNamedOnce) {
    const tb::TypeRegistry& reg = tb::TypeRegistry::Instance();
    std::string problems;
    // CheckComplete writes what it finds into the string, so a failure prints the reason and not
    // just a false.
    EXPECT_TRUE(reg.CheckComplete(&problems)) << problems;
    const tb::TypeInfo* animator = reg.Find("ObjectAnimator");
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->OwnFields().size(), 20u);
    EXPECT_EQ(animator->Base(), reg.Find("BaseMono"));
    // Each of these is a component that a prefab has to create by name, so being registered is not
    // enough. PoolObject is looked up separately below, as it is loaded as an asset.
    for (const char* type : {"Timer", "TimerManager", "EventQueueManager", "TimeScalingManager",
                             "PoolManager", "PathPoints", "ObjectAnimator"})
        EXPECT_TRUE(reg.Find(type) && reg.Find(type)->CanCreate()) << type;
    ASSERT_NE(reg.Find("PoolObject"), nullptr);
    EXPECT_EQ(reg.Find("PoolObject")->OwnFields().size(), 3u) << "the built pool is not content";
}

TEST_F(RuntimeTypesTest, TemplateWithEveryModuleLoadsAndRuns) {
    // Opened before the load, so that the zero errors expected at the end cover loading, the Init
    // calls and the frames.
    tb::LogCapture log;
    tb::Prefab* prefab = tb::Resources::Load<tb::Prefab>("Templates/Conveyor");
    ASSERT_NE(prefab, nullptr) << (log.Entries().empty() ? "" : log.Entries()[0].text);
    tb::GameObject* root = tb::Instantiate(*prefab);
    ASSERT_NE(root, nullptr);
    tb::Transform& t = root->GetTransform();

    EXPECT_EQ(root->GetComponent<TimeScalingManager>()->timeScales, (std::vector<float>{1, 2, 4}));
    auto* queue = t.Find("Queue")->GetGameObject().GetComponent<EventQueueManager>();
    // Null here would mean that the reference in the data was not resolved on the copy. The period
    // of 3 below is the timer's own value, read before the queue's Init replaces it.
    ASSERT_NE(queue->timer.Get(), nullptr);
    EXPECT_EQ(queue->timer->timerData.period, 3);
    auto* animator = t.Find("Toy")->GetGameObject().GetComponent<ObjectAnimator>();
    // The reference must lead to the child of this copy, not to an object of the prefab it was
    // made from.
    EXPECT_EQ(animator->graphic.Get(), t.Find("Toy/Graphic"));
    EXPECT_EQ(animator->shakeStrength, 45);
    EXPECT_EQ(animator->bounceEase1, tb::Ease::OutBack);

    auto* path = t.Find("Path")->GetGameObject().GetComponent<PathPoints>();
    path->Init();
    EXPECT_EQ(path->GetPointOnPath(0.5f), tb::Vec3(0, 0, 49.5f));

    auto* pools = root->GetComponent<PoolManager>();
    pools->Init();
    ASSERT_EQ(pools->allPoolObjects.size(), 1u);
    std::shared_ptr<PoolingPattern> crates;
    ASSERT_TRUE(pools->TryGetPool("Crates", nullptr, crates));
    EXPECT_EQ(crates->ObjPool().size(), 2u);
    EXPECT_NE(crates->PullObjFromPool<ObjectAnimator>(), nullptr) << "the renderer before it is passed over";

    queue->Init();
    int ran = 0;
    queue->AddEvent([&] { ++ran; });
    // 31 frames are 0.517 s, well short of the timer's own period of 3, so the event can run in
    // time only if Init gave the timer the queue's shorter period.
    for (int i = 0; i < 31; ++i) engine.Step(1.0f / 60);
    EXPECT_EQ(ran, 1) << "the queue's period replaced the timer's";
    EXPECT_EQ(log.CountAt(tb::LogLevel::Error), 0);
}

}  // namespace
}  // namespace Template

namespace Template {
namespace {

// Counts that size what a load builds have limits; content beyond them is refused at load, naming
// the file and the field.
TEST(ContentLimitsTest, CountsBeyondTheirLimitAndEmptyLevelListsAreRefused) {
    // Registration is repeated here because this test has no fixture; it passes when run alone,
    // and after the others the repeated calls change nothing.
    tb::TypeRegistry& reg = tb::TypeRegistry::Instance();
    tb::RegisterPlatformTypes(reg);
    RegisterTemplateTypes(reg);
    RegisterRuntimeTypes(reg);
    RegisterTrailTemplateTypes(reg);
    struct Case {
        const char* type;
        const char* fields;
        const char* error;  // empty: accepted
    };
    // The upper bound of poolCount is inclusive: 1000 is accepted. 2147483647 is the largest
    // 32-bit int, so it fits the type and only the range check can refuse it. The nested case
    // expects the list index in the path: the bad group is the second, so the message names
    // generationGroups[1].
    const Case cases[] = {
        {"PoolObject", R"({"poolCount": 1000000})",
         "x.json: fields.poolCount: 1000000 is outside the allowed range 0 to 1000"},
        {"PoolObject", R"({"poolCount": 2147483647})", "fields.poolCount: 2147483647 is outside"},
        {"PoolObject", R"({"poolCount": -1})", "fields.poolCount: -1 is outside"},
        {"PoolObject", R"({"poolCount": 1000})", ""},
        {"GenerationGroup", R"({"CountWithColor": 1000000000})",
         "x.json: fields.CountWithColor: 1000000000 is outside the allowed range"},
        {"GenerationGroup", R"({"CountWithColor": 2147483647})",
         "fields.CountWithColor: 2147483647 is outside"},
        {"GenerationGroup", R"({"CountWithColor": 0})", ""},
        {"ObjectTrailData", R"({"generationGroups": [{}, {"CountWithColor": 5000}]})",
         "fields.generationGroups[1].CountWithColor: 5000 is outside"},
        {"ObjectTrailData", R"({"maxVisualCount": 100000})", "fields.maxVisualCount: 100000 is outside"},
        {"PrefabLevelManager", R"({"levelPrefabs": []})",
         "x.json: fields.levelPrefabs: expected at least 1 entry, got 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.fields);
        const tb::TypeInfo* type = reg.Find(c.type);
        ASSERT_NE(type, nullptr);
        nlohmann::json json;
        tb::ContentError error;
        // A syntax error would also fill the error, so parsing has to succeed before the refusal
        // can be put down to the field's limit.
        ASSERT_TRUE(tb::ParseJson(c.fields, "x.json", json, error));
        tb::FieldReadContext context;
        // No such file is opened; the name only appears in the messages.
        context.file = "x.json";
        tb::FieldSet set;
        const bool read = tb::ReadFieldSet(*type, json, "fields", context, set, error);
        if (std::string(c.error).empty()) {
            EXPECT_TRUE(read) << error.Text();
        } else {
            EXPECT_FALSE(read);
            // A search for part of the text, so a case may leave out the file name or the range.
            EXPECT_NE(error.Text().find(c.error), std::string::npos) << error.Text();
        }
    }
}

}  // namespace
}  // namespace Template
