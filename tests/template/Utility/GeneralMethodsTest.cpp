/*
 * Runs the tween-based helpers of GeneralMethods, item jumps that end in a pool and fades of UI
 * groups, on an engine stepped in fixed frames. A call sets the motion going, and callbacks,
 * pooling and alpha changes follow as frames are stepped, so the frame counts lie just short of or
 * just past a duration. Callbacks write to an event list or a counter, which shows whether and
 * when they ran.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/EngineApi.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "template/Pool/PoolingPattern.h"
#include "template/Utility/GeneralMethods.h"

namespace Template {
namespace {

constexpr float DT = 1.0f / 60;

// The engine is declared first and so destroyed last, after the pool and the event list. gtest
// builds a new fixture for each test, so no objects or events carry over.
struct GeneralMethodsTest : testing::Test {
    tb::Engine engine;
    std::vector<std::string> events;

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(DT);
    }
    tb::Transform& Make(const char* name, tb::Vec3 position = {0, 0, 0}) {
        tb::Transform& t = engine.CreateObject(name)->GetTransform();
        t.SetPosition(position);
        return t;
    }
    // A pool built without a template file: objects are handed to it directly.
    std::shared_ptr<PoolingPattern> pool = std::make_shared<PoolingPattern>(nullptr);
};

TEST_F(GeneralMethodsTest, JumpCallsBackBeforeTheItemGoesToThePool) {
    tb::Transform& item = Make("item");
    GeneralMethods::JumpToTarget(item, {4, 0, 0}, pool, 0.5f, 1, tb::Ease::Linear, [&] {
        events.push_back(item.GetGameObject().ActiveSelf() ? "callback, still out" : "callback, pooled");
    });
    // The jump lasts 1 s: 59 frames are about 0.98 s and must leave no event, and two more pass
    // the end.
    Frames(59);
    EXPECT_TRUE(events.empty());
    Frames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"callback, still out"}));
    EXPECT_EQ(item.Position(), tb::Vec3(4, 0, 0));
    ASSERT_EQ(pool->ObjPool().size(), 1u);
    EXPECT_FALSE(item.GetGameObject().ActiveSelf());
}

TEST_F(GeneralMethodsTest, JumpOfAnItemDestroyedByItsCallbackIsNotPooled) {
    tb::Transform& item = Make("item");
    // The callback destroys the item between landing and pooling, so pooling has to depend on the
    // item still existing after the callback.
    GeneralMethods::JumpToTarget(item, {1, 0, 0}, pool, 0.5f, 0.1f, tb::Ease::Linear,
                                 [&] { engine.Destroy(&item.GetGameObject()); });
    tb::Transform& other = Make("other");
    GeneralMethods::JumpToTarget(other, {1, 0, 0}, pool, 0.5f, 0.1f);
    engine.Destroy(&other.GetGameObject());
    Frames(20);
    EXPECT_TRUE(pool->ObjPool().empty());
}

TEST_F(GeneralMethodsTest, DropLandsWhereTheHolderWasAtTheCall) {
    tb::Transform& holder = Make("holder", {0, 0, 5});
    tb::Transform& item = Make("item", {3, 0, 0});
    GeneralMethods::DropItemOnPlace(
        item, holder, [&] { events.push_back(item.Parent() ? "in holder" : "loose"); }, pool);
    EXPECT_EQ(item.Parent(), &holder);
    EXPECT_EQ(item.Position(), tb::Vec3(3, 0, 0)) << "re-parenting keeps the world position";
    // The holder leaves z = 5 while the item is in flight. A target read at landing, or one kept
    // in the holder's space, would end at z = 20 instead.
    tb::Tween::Move(holder, {0, 0, 20}, 0.2f);
    Frames(31);
    EXPECT_EQ(events, (std::vector<std::string>{"in holder"}));
    // The item now rides with its holder but landed on the old spot first.
    EXPECT_EQ(pool->ObjPool().size(), 1u);
    EXPECT_EQ(item.Parent(), nullptr) << "the pool takes it out of the holder";
    EXPECT_NEAR(item.Position().z, 5, 1e-4f);

    tb::Transform& loose = Make("loose", {1, 0, 0});
    // With no pool to go to, the item remains where it lands: the holder's spot at this second
    // call, z = 20.
    GeneralMethods::DropItemOnPlace(loose, holder, nullptr, nullptr, 1, false, 0.5f, 2);
    EXPECT_EQ(loose.Parent(), nullptr);
    Frames(31);
    EXPECT_NEAR(glm::distance(loose.Position(), tb::Vec3(0, 0, 20)), 0, 1e-4f);
}

TEST_F(GeneralMethodsTest, FadeRunsOnRealTimeAfterItsDelay) {
    auto* group = engine.CreateObject("Panel")->AddComponent<tb::CanvasGroup>();
    group->alpha = 0.3f;
    int done = 0;
    GeneralMethods::FadeUIObject(group, 0, 1, 0.5f, 0.25f, [&] { ++done; });
    EXPECT_EQ(GeneralMethods::fadeAlphaValue, 0);
    // At time scale 0 only real time moves on: frame 14 is at 0.23 s, inside the delay, frame 30
    // at 0.5 s, mid-fade, and frame 46 at 0.77 s, past 0.25 + 0.5.
    engine.SetTimeScale(0);
    Frames(14);
    EXPECT_FLOAT_EQ(group->alpha, 0.3f) << "untouched during the delay";
    Frames(16);
    EXPECT_GT(group->alpha, 0);
    EXPECT_LT(group->alpha, 1);
    Frames(16);
    EXPECT_EQ(group->alpha, 1);
    EXPECT_EQ(done, 1);
}

TEST_F(GeneralMethodsTest, FadesOfTwoGroupsDoNotMix) {
    auto* in = engine.CreateObject("In")->AddComponent<tb::CanvasGroup>();
    auto* out = engine.CreateObject("Out")->AddComponent<tb::CanvasGroup>();
    GeneralMethods::FadeUIObject(in, 0, 1, 0.5f);
    GeneralMethods::FadeUIObject(out, 1, 0, 0.5f);
    Frames(15);
    // Both fades last 0.5 s in opposite directions, so at a shared progress p the alphas are p and
    // 1 - p.
    EXPECT_NEAR(in->alpha + out->alpha, 1, 1e-4f) << "each follows its own fade";
    EXPECT_LT(in->alpha, 0.9f);
    Frames(16);
    EXPECT_EQ(in->alpha, 1);
    EXPECT_EQ(out->alpha, 0);
}

TEST_F(GeneralMethodsTest, MissingGroupOrOneDestroyedMidwayCallsNothing) {
    int done = 0;
    GeneralMethods::FadeUIObject(nullptr, 0, 1, 0.5f, 0, [&] { ++done; });
    auto* gone = engine.CreateObject("Gone")->AddComponent<tb::CanvasGroup>();
    tb::Ref<tb::CanvasGroup> goneRef = gone;
    engine.DestroyImmediate(gone);
    GeneralMethods::FadeUIObject(goneRef, 0, 1, 0.5f, 0, [&] { ++done; });
    EXPECT_EQ(tb::Tween::ActiveCount(), 0);

    auto* dying = engine.CreateObject("Dying")->AddComponent<tb::CanvasGroup>();
    GeneralMethods::FadeUIObject(dying, 0, 1, 0.5f, 0, [&] { ++done; });
    Frames(5);
    engine.Destroy(&dying->GetGameObject());
    Frames(60);
    EXPECT_EQ(done, 0);
}

TEST_F(GeneralMethodsTest, FadeIsKilledByItsObjectsName) {
    auto* group = engine.CreateObject("Shop")->AddComponent<tb::CanvasGroup>();
    int done = 0;
    GeneralMethods::FadeUIObject(group, 0, 1, 0.5f, 0, [&] { ++done; });
    Frames(5);
    // KillId returns how many tweens it stopped. A killed fade neither finishes nor calls back, so
    // alpha stays short of 1.
    EXPECT_EQ(tb::Tween::KillId("Shop"), 1);
    Frames(60);
    EXPECT_EQ(done, 0);
    EXPECT_LT(group->alpha, 1);
}

}  // namespace
}  // namespace Template
