/*
 * Feeds raw key, mouse and focus events to the engine's input service and reads back the state
 * that game code would poll. Sending an event changes nothing by itself, so the tests send, call
 * Step to run one frame, and then look. Press and release edges and mouse motion belong to that
 * one frame, while held keys and the pointer position last until another event changes them. The
 * cursor test needs no engine: it works on static state, which it resets before and after use.
 */
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/input/Cursor.h"
#include "platform/scene/EngineApi.h"

namespace tb {
namespace {

// A long frame keeps the axis sums easy: a rate of 3 per second moves an axis by 0.3 in one step.
constexpr float DT = 0.1f;

struct InputTest : testing::Test {
    Engine engine;
    // Bound from engine, so engine has to be declared first: members are initialised in
    // declaration order.
    InputService& input = engine.Service<InputService>();
    void Step() { engine.Step(DT); }
};

TEST(KeyCodes, NamesRoundTripAndDigitsNameTheirAlphaKeys) {
    for (int i = 0; i < KEY_CODE_COUNT; ++i) {
        const auto key = static_cast<KeyCode>(i);
        // A key that fell back to "None", as 9999 does below, would come back as another code and
        // fail here.
        EXPECT_EQ(KeyCodeFromName(KeyCodeName(key)), key) << KeyCodeName(key);
    }
    EXPECT_EQ(KeyCodeFromName("space"), KeyCode::Space);
    EXPECT_EQ(KeyCodeFromName("7"), KeyCode::Alpha7);
    EXPECT_EQ(KeyCodeFromName("Count"), std::nullopt) << "not a key";
    EXPECT_EQ(KeyCodeFromName(""), std::nullopt);
    EXPECT_EQ(KeyCodeFromName("Spacebar"), std::nullopt);
    EXPECT_STREQ(KeyCodeName(static_cast<KeyCode>(9999)), "None");
}

TEST_F(InputTest, EventsApplyInTheNextFrameAndEdgesLastOneFrame) {
    input.KeyDown(KeyCode::Space);
    EXPECT_FALSE(input.GetKey(KeyCode::Space)) << "queued until the next Input phase";
    Step();
    EXPECT_TRUE(input.GetKey(KeyCode::Space));
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(input.AnyKey());
    input.KeyDown(KeyCode::Space);  // a key repeat while held
    Step();
    EXPECT_TRUE(input.GetKey(KeyCode::Space));
    EXPECT_FALSE(input.GetKeyDown(KeyCode::Space)) << "a repeat is not a new press";
    input.KeyUp(KeyCode::Space);
    Step();
    EXPECT_FALSE(input.GetKey(KeyCode::Space));
    EXPECT_TRUE(input.GetKeyUp(KeyCode::Space));
    Step();
    EXPECT_FALSE(input.GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(input.AnyKey());

    // Down and up between two frames: pressed and released in that frame, never held.
    input.KeyDown(KeyCode::E);
    // Both events land in the same frame, so the edges must be kept apart from the held state;
    // otherwise the release would wipe out the press and a quick tap would be lost.
    input.KeyUp(KeyCode::E);
    Step();
    EXPECT_TRUE(input.GetKeyDown(KeyCode::E));
    EXPECT_TRUE(input.GetKeyUp(KeyCode::E));
    EXPECT_FALSE(input.GetKey(KeyCode::E));
    input.KeyUp(KeyCode::Q);  // released without a press
    input.KeyDown(KeyCode::None);
    Step();
    EXPECT_FALSE(input.GetKeyUp(KeyCode::Q));
    EXPECT_FALSE(input.GetKey(KeyCode::None));
    EXPECT_FALSE(input.GetKey(static_cast<KeyCode>(-3)));
}

TEST_F(InputTest, MouseButtonsPositionAndMotion) {
    // The second argument is relative motion and need not agree with the positions. Motion adds
    // up, (3, 4) + (10, -10) = (13, -6), while for the position the last event wins.
    input.MouseMoved({100, 200}, {3, 4});
    input.MouseMoved({110, 190}, {10, -10});
    input.MouseButtonDown(0, {110, 190});
    Step();
    EXPECT_EQ(input.MousePosition(), Vec2(110, 190));
    EXPECT_EQ(input.MouseDelta(), Vec2(13, -6)) << "the frame's motion adds up";
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 1.3f);
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Mouse Y"), -0.6f);
    Step();
    EXPECT_EQ(input.MouseDelta(), Vec2(0, 0));
    EXPECT_EQ(input.MousePosition(), Vec2(110, 190)) << "the pointer stays where it was";
    EXPECT_FALSE(input.GetMouseButtonDown(0));
    // A button event carries the pointer position too, so the pointer reaches (50, 60) without a
    // MouseMoved.
    input.MouseButtonUp(0, {50, 60});
    input.MouseButtonDown(7, {0, 0});  // no such button
    Step();
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_EQ(input.MousePosition(), Vec2(50, 60));
    EXPECT_FALSE(input.GetMouseButton(7));
    EXPECT_FALSE(input.GetMouseButton(-1));
}

TEST_F(InputTest, FocusLossReleasesEverythingHeld) {
    input.KeyDown(KeyCode::W);
    input.MouseButtonDown(1, {0, 0});
    Step();
    // No KeyUp or MouseButtonUp is sent here. The release edges must come from the focus loss
    // itself, or a key let go in another window would stay held.
    input.FocusLost();
    Step();
    EXPECT_FALSE(input.GetKey(KeyCode::W));
    EXPECT_TRUE(input.GetKeyUp(KeyCode::W));
    EXPECT_TRUE(input.GetMouseButtonUp(1));
    EXPECT_FALSE(input.AnyKey());
}

TEST_F(InputTest, KeyAxesFromArrowsAndWasdRiseFallAndSnap) {
    input.KeyDown(KeyCode::D);
    Step();
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), 1);
    EXPECT_NEAR(input.GetAxis("Horizontal"), 0.3f, 1e-5f) << "sensitivity 3 per second";
    // Five more steps of 0.3 would bring the axis to 1.8 without the cap.
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 1) << "capped at the target";
    input.KeyDown(KeyCode::LeftArrow);
    Step();
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), 0) << "both directions held cancel";
    EXPECT_NEAR(input.GetAxis("Horizontal"), 0.7f, 1e-5f) << "gravity 3 per second";
    input.KeyUp(KeyCode::D);
    // The target is now -1 while the axis stands at 0.7. Snapping drops it to 0 before the step of
    // 0.3, giving -0.3; without it the result would be 0.4.
    Step();
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), -1);
    EXPECT_NEAR(input.GetAxis("Horizontal"), -0.3f, 1e-5f) << "snap: reversing starts from 0";
    input.KeyUp(KeyCode::LeftArrow);
    input.KeyDown(KeyCode::W);
    input.KeyDown(KeyCode::DownArrow);
    input.KeyUp(KeyCode::DownArrow);
    Step();
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Vertical"), 1);
    EXPECT_NEAR(input.GetAxis("Horizontal"), 0, 1e-5f);
}

