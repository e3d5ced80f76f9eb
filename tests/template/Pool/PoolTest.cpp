/*
 * Exercises PoolingPattern, a stack of inactive prefab copies, and the PoolManager that builds one
 * for every listed PoolObject. A pull takes the last copy and activates it, or makes a new one
 * when the stack is empty; AddObjToPool stacks it again, inactive, hidden, unparented and with its
 * tweens stopped. Timed pulls return on their own as the engine steps, and ReclaimFromDestroyed
 * rescues pieces under an object marked for destruction. SetUp has to register the types and set
 * the resource root before a test loads a prefab.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/registry/PlatformTypes.h"
#include "platform/scene/EngineApi.h"
#include "platform/tween/Tween.h"
#include "template/Pool/PoolManager.h"
#include "template/Registration/RuntimeTypes.h"
#include "template/Registration/TemplateTypes.h"

namespace Template {
namespace {

// A fixed step makes deadlines countable: 0.5 s is 30 frames. The timing tests look at least one
// frame to either side, so rounding in the summed time does not matter.
constexpr float DT = 1.0f / 60;

struct PoolTestBox : BaseMono {
    std::string label;
};
struct PoolTestOther : BaseMono {};

struct PoolTest : testing::Test {
    tb::Engine engine;

    void SetUp() override {
        tb::TypeRegistry& reg = tb::TypeRegistry::Instance();
        tb::RegisterPlatformTypes(reg);
        RegisterTemplateTypes(reg);
        RegisterRuntimeTypes(reg);
        reg.Component<PoolTestBox>("PoolTestBox").Field("label", &PoolTestBox::label);
        reg.Component<PoolTestOther>("PoolTestOther");
        tb::Resources::SetRoot(std::filesystem::path(TOYBELT_TEST_DATA_DIR) / "template/Pool/data");
        // The cache is static and outlives the fixture; clearing it keeps one test's loaded
        // assets, and the pools hung on PoolObjects, from reaching the next.
        tb::Resources::ClearCache();
    }
    void TearDown() override { tb::Resources::ClearCache(); }

    // The returned pointer is the test's own hold on the pool, so a test can end the pool with
    // reset(). A count of 0 leaves the stack empty, and the first pull makes a copy.
    std::shared_ptr<PoolingPattern> Pool(const char* prefab, int count = 0) {
        tb::Prefab* p = tb::Resources::Load<tb::Prefab>(prefab);
        // An ASSERT would not compile here, because it returns without a value.
        EXPECT_NE(p, nullptr) << prefab;
        auto pool = std::make_shared<PoolingPattern>(p);
        pool->FillPool(count);
        return pool;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(DT);
    }
    static void ExpectPooled(const tb::GameObject& o) {
        EXPECT_FALSE(o.ActiveSelf());
        EXPECT_EQ(o.GetTransform().Parent(), nullptr);
        EXPECT_EQ(o.hideFlags, tb::HIDE_IN_HIERARCHY);
        EXPECT_FALSE(tb::Tween::IsTweening(o.GetTransform()));
    }
};

TEST_F(PoolTest, FilledCopiesComeBackBeforeANewOneIsMade) {
    auto pool = Pool("Templates/Box", 3);
    ASSERT_EQ(pool->ObjPool().size(), 3u);
    for (const tb::ObjectRef& r : pool->ObjPool()) ExpectPooled(*r);
    const size_t objects = engine.ObjectCount();
    for (int i = 0; i < 3; ++i) {
        tb::GameObject* o = pool->PullObjFromPool();
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(o->ActiveInHierarchy());
        EXPECT_EQ(o->hideFlags, tb::HIDE_NONE);
    }
    EXPECT_EQ(engine.ObjectCount(), objects);
    tb::GameObject* fourth = pool->PullObjFromPool(tb::HIDE_IN_INSPECTOR);
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(engine.ObjectCount(), objects + 2) << "a new copy: root and child";
    EXPECT_EQ(fourth->GetTransform().Position(), tb::Vec3(1, 2, 3)) << "at the template's pose";
    EXPECT_EQ(fourth->hideFlags, tb::HIDE_IN_INSPECTOR);
}

TEST_F(PoolTest, ReturnedObjectComesBackWhereItWasReturned) {
    auto pool = Pool("Templates/Box", 1);
    tb::GameObject* o = pool->PullObjFromPool(tb::Vec3(2, 2, 2));
    EXPECT_EQ(o->GetTransform().LocalScale(), tb::Vec3(2, 2, 2));
    tb::Transform& holder = engine.CreateObject("holder")->GetTransform();
    // The holder's offset makes local and world positions differ under it, so a return that kept
    // the local one would fail the check below.
    holder.SetPosition({10, 0, 0});
    o->GetTransform().SetParent(&holder, false);
    const tb::Vec3 world = o->GetTransform().Position();
    pool->AddObjToPool(o);
    ExpectPooled(*o);
    EXPECT_EQ(o->GetTransform().Position(), world) << "unparented keeping its world position";
    EXPECT_EQ(pool->PullObjFromPool(), o);
    EXPECT_EQ(o->GetTransform().Position(), world);
}

TEST_F(PoolTest, ReturnStopsTweensWithoutCompletingThem) {
    auto pool = Pool("Templates/Box");
    tb::GameObject* o = pool->PullObjFromPool();
    bool completed = false;
    tb::Tween::Move(o->GetTransform(), {0, 0, 100}, 1).OnComplete([&] { completed = true; });
    Frames(10);
    // 10 frames are 1/6 s into a 1 s tween. The 120 frames after the return would finish it, so
    // the unchanged position and flag show that it was dropped.
    const tb::Vec3 midway = o->GetTransform().Position();
    pool->AddObjToPool(o);
    Frames(120);
    EXPECT_FALSE(completed);
    EXPECT_EQ(o->GetTransform().Position(), midway);
}

TEST_F(PoolTest, BadReturnsAreIgnoredOrReported) {
    auto pool = Pool("Templates/Box", 1);
    tb::GameObject* o = pool->PullObjFromPool();
    pool->AddObjToPool(o);
    tb::LogCapture log;
    // Stacking the same object twice would let two later pulls hand it to two users.
    pool->AddObjToPool(o);
    EXPECT_EQ(log.Count(tb::LogLevel::Warning, "Object is already in the pool"), 1);
    EXPECT_EQ(pool->ObjPool().size(), 1u);

    pool->AddObjToPool(nullptr);
    tb::GameObject* doomed = engine.CreateObject("doomed");
    // Destroy only marks the object until the next step, so the pointer is still valid for the
    // call below. Null and marked objects are refused without a log entry: the total stays at the
    // one warning.
    engine.Destroy(doomed);
    pool->AddObjToPool(doomed);
    EXPECT_EQ(pool->ObjPool().size(), 1u);
    EXPECT_EQ(log.Entries().size(), 1u);
}

TEST_F(PoolTest, DestroyedTopIsDroppedForANewCopy) {
    auto pool = Pool("Templates/Box", 2);
    tb::ObjectRef bottom = pool->ObjPool()[0];
    // Index 1 is the top, since pulls take from the back. The dead entry is removed and a new copy
    // made, while index 0 stays pooled although it could have served.
    engine.DestroyImmediate(pool->ObjPool()[1].Get());
    tb::GameObject* o = pool->PullObjFromPool();
    ASSERT_NE(o, nullptr);
    EXPECT_NE(o, bottom.Get());
    EXPECT_EQ(pool->ObjPool().size(), 1u) << "the rest of the stack is not examined";
}

// A level replaced while pieces of its pools are out in it (boxes on the belt, a toy's tray): the
// pieces go back instead of going with the level, so the next level pulls them without new copies.
// Pieces out elsewhere, copies the pool never made and a destroyed piece itself stay as they are.
TEST_F(PoolTest, PiecesOutInADestroyedLevelGoBack) {
    auto pool = Pool("Templates/Box", 3);
    tb::GameObject* level = engine.CreateObject("level");
    // Pulled last to first: `deeper` hangs under a copy the pool made after it.
    tb::GameObject* elsewhere = pool->PullObjFromPool();
    tb::GameObject* deeper = pool->PullObjFromPool();
    tb::GameObject* inLevel = pool->PullObjFromPool();
    tb::GameObject* own = engine.CreateObject("built with the level");
    tb::GameObject* doomed = pool->PullObjFromPool();  // a fourth: a new copy, destroyed on its own
    ASSERT_TRUE(inLevel && deeper && elsewhere && doomed);
    inLevel->GetTransform().SetParent(&level->GetTransform(), true);
    deeper->GetTransform().SetParent(&inLevel->GetTransform(), true);
    own->GetTransform().SetParent(&level->GetTransform(), true);
    doomed->GetTransform().SetParent(&level->GetTransform(), true);
    // References instead of raw pointers, because the sweep removes some of these objects and
    // Get() then gives null.
    const tb::ObjectRef inRef = inLevel, deepRef = deeper, elseRef = elsewhere, ownRef = own;
    engine.Destroy(level);
    engine.Destroy(doomed);
    // Has to run after Destroy marks the level and before the next step sweeps it, while the
    // pieces under it still exist. It takes back inLevel and deeper, so the stack holds 2; doomed
    // was marked itself and is left to go.
    pool->ReclaimFromDestroyed();
    Frames(1);  // the sweep
    ASSERT_TRUE(inRef.Get() && deepRef.Get());
    ExpectPooled(*inRef);
    ExpectPooled(*deepRef);
    EXPECT_EQ(pool->ObjPool().size(), 2u);
    ASSERT_TRUE(elseRef.Get());
    EXPECT_TRUE(elseRef->ActiveInHierarchy()) << "out elsewhere: still its user's";
    EXPECT_FALSE(ownRef.Get()) << "not the pool's: it goes with the level";
    const size_t objects = engine.ObjectCount();
    EXPECT_NE(pool->PullObjFromPool(), nullptr);
    EXPECT_NE(pool->PullObjFromPool(), nullptr);
    EXPECT_EQ(engine.ObjectCount(), objects) << "both came back from the pool";
}

TEST_F(PoolTest, TypedPulls) {
    struct Case {
        const char* prefab;
        bool found;
    };
    for (const Case& c : {Case{"Templates/Box", true}, Case{"Templates/Rendered", true},
                          Case{"Templates/Other", false}, Case{"Templates/Plain", false}}) {
        SCOPED_TRACE(c.prefab);
        auto pool = Pool(c.prefab, 1);
        tb::LogCapture log;
        // A typed pull takes the object out whether or not it has the component. A miss returns
        // null with one warning, and the object stays out with no pointer to it for the caller.
        PoolTestBox* box = pool->PullObjFromPool<PoolTestBox>();
        EXPECT_EQ(box != nullptr, c.found);
        EXPECT_TRUE(pool->ObjPool().empty()) << "pulled either way";
        EXPECT_EQ(log.CountAt(tb::LogLevel::Warning), c.found ? 0 : 1);
        if (box) {
            EXPECT_EQ(box->label, "box");
        }
    }
}

TEST_F(PoolTest, TimedPullGoesBackAfterItsDuration) {
    auto pool = Pool("Templates/Box", 1);
    tb::GameObject* o = pool->PullForDuration(0.5f);
    ASSERT_NE(o, nullptr);
    PoolTestBox* box = pool->PullForDuration<PoolTestBox>(1);
    ASSERT_NE(box, nullptr);
    // After 29 frames (0.483 s) the first is still out; at 31 (0.517 s) it is back, and at 61
    // (1.017 s) so is the second. One copy was filled and one made on demand, so the stack ends at
    // 2.
    Frames(29);
    EXPECT_TRUE(o->ActiveSelf());
    Frames(2);
    ExpectPooled(*o);
    Frames(30);
    ExpectPooled(box->GetGameObject());
    EXPECT_EQ(pool->ObjPool().size(), 2u);

    // A pull of the wrong kind stays out; one without a game component schedules nothing.
    auto plain = Pool("Templates/Plain", 1);
    tb::LogCapture log;
    EXPECT_EQ(plain->PullForDuration<PoolTestBox>(0.1f), nullptr);
    // 0.1 s runs out after 6 frames, so an object still out after 30 shows that the failed pull
    // started no return.
    Frames(30);
    EXPECT_TRUE(plain->ObjPool().empty());
}

TEST_F(PoolTest, TimedReturnOutlivingItsObjectOrPoolDoesNothing) {
    auto pool = Pool("Templates/Box", 2);
    tb::GameObject* kept = pool->PullForDuration(0.5f);
    engine.Destroy(pool->PullForDuration(0.5f));
    Frames(31);
    EXPECT_EQ(pool->ObjPool().size(), 1u) << "the destroyed one is not returned";

    ASSERT_EQ(pool->PullForDuration(0.5f), kept);
    // The pending timer must not share ownership of the pool: if it did, the pool would live on
    // and deactivate the object when the time ran out.
    pool.reset();
    Frames(31);
    EXPECT_TRUE(kept->ActiveSelf()) << "the pool is gone; nothing to return to";
}

TEST_F(PoolTest, TimedReturnNeverTakesBackAnObjectThatHasANewUser) {
    auto pool = Pool("Templates/Box", 1);
    tb::GameObject* o = pool->PullForDuration(0.5f);
    ASSERT_NE(o, nullptr);
    Frames(10);
    pool->AddObjToPool(o);  // its first user is done early
    ASSERT_EQ(pool->PullObjFromPool(), o) << "handed to its next user";
    // This reaches frame 40, past the first pull's deadline at frame 30. That the object is out is
    // not enough for a timer to act; it must still be out on the same pull.
    Frames(30);
    EXPECT_TRUE(o->ActiveSelf()) << "the first pull's timer must not take it from its next user";
    EXPECT_TRUE(pool->ObjPool().empty());

    // The same for a second timed pull: only its own timer returns it.
    pool->AddObjToPool(o);
    ASSERT_EQ(pool->PullForDuration(1), o);
    Frames(10);
    pool->AddObjToPool(o);
    ASSERT_EQ(pool->PullForDuration(1), o);
    // Counted from the first of these two pulls, the timers fall due at frames 60 and 70. This
    // reaches 65, past only the stale one; the next 10 reach 75.
    Frames(55);
    EXPECT_TRUE(o->ActiveSelf()) << "the earlier timer is stale";
    Frames(10);
    ExpectPooled(*o);
}

TEST_F(PoolTest, ManagerBuildsEveryListedPoolOnce) {
    auto* boxes = tb::Resources::Load<PoolObject>("Pools/Boxes");
    auto* again = tb::Resources::Load<PoolObject>("Pools/BoxesAgain");
    auto* empty = tb::Resources::Load<PoolObject>("Pools/Empty");
    ASSERT_TRUE(boxes && again && empty);
    auto* manager = engine.CreateObject("pools")->AddComponent<PoolManager>();
    // The entry without a prefab still gets a pool, one whose pulls give null, so the list of
    // patterns has as many entries as the list of pool objects.
    manager->otherPoolObjects = {boxes, again, empty};
    tb::LogCapture log;
    manager->Init();
    EXPECT_TRUE(log.Contains(tb::LogLevel::Error, "Pools/Empty': field obj is empty"));
    ASSERT_EQ(manager->poolingPatterns.size(), 3u);
    EXPECT_EQ(boxes->poolingPattern, manager->poolingPatterns[0]);
    EXPECT_EQ(boxes->poolingPattern->ObjPool().size(), 3u);
    EXPECT_EQ(again->poolingPattern->ObjPool().size(), 1u);
    EXPECT_EQ(empty->poolingPattern->PullObjFromPool(), nullptr);

    const size_t objects = engine.ObjectCount();
    // A second Init must leave lists and pools alone; filling again would raise the object count.
    manager->Init();
    EXPECT_EQ(manager->allPoolObjects.size(), 3u);
    EXPECT_EQ(engine.ObjectCount(), objects);

    std::shared_ptr<PoolingPattern> found;
    // Lookup by name is exact, case included, and takes the first match. A cached pool that is not
    // null wins over the name, so even an unknown name succeeds. A failed lookup sets the result
    // to null instead of leaving the previous pool in it.
    EXPECT_TRUE(manager->TryGetPool("Boxes", nullptr, found));
    EXPECT_EQ(found, boxes->poolingPattern) << "the first of two entries of that name";
    EXPECT_TRUE(manager->TryGetPool("nothing", again->poolingPattern, found));
    EXPECT_EQ(found, again->poolingPattern) << "a cached pool is taken as it is";
    log.Clear();
    EXPECT_FALSE(manager->TryGetPool("boxes", nullptr, found));
    EXPECT_EQ(found, nullptr);
    EXPECT_TRUE(log.Contains(tb::LogLevel::Warning, "No Pool found with given name => boxes"));
}

}  // namespace
}  // namespace Template
