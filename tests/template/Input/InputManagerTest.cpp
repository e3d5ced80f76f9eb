/*
 * Feeds key and mouse events to the engine's input service, steps a frame and checks what the
 * input manager passes on to its subscribers. A Recorder component collects the calls in lists,
 * and doubles as the module that a key-started initialiser runs. That initialiser depends on the
 * manager's key channel, so its tests cover registration order, disabling and running without a
 * manager. The cursor shortcuts are checked on their own against the static cursor state.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/camera/Camera.h"
#include "platform/core/Log.h"
#include "platform/input/Cursor.h"
#include "platform/input/Input.h"
#include "platform/scene/EngineApi.h"
#include "template/Input/CursorUtility.h"
#include "template/Input/InitModulesWithKey.h"
#include "template/Core/Modules.h"
#include "template/Input/InputManager.h"

namespace Template {
namespace {

// Implements IModuleInit as well, so that InitModulesWithKey can run it through its object;
// `inits` counts those runs.
struct Recorder : BaseMono, IModuleInit {
    std::vector<tb::KeyCode> downs, ups;
    std::vector<tb::Vec2> mouseDowns, drags;
    std::vector<std::pair<float, float>> axes;
    int inits = 0;
    void Init() override { ++inits; }
    void Down(tb::KeyCode k) { downs.push_back(k); }
    void Up(tb::KeyCode k) { ups.push_back(k); }
    void MouseDown(tb::Vec2 p) { mouseDowns.push_back(p); }
    void Drag(tb::Vec2 p) { drags.push_back(p); }
    void Axes(float h, float v) { axes.emplace_back(h, v); }
};

struct InputManagerTest : testing::Test {
    tb::Engine engine;
    // Declared after `engine`, since members are initialised in order of declaration and this
    // reference is taken from it.
    tb::InputService& input = engine.Service<tb::InputService>();
    InputManager* manager = nullptr;
    Recorder* recorder = nullptr;

    void SetUp() override {
        tb::GameObject* cam = engine.CreateObject("Main Camera");
        // The mouse steps need a main camera to turn a screen point into a world point.
        // Orthographic and centred on the z axis, it maps the middle of the view to x = 0, y = 0.
        cam->tag = tb::Camera::MAIN_CAMERA_TAG;
        cam->GetTransform().SetPosition({0, 0, -10});
        auto* camera = cam->AddComponent<tb::Camera>();
        camera->orthographic = true;
        manager = engine.CreateObject("InputManager")->AddComponent<InputManager>();
        recorder = engine.CreateObject("Recorder")->AddComponent<Recorder>();
        manager->onKeyDown.Subscribe(recorder, &Recorder::Down);
        manager->onKeyUp.Subscribe(recorder, &Recorder::Up);
    }
    void Step() { engine.Step(1.0f / 60); }
    // Press and release fall before the same step, so a tap shorter than a frame must still count
    // as a key down.
    void Tap(tb::KeyCode k) {
        input.KeyDown(k);
        input.KeyUp(k);
    }
};

TEST_F(InputManagerTest, OneKeyDownPerFrameTheLastInTheListedOrder) {
    Tap(tb::KeyCode::Space);
    Tap(tb::KeyCode::Alpha1);  // pressed later, but listed earlier
    Step();
    // Both keys went down in this frame, but only one is reported: the one later in the manager's
    // list, whatever the order of the presses.
    EXPECT_EQ(recorder->downs, (std::vector<tb::KeyCode>{tb::KeyCode::Space}));
    Tap(tb::KeyCode::LeftControl);
    // The reverse of the first round: here the winning key is pressed first, and it still wins.
    Tap(tb::KeyCode::Alpha0);
    Step();
    EXPECT_EQ(recorder->downs.back(), tb::KeyCode::LeftControl);
    Tap(tb::KeyCode::W);  // not a listed key
    Step();
    // Still the two reports from before: W added none.
    EXPECT_EQ(recorder->downs.size(), 2u);
}

TEST_F(InputManagerTest, KeyUpOnlyForTheTwoModifiers) {
    input.KeyDown(tb::KeyCode::E);
    input.KeyDown(tb::KeyCode::LeftControl);
    // The presses get a frame of their own, so the releases that follow are seen as changes from a
    // held state.
    Step();
    input.KeyUp(tb::KeyCode::E);
    Step();
    EXPECT_TRUE(recorder->ups.empty()) << "releasing E reports nothing";
    input.KeyUp(tb::KeyCode::LeftControl);
    Step();
    EXPECT_EQ(recorder->ups, (std::vector<tb::KeyCode>{tb::KeyCode::LeftControl}));
}

TEST_F(InputManagerTest, MouseStepsPassTheWorldPointAndOnlyRunWithSubscribers) {
    // No subscriber yet: a click reads nothing and calls nothing (no warning without a camera either).
    input.MouseButtonDown(0, {540, 960});
    Step();
    manager->onMouseDown.Subscribe(recorder, &Recorder::MouseDown);
    manager->onMouseDrag.Subscribe(recorder, &Recorder::Drag);
    manager->onHorizontalVertical.Subscribe(recorder, &Recorder::Axes);
    // The button is still held from the first step; without this release the next call would not
    // be a new press. The point is the middle of a 1080 by 1920 view.
    input.MouseButtonUp(0, {540, 960});
    input.MouseButtonDown(0, {540, 960});  // the centre of the orthographic view
    input.KeyDown(tb::KeyCode::A);
    Step();
    ASSERT_EQ(recorder->mouseDowns.size(), 1u);
    EXPECT_NEAR(recorder->mouseDowns[0].x, 0, 1e-4f);
    EXPECT_NEAR(recorder->mouseDowns[0].y, 0, 1e-4f);
    EXPECT_EQ(recorder->drags.size(), 1u) << "held: a drag too";
    ASSERT_EQ(recorder->axes.size(), 1u);
    EXPECT_FLOAT_EQ(recorder->axes[0].first, -1) << "raw Horizontal from A";
    // Nothing changes in this frame: a held button gives no second mouse down, but one more drag.
    Step();
    EXPECT_EQ(recorder->mouseDowns.size(), 1u);
    EXPECT_EQ(recorder->drags.size(), 2u);
}

TEST_F(InputManagerTest, AKeyStartedInitialiserRunsItsModulesOnEveryPressOfItsKeyOnly) {
    tb::GameObject* holder = engine.CreateObject("Init With Key");
    auto* init = holder->AddComponent<InitModulesWithKey>();
    init->whichKey = tb::KeyCode::R;
    // The module is named by its object, not by a component pointer; the recorder on that object
    // is what gets initialised.
    init->modules = {tb::ObjectRef(&recorder->GetGameObject())};
    Tap(tb::KeyCode::R);  // in its first frame: it registers in Start, before InputManager's Update
    Step();
    EXPECT_EQ(recorder->inits, 1);
    const int first = recorder->inits;
    Tap(tb::KeyCode::R);
    Step();
    Tap(tb::KeyCode::R);
    Step();
    EXPECT_EQ(recorder->inits, first + 2) << "twice pressed, twice initialised";
    // Q is not the chosen key, so its press runs nothing.
    Tap(tb::KeyCode::Q);
    Step();
    input.KeyDown(tb::KeyCode::Z);  // outside the polled list
    init->whichKey = tb::KeyCode::Z;
    Step();
    EXPECT_EQ(recorder->inits, first + 2);
    init->whichKey = tb::KeyCode::R;
    // Disabling drops the registration, and enabling does not bring it back, because it is made in
    // Start and not on enable.
    init->SetEnabled(false);
    init->SetEnabled(true);
    Tap(tb::KeyCode::R);
    Step();
    EXPECT_EQ(recorder->inits, first + 2) << "re-enabling does not register again";
}

TEST(InitModulesWithKeyAlone, WithoutAnInputManagerItWarnsAndNeverRuns) {
    tb::Engine engine;
    int warnings = 0;
    // The sink holds `warnings` by reference, so it has to be replaced before this function
    // returns. Adding the bool counts just the warnings that name the missing manager.
    tb::SetLogSink([&](tb::LogLevel level, std::string_view text) {
        warnings += level == tb::LogLevel::Warning && text.find("no InputManager") != std::string_view::npos;
    });
    auto* init = engine.CreateObject("Init With Key")->AddComponent<InitModulesWithKey>();
    init->whichKey = tb::KeyCode::Space;
    // Start runs in this first frame, which is where the manager is looked for.
    engine.Step(0.1f);
    init->SetEnabled(false);  // leaving without a manager does nothing
    tb::SetLogSink({});
    EXPECT_EQ(warnings, 1);
}

TEST(CursorUtilityTest, ShortcutsSetVisibilityThenLock) {
    // The cursor state is static and shared by all tests, so it is reset before and after.
    tb::Cursor::Reset();
    CursorUtility::AdjustForPlayer();
    EXPECT_FALSE(tb::Cursor::Visible());
    EXPECT_EQ(tb::Cursor::LockState(), tb::CursorLockMode::Locked);
    CursorUtility::AdjustForUI();
    EXPECT_TRUE(tb::Cursor::Visible());
    EXPECT_EQ(tb::Cursor::LockState(), tb::CursorLockMode::None);
    // Each single call is undone by a later one, so the end state equals the one AdjustForUI left.
    CursorUtility::Hide();
    CursorUtility::Lock();
    CursorUtility::Show();
    CursorUtility::UnLock();
    EXPECT_TRUE(tb::Cursor::Visible());
    EXPECT_EQ(tb::Cursor::LockState(), tb::CursorLockMode::None);
    tb::Cursor::Reset();
}

}  // namespace
}  // namespace Template
