#include "apps/toybelt/PlayLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/toybelt/Replay.h"
#include "platform/app/Application.h"
#include "platform/camera/Screen.h"
#include "platform/scene/EngineApi.h"
#include "platform/window/Window.h"

namespace {

// A window whose events are written by the test, frame by frame.
class ScriptedWindow : public tb::IWindow {
public:
    void PollEvents(const std::function<void(const tb::WindowEvent&)>& handler) override {
        std::vector<tb::WindowEvent> events;
        events.swap(waiting);
        for (const tb::WindowEvent& e : events) handler(e);
    }
    int DrawableWidth() const override { return width; }
    int DrawableHeight() const override { return height; }
    double PixelRatio() const override { return 1; }
    bool Minimised() const override { return minimised; }
    void Present() override { ++presented; }

    void Send(tb::WindowEvent::Kind kind) {
        tb::WindowEvent e;
        e.kind = kind;
        waiting.push_back(e);
    }

    std::vector<tb::WindowEvent> waiting;
    int width = 390, height = 844;
    bool minimised = false;
    int presented = 0;
};

using Kind = tb::WindowEvent::Kind;
constexpr double STEP = 1.0 / 60;

// What happens over a script of frames: the events each frame brings and the time it took; the game
// frames stepped after each.
struct Frame {
    std::vector<Kind> events;
    double elapsed = STEP;
    int64_t frameCount = 0;  // expected after the frame
};

// A pause stops the game; the time away is not played after the resume (no rush of catch-up steps),
// nor what was owed before it; a stall without a pause catches up at most the clock's few steps.
TEST(PlayLoopTest, PausesAndStallsFollowTheFrameClock) {
    struct Case {
        std::string what;
        std::vector<Frame> frames;
    };
    const std::vector<Case> cases = {
        {"frames of one step", {{{}, STEP, 1}, {{}, STEP, 2}, {{}, STEP, 3}}},
        {"paused for ten seconds",
         {{{}, STEP, 1}, {{Kind::Pause}, STEP, 1}, {{}, 10, 1}, {{Kind::Resume}, 10, 1}, {{}, STEP, 2}}},
        {"a half step owed before the pause is not played after it",
         {{{}, 1.5 * STEP, 1}, {{Kind::Pause}, 0, 1}, {{Kind::Resume}, 3, 1}, {{}, 0.6 * STEP, 1}}},
        {"resumed within the frame it paused in", {{{Kind::Pause, Kind::Resume}, 5, 0}, {{}, STEP, 1}}},
        {"a stall of two seconds", {{{}, 2, tb::FrameClock::MAX_CATCH_UP_STEPS}, {{}, STEP, 6}}},
        {"a resume without a pause changes nothing", {{{Kind::Resume}, STEP, 1}, {{}, STEP, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tb::Engine engine;
        ScriptedWindow window;
        Toybelt::InputFeed feed(engine, nullptr);
        Toybelt::PlayLoop loop(engine, window, feed, 60);
        int index = 0;
        for (const Frame& f : c.frames) {
            for (Kind k : f.events) window.Send(k);
            ASSERT_TRUE(loop.Frame(f.elapsed));
            EXPECT_EQ(engine.GetTime().frameCount, f.frameCount) << "after frame " << index;
            ++index;
        }
        engine.Quit();
    }
}

// The window's pause is the application's: the game is told (the save file is written) and the
// owner hears of it; a quit ends the loop without a step; a new size is the screen's.
TEST(PlayLoopTest, WindowEventsReachTheGame) {
    tb::Engine engine;
    ScriptedWindow window;
    Toybelt::InputFeed feed(engine, nullptr);
    Toybelt::PlayLoop loop(engine, window, feed, 60);
    std::vector<bool> heard;
    loop.onPaused = [&](bool paused) { heard.push_back(paused); };
    int steps = 0;
    loop.beforeStep = [&] { ++steps; };

    window.Send(Kind::Pause);
    ASSERT_TRUE(loop.Frame(STEP));
    EXPECT_TRUE(tb::Application::IsPaused());
    EXPECT_TRUE(loop.Paused());
    window.Send(Kind::Resume);
    ASSERT_TRUE(loop.Frame(STEP));
    EXPECT_FALSE(tb::Application::IsPaused());
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));

    window.width = 844;
    window.height = 390;
    window.Send(Kind::Resize);
    ASSERT_TRUE(loop.Frame(2 * STEP));
    EXPECT_EQ(tb::Screen::Width(), 844);
    EXPECT_EQ(tb::Screen::Height(), 390);
    EXPECT_EQ(steps, 2);

    window.minimised = true;
    ASSERT_TRUE(loop.Frame(STEP));
    EXPECT_EQ(steps, 3) << "a minimised window still steps; it only draws nothing";
    EXPECT_EQ(window.presented, 0) << "no renderer: nothing is drawn or shown";

    window.Send(Kind::Quit);
    EXPECT_FALSE(loop.Frame(STEP));
    EXPECT_EQ(steps, 3) << "the frame that quits is not stepped";
    EXPECT_EQ(engine.GetTime().frameCount, 3);
    engine.Quit();
}

}  // namespace
