/*
 * Turns window events, real elapsed time and drawing into one pass per frame. Events come first,
 * so that a quit ends the pass before any step, and taps, pauses and resizes go through the input
 * feed, where they can also be recorded. The clock then decides how many fixed steps the engine
 * runs, and the result is drawn if there is a renderer and a visible window.
 */
#include "PlayLoop.h"

#include "Replay.h"
#include "platform/camera/Screen.h"
#include "platform/render/GlRenderer.h"
#include "platform/scene/EngineApi.h"
#include "platform/window/Window.h"

namespace Toybelt {

PlayLoop::PlayLoop(tb::Engine& engine, tb::IWindow& window, InputFeed& feed, int fps)
    : _engine(engine), _window(window), _feed(feed), _clock(fps) {}

bool PlayLoop::PollEvents() {
    _window.PollEvents([this](const tb::WindowEvent& e) { Handle(e); });
    return _running;
}

void PlayLoop::Handle(const tb::WindowEvent& e) {
    switch (e.kind) {
        case tb::WindowEvent::Kind::Quit:
            _running = false;
            break;
        case tb::WindowEvent::Kind::Press:
            // The engine's one tap path: UI first, then the world's colliders.
            _feed.Tap(e.point);
            break;
        case tb::WindowEvent::Kind::Pause:
            SetPaused(true);
            break;
        case tb::WindowEvent::Kind::Resume:
            SetPaused(false);
            break;
        case tb::WindowEvent::Kind::Resize:
            Resized();
            break;
    }
}

void PlayLoop::SetPaused(bool paused) {
    // A repeated notification stops here, so it is neither recorded twice nor passed to onPaused
    // twice.
    if (paused == _paused) return;
    _paused = paused;
    if (!paused) _resumed = true;
    _feed.Pause(paused);
    if (onPaused) onPaused(paused);
}

void PlayLoop::Resized() {
    // Only a real change goes to the feed, which keeps redundant screen lines out of a recording.
    if (_window.DrawableWidth() != tb::Screen::Width() || _window.DrawableHeight() != tb::Screen::Height())
        _feed.ScreenSize(_window.DrawableWidth(), _window.DrawableHeight());
}

bool PlayLoop::Frame(double elapsed) {
    if (!PollEvents()) return false;
    if (beforeSteps) beforeSteps();
    if (_resumed) {
        // The time since the last frame was spent away: none of it, nor what was owed, is played.
        _resumed = false;
        _clock.Drop();
        elapsed = 0;
    }
    if (!_paused) {
        const auto dt = static_cast<float>(_clock.StepSeconds());
        for (int steps = _clock.Advance(elapsed); steps > 0; --steps) {
            if (beforeStep) beforeStep();
            _engine.Step(dt);
            ++_stepsRun;
        }
    }
    // Minimising skips only the drawing: the steps above have already run.
    if (_window.Minimised() || !_renderer) return true;
    tb::CollectDrawList(_engine, _window.DrawableWidth(), _window.DrawableHeight(), _list);
    _renderer->Draw(_list, 0);
    _window.Present();
    ++_framesDrawn;
    return true;
}

}  // namespace Toybelt
