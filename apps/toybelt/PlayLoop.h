#pragma once
// The play loop of every drawn game: the window's (`toybelt play`) and the browser page's. One pass
// per drawn frame, driven by whoever owns the frames (a while loop, the page's animation frames):
//   1. the window's events: presses are taps through the engine's one tap path, pause and resume are
//      the application's notifications (the save file is written), a new drawable size is the screen's;
//   2. the game steps the frame clock gives for the real time the frame took (none while paused; the
//      time away is not played after a resume);
//   3. a drawn frame, unless the window is minimised.
#include <functional>

#include "platform/core/FrameClock.h"
#include "platform/render/DrawList.h"

namespace tb {
class Engine;
class GlRenderer;
class IWindow;
struct WindowEvent;
}  // namespace tb

namespace Toybelt {

class InputFeed;

class PlayLoop {
public:
    // Everything given outlives the loop. `fps`: game steps per second.
    PlayLoop(tb::Engine& engine, tb::IWindow& window, InputFeed& feed, int fps);

    // The renderer frames are drawn with (its GL context current); nullptr draws nothing.
    void SetRenderer(tb::GlRenderer* renderer) { _renderer = renderer; }
    // Runs once a frame after the window's events, before the steps (the window's level watcher).
    std::function<void()> beforeSteps;
    // Runs before each game step (the browser's bot).
    std::function<void()> beforeStep;
    // Runs after the game paused or resumed, the save file written (the page stores it).
    std::function<void(bool paused)> onPaused;

    // One frame that took `elapsed` real seconds since the previous one. False once the window
    // asked to quit (the frame is not stepped or drawn then).
    bool Frame(double elapsed);
    // Takes the window's waiting events now (Frame does it first thing); false once one was a quit.
    bool PollEvents();
    // Pauses or resumes the game (as the window's Pause and Resume events do).
    void SetPaused(bool paused);
    // The window's drawable size is the screen's (as its Resize event does).
    void Resized();

    bool Paused() const { return _paused; }
    int FramesDrawn() const { return _framesDrawn; }
    int StepsRun() const { return _stepsRun; }
    const tb::FrameClock& Clock() const { return _clock; }

private:
    void Handle(const tb::WindowEvent& event);

    tb::Engine& _engine;
    tb::IWindow& _window;
    InputFeed& _feed;
    tb::GlRenderer* _renderer = nullptr;
    tb::FrameClock _clock;
    tb::DrawList _list;
    bool _running = true;
    bool _paused = false;
    bool _resumed = false;  // since the last frame: that frame's time was spent away
    int _framesDrawn = 0;
    int _stepsRun = 0;
};

}  // namespace Toybelt
