/*
 * Checks that a rotation tween takes the short way round to a target given in world space, and
 * calls its callback once at the end.
 */
#include <gtest/gtest.h>

#include "platform/scene/EngineApi.h"
#include "template/ItemRotationModule/ItemRotation.h"

namespace Template {
namespace {

constexpr float DT = 1.0f / 60;

struct Spinner : BaseMono {};

TEST(ItemRotationTest, RotatesTheShortestWayToTheWorldTarget) {
    tb::Engine engine;
    tb::Transform& parent = engine.CreateObject("parent")->GetTransform();
    // A turned parent tells world from local: a target applied locally would end at 100 degrees,
    // not 10.
    parent.SetEulerAngles({0, 90, 0});
    tb::GameObject* o = engine.CreateObject("spinner", &parent);
    Spinner* s = o->AddComponent<Spinner>();
    // From 350 to 10 degrees is 20 through zero, so after 15 of 30 frames the linear tween is at
    // 0.
    s->Transform()->SetEulerAngles({0, 350, 0});
    int done = 0;
    ItemRotation::RotateGlobal(*s, {0, 10, 0}, TweenRotationSettings{0.5f, tb::Ease::Linear},
                               [&] { ++done; });
    for (int i = 0; i < 15; ++i) engine.Step(DT);
    EXPECT_LT(tb::AngleBetween(s->Transform()->Rotation(), tb::QuatFromEuler({0, 0, 0})), 0.5f)
        << "half way through 20 degrees, not 340";
    for (int i = 0; i < 15; ++i) engine.Step(DT);
    EXPECT_EQ(done, 1);
    EXPECT_LT(tb::AngleBetween(s->Transform()->Rotation(), tb::QuatFromEuler({0, 10, 0})), 0.01f);
}

}  // namespace
}  // namespace Template