TEST_F(InputTest, AnUnknownAxisReadsZeroWithOneWarning) {
    int warnings = 0;
    SetLogSink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Warning && text.find("\"Jump\"") != std::string_view::npos) ++warnings;
    });
    EXPECT_EQ(input.GetAxis("Jump"), 0);
    EXPECT_EQ(input.GetAxisRaw("Jump"), 0);
    // The sink refers to the local counter, so it is removed before the test returns.
    SetLogSink({});
    EXPECT_EQ(warnings, 1);
    InputAxis jump;
    jump.name = "Jump";
    jump.positive = KeyCode::Space;
    // The failed lookups above must not stick: once defined, the axis works under the same name.
    input.SetAxes({jump});
    input.KeyDown(KeyCode::Space);
    Step();
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Jump"), 1);
}

struct RecordingCursor : ICursorBackend {
    std::vector<std::string> calls;
    void SetCursorVisible(bool v) override { calls.push_back(v ? "show" : "hide"); }
    void SetCursorLocked(bool l) override { calls.push_back(l ? "lock" : "free"); }
};

TEST(CursorState, HeadlessKeepsTheStateAndABackendGetsItAtOnceAndAfter) {
    Cursor::Reset();
    EXPECT_TRUE(Cursor::Visible());
    Cursor::SetVisible(false);
    Cursor::SetLockState(CursorLockMode::Locked);
    EXPECT_FALSE(Cursor::Visible());
    EXPECT_EQ(Cursor::LockState(), CursorLockMode::Locked);
    RecordingCursor backend;
    // Attaching passes on the state set earlier, which accounts for "hide" and "lock". The later
    // unlock leaves no "free", because the backend is detached by then.
    Cursor::SetBackend(&backend);
    Cursor::SetVisible(true);
    Cursor::SetBackend(nullptr);
    Cursor::SetLockState(CursorLockMode::None);
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"hide", "lock", "show"}));
    Cursor::Reset();
}

}  // namespace
}  // namespace tb
