#include "Play.h"

#ifndef __EMSCRIPTEN__

#include <SDL2/SDL_timer.h>

#include <memory>
#include <string>

#include "LevelEdit.h"
#include "LevelWatch.h"
#include "PlayLoop.h"
#include "Replay.h"
#include "Sim.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/OpenAL.h"
#include "platform/camera/Screen.h"
#include "platform/core/Log.h"
#include "platform/physics/Taps.h"
#include "platform/render/DrawList.h"
#include "platform/render/GlRenderer.h"
#include "platform/window/Window.h"

namespace Toybelt {
namespace {

double Now() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

// The game's window and its renderer, the screen sized to what the window draws; false (with
// `error`) when either cannot be made.
bool OpenWindow(const PlayOptions& options, std::unique_ptr<tb::IWindow>& window, tb::GlRenderer& renderer,
                std::string& error) {
    tb::WindowSettings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.vsync = true;
    window = tb::CreateSdlWindow(settings, error);
    if (window && !renderer.Init(error)) window.reset();
    if (!window) return false;
    tb::Screen::SetSize(window->DrawableWidth(), window->DrawableHeight());
    return true;
}

// The edit mode: the level file held still under the window, edited with the mouse and keys.
int RunEdit(const PlayOptions& options, std::ostream& out, std::ostream& err) {
    LevelEditSession session(out, err);
    std::string error;
    if (!session.Open(options.edit, options.content, options.fps, error)) {
        err << error << "\n";
        return 1;
    }
    tb::Engine& engine = session.Engine();
    std::unique_ptr<tb::IWindow> window;
    tb::GlRenderer renderer;
    if (!OpenWindow(options, window, renderer, error)) {
        err << "toybelt play --edit: " << error << "\n";
        return 1;
    }
    // Mouse buttons and keys reach the session through the input service; presses are not taps.
    InputFeed feed(engine, nullptr);
    window->SetInputSink(&feed);
    bool running = true;
    tb::DrawList list;
    const double opened = Now();  // --seconds counts real time here: the level's time stands still
    while (running) {
        window->PollEvents([&](const tb::WindowEvent& e) {
            if (e.kind == tb::WindowEvent::Kind::Quit && session.RequestQuit()) running = false;
            if (e.kind == tb::WindowEvent::Kind::Resize)
                feed.ScreenSize(window->DrawableWidth(), window->DrawableHeight());
        });
        if (!running) break;
        session.Frame();
        if (options.seconds > 0 && Now() - opened >= options.seconds) running = false;
        if (window->Minimised()) {
            SDL_Delay(50);
            continue;
        }
        tb::CollectDrawList(engine, window->DrawableWidth(), window->DrawableHeight(), list);
        renderer.Draw(list, 0);
        window->Present();
    }
    window->SetInputSink(nullptr);
    out.flush();
    return 0;
}

}  // namespace

int RunPlay(const PlayOptions& options, std::ostream& out, std::ostream& err) {
    if (!options.edit.empty()) return RunEdit(options, out, err);
    GameSession session(out, err);
    const int code = session.Start(options, options.trace);
    if (code) return code;
    tb::Engine& engine = session.Engine();
    // The window first: without a display, that is the one thing said.
    std::string error;
    std::unique_ptr<tb::IWindow> window;
    tb::GlRenderer renderer;
    if (!OpenWindow(options, window, renderer, error)) {
        err << "toybelt play: " << error << "; run the game headless with `toybelt sim`\n";
        return 1;
    }
    std::string reason;
    if (auto device = tb::OpenDeviceAudio(reason)) {
        engine.Service<tb::AudioSystem>().SetBackend(std::move(device));
    } else {
        tb::LogWarning("toybelt play: no sound (" + reason + ")");
    }
    // Everything the player does goes through one feed: into the engine, and into --record's file.
    ReplayRecorder recorder;
    if (!OpenRecording(recorder, engine, options, /*fromStart=*/true, err)) return 1;
    InputFeed feed(engine, &recorder);
    window->SetInputSink(&feed);

    std::unique_ptr<LevelWatcher> watcher;
    if (options.watch) watcher = std::make_unique<LevelWatcher>(engine, out, err);

    PlayLoop loop(engine, *window, feed, options.fps);
    loop.SetRenderer(&renderer);
    if (watcher) loop.beforeSteps = [&] { watcher->Poll(Now()); };
    double last = Now();
    while (true) {
        const double now = Now();
        const bool running = loop.Frame(now - last);
        last = now;
        if (!running) break;
        if (options.seconds > 0 && engine.GetTime().time >= options.seconds - 1e-9) break;
        if (window->Minimised()) SDL_Delay(50);  // nothing drawn; keep polling for the restore
    }
    window->SetInputSink(nullptr);
    std::string recordError;
    const bool recorded = recorder.End(engine.GetTime().frameCount, engine.GetTime().time, recordError);
    // Closing the window is the application quitting on a phone: the save file is written.
    engine.Quit();
    if (options.state) out << session.DescribeState() << "\n";
    if (!recorded) err << recordError << "\n";
    if (!session.Finish() || !recorded) return 1;
    return session.ContentFailed() ? 1 : 0;  // a level that failed to load said so when played
}

}  // namespace Toybelt
#else  // the browser build plays in its page (apps/web)

namespace Toybelt {
int RunPlay(const PlayOptions&, std::ostream&, std::ostream& err) {
    err << "toybelt play: this build has no window; run the game headless with `toybelt sim`\n";
    return 1;
}
}  // namespace Toybelt
#endif
