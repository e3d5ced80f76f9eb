/*
 * Checks helpers for arranging transforms: copying poses between lists, moving a target to an
 * average position and holding one rotation angle. The first two act on demand, either by a direct
 * call or by raising a flag that RunRequested carries out, and they log an error and move nothing
 * when their lists do not fit. The rotation lock acts in the engine step, and only while a static
 * editing switch is on.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/scene/EngineApi.h"
#include "template/EditorComponents/EditorApplyReset.h"
#include "template/EditorComponents/LockRotationAxis.h"

namespace Template {
namespace {

constexpr float DT = 1.0f / 60;

// Compares with a tolerance, because poses pass through rotation and parent-space arithmetic that
// need not give exact floats.
void ExpectNear(tb::Vec3 a, tb::Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

struct EditorComponentsTest : testing::Test {
    tb::Engine engine;
    tb::Transform& Object(const char* name, tb::Vec3 position) {
        tb::Transform& t = engine.CreateObject(name)->GetTransform();
        t.SetPosition(position);
        return t;
    }
};

TEST_F(EditorComponentsTest, CopyPasteGivesEachPastedEntryThePoseOfItsCopiedOne) {
    auto* tool = engine.CreateObject("tool")->AddComponent<CopyPasteTransform>();
    tb::Transform& a = Object("a", {1, 2, 3});
    a.SetEulerAngles({0, 90, 0});
    a.SetLocalScale({2, 2, 2});
    tb::Transform& parent = Object("parent", {10, 0, 0});
    // The offset and scaled parent tells world from local values. To reach world (1, 2, 3), b
    // needs the local position (-3, 2/3, 1), for example x = (1 - 10) / 3. Its copied local scale
    // of 2 is not divided by the parent's 3.
    parent.SetLocalScale({3, 3, 3});
    tb::Transform& b = engine.CreateObject("b", &parent)->GetTransform();
    // Entries pair up by index, and a surplus copied entry is ignored; only a shortage is refused.
    tool->copiedTransform = {&a, &Object("unused", {})};
    tool->pastedTransforms = {&b};
    tool->apply = true;
    tool->RunRequested();
    // The request flag is lowered once served, so one request runs once.
    EXPECT_FALSE(tool->apply);
    ExpectNear(b.Position(), {1, 2, 3});
    ExpectNear(b.EulerAngles(), {0, 90, 0});
    ExpectNear(b.LocalScale(), {2, 2, 2});  // the local scale is copied as it stands

    tool->reset = true;
    tool->RunRequested();
    EXPECT_TRUE(tool->copiedTransform.empty());
    EXPECT_TRUE(tool->pastedTransforms.empty());
}

TEST_F(EditorComponentsTest, CopyPasteRefusesAShorterCopiedList) {
    tb::LogCapture log;
    auto* tool = engine.CreateObject("tool")->AddComponent<CopyPasteTransform>();
    tb::Transform& b = Object("b", {5, 5, 5});
    tool->pastedTransforms = {&b};
    tool->Apply();
    EXPECT_TRUE(log.Contains(tb::LogLevel::Error, "copiedTransform has 0 entries, pastedTransforms 1"));
    ExpectNear(b.Position(), {5, 5, 5});
}

TEST_F(EditorComponentsTest, SetAveragePositionMovesTheTargetToTheAverage) {
    auto* tool = engine.CreateObject("tool")->AddComponent<SetAveragePosition>();
    tb::Transform& target = Object("target", {9, 9, 9});
    // The average is ((0 + 2) / 2, (0 + 4) / 2, (0 - 6) / 2) = (1, 2, -3). The target's own
    // position takes no part.
    tool->transforms = {&Object("a", {0, 0, 0}), &Object("b", {2, 4, -6})};
    tool->targetTransform = &target;
    tool->Apply();
    ExpectNear(target.Position(), {1, 2, -3});
    tool->Reset();
    EXPECT_TRUE(tool->transforms.empty());
    EXPECT_TRUE(tool->targetTransform.IsMissing());
}

TEST_F(EditorComponentsTest, SetAveragePositionWithAnEmptyListMovesNothing) {
    tb::LogCapture log;
    auto* tool = engine.CreateObject("tool")->AddComponent<SetAveragePosition>();
    tb::Transform& target = Object("target", {9, 9, 9});
    tool->targetTransform = &target;
    // With no entries there is no count to divide by, so the target has to stay where it is.
    tool->Apply();
    EXPECT_TRUE(log.Contains(tb::LogLevel::Error, "transforms has no entry to average"));
    ExpectNear(target.Position(), {9, 9, 9});
}

TEST_F(EditorComponentsTest, LockRotationAxisHoldsTheLockedAngleOnlyWhileEditing) {
    tb::GameObject* o = engine.CreateObject("locked");
    auto* lock = o->AddComponent<LockRotationAxis>();
    lock->lockY = true;
    lock->lockValue = 90;
    LockRotationAxis::SetEditing(true);
    // Only y is locked: the step turns 30 into 90 and leaves x at 10.
    o->GetTransform().SetEulerAngles({10, 30, 0});
    engine.Step(DT);
    ExpectNear(o->GetTransform().EulerAngles(), {10, 90, 0});

    // The switch belongs to the class, not to one object. Turning it off here also keeps it from
    // staying on for later tests.
    LockRotationAxis::SetEditing(false);
    o->GetTransform().SetEulerAngles({10, 30, 0});
    engine.Step(DT);
    ExpectNear(o->GetTransform().EulerAngles(), {10, 30, 0});
}

}  // namespace
}  // namespace Template
