/*
 * Runs the item transfers frame by frame and checks when the callback fires and where the item
 * ends. Each test starts a transfer with Done() as callback, and FrameOfDone() steps the engine
 * until the counter moves. Durations are compared as whole frames of 1/60 s, on a fresh engine
 * whose frame count starts at 0. A UI element is also moved inside a canvas, and bad input is
 * checked by the message it logs.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/scene/EngineApi.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "template/ItemTransferModule/ItemTransfer.h"
#include "template/UI/UIUtility.h"

namespace Template {
namespace {

constexpr float DT = 1.0f / 60;

struct Item : BaseMono {};

struct ItemTransferTest : testing::Test {
    tb::Engine engine;
    // Needs `engine`, so it is declared after it.
    Item* item = engine.CreateObject("item")->AddComponent<Item>();
    int done = 0;
    // The callback counts instead of setting a flag, so a second call would show as 2. It holds
    // the fixture and is valid as long as the test runs.
    Action Done() {
        return [this] { ++done; };
    }
    // Steps until the callback has run; the frame it ran in (0: not within `limit`).
    int64_t FrameOfDone(int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            engine.Step(DT);
            if (done > 0) return engine.GetTime().frameCount;
        }
        return 0;
    }
};

TEST_F(ItemTransferTest, MoveBySpeedTakesDistanceOverSpeed) {
    struct Case {
        tb::Vec3 start;
        float speed;
        int64_t frame;
    };
    // Distance over speed: 4 / 2 is 2 s or 120 frames, and (0, 3, 4) is 5 long, so 5 / 10 is 0.5 s
    // or 30 frames. With no distance the move still takes one frame to report its end.
    const Case cases[] = {{{4, 0, 0}, 2, 120}, {{0, 3, 4}, 10, 30}, {{0, 0, 0}, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        done = 0;
        item->Transform()->SetPosition(c.start);
        // The frame count runs on from case to case, so each one is measured from its own start.
        const int64_t start = engine.GetTime().frameCount;
        ItemTransfer::TransferMove(*item, {0, 0, 0}, TweenMoveSpeedSettings{c.speed, tb::Ease::Linear},
                                   Done());
        EXPECT_EQ(FrameOfDone() - start, c.frame);
        EXPECT_EQ(item->Transform()->Position(), tb::Vec3(0, 0, 0));
    }
}

TEST_F(ItemTransferTest, MoveBySpeedAtTargetEndsOnTheFirstFrame) {
    item->Transform()->SetPosition({1, 1, 1});
    ItemTransfer::TransferMove(*item, {1, 1, 1}, TweenMoveSpeedSettings{3, tb::Ease::Linear}, Done());
    EXPECT_EQ(FrameOfDone(), 1);
}

TEST_F(ItemTransferTest, MoveWithoutSpeedArrivesAtOnceWithAWarning) {
    tb::LogCapture log;
    // A speed of 0 gives no usable duration; the item is put on its target and the callback still
    // comes, one frame later.
    ItemTransfer::TransferMove(*item, {5, 0, 0}, TweenMoveSpeedSettings{0, tb::Ease::Linear}, Done());
    EXPECT_TRUE(log.Contains(tb::LogLevel::Warning, "moveSpeed must be above 0"));
    EXPECT_EQ(FrameOfDone(), 1);
    EXPECT_EQ(item->Transform()->Position(), tb::Vec3(5, 0, 0));
}

TEST_F(ItemTransferTest, MoveAndJumpEndOnTheirTargetsAfterTheirDurations) {
    ItemTransfer::TransferMove(*item, {0, 0, 6}, TweenMoveSettings{0.5f, tb::Ease::OutQuart}, Done());
    EXPECT_EQ(FrameOfDone(), 30);
    EXPECT_EQ(item->Transform()->Position(), tb::Vec3(0, 0, 6));

    // FrameOfDone() returns on the first step if the counter is left above 0.
    done = 0;
    float highest = 0;
    ItemTransfer::TransferJump(*item, {2, 0, 6}, TweenJumpSettings{3, 2, 1, tb::Ease::Linear}, Done());
    // The jump lasts 1 s, so 59 frames must not end it and the 60th must. The height is sampled
    // once a frame and can miss the exact peak, hence the tolerance.
    for (int i = 0; i < 59; ++i) {
        engine.Step(DT);
        highest = std::max(highest, item->Transform()->Position().y);
    }
    EXPECT_EQ(done, 0);
    EXPECT_NEAR(highest, 3, 0.05f);
    engine.Step(DT);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(item->Transform()->Position(), tb::Vec3(2, 0, 6));
}

TEST_F(ItemTransferTest, DestroyedItemDropsItsMoveAndCallback) {
    ItemTransfer::TransferMove(*item, {9, 0, 0}, TweenMoveSettings{0.5f, tb::Ease::Linear}, Done());
    engine.Step(DT);
    engine.Destroy(&item->GetGameObject());
    // Sixty frames are twice what the move needed; 0 means that the callback never ran.
    EXPECT_EQ(FrameOfDone(60), 0);
}

TEST_F(ItemTransferTest, UIElementMovesToTheTargetsPlaceInTheCanvas) {
    tb::GameObject* canvas = engine.CreateObject("canvas");
    auto* canvasRT = canvas->AddComponent<tb::RectTransform>();
    canvasRT->sizeDelta = {400, 800};
    tb::GameObject* target = engine.CreateObject("target", &canvas->GetTransform());
    auto* targetRT = target->AddComponent<tb::RectTransform>();
    targetRT->anchoredPosition = {120, -300};
    // Lays out the canvas before positions are read from it for the expected value.
    canvasRT->UpdateLayout();
    tb::GameObject* label = engine.CreateObject("label", &canvas->GetTransform());
    label->AddComponent<tb::RectTransform>();
    Item* ui = label->AddComponent<Item>();
    // The target's place in canvas coordinates, taken before the move, is what the label's
    // anchoredPosition must equal at the end.
    const tb::Vec2 expected = UIUtility::GetRootCanvasPosition(*targetRT, *canvasRT);
    ItemTransfer::TransferBaseUI(*ui, *targetRT, *canvasRT, TweenMoveSettings{0.25f, tb::Ease::Linear},
                                 Done());
    EXPECT_EQ(FrameOfDone(), 15);
    EXPECT_EQ(ui->RectTransform()->anchoredPosition, expected);

    tb::LogCapture log;
    // The plain item has no RectTransform, so this is refused with an error. The callback is left
    // out here, as it is optional.
    ItemTransfer::TransferBaseUI(*item, *targetRT, *canvasRT, TweenMoveSettings{});
    EXPECT_TRUE(log.Contains(tb::LogLevel::Error, "has no RectTransform"));
}

}  // namespace
}  // namespace Template
