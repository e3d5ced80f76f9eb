// The game in a browser page. The page's canvas is the game's window (tb::WebWindow) and the game
// plays through the same play loop as in the game's window (PlayLoop), driven by the page's
// animation frames: pointer and touch presses are taps, page visibility pauses and resumes, leaving
// the page quits, and the game steps with the same fixed step as `toybelt sim`. The save file lives
// in the browser's IndexedDB (IDBFS mounted at /persistent, flushed on pause, resume and quit). The
// page reads the game through `Module.toybelt*` (state, trace).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "apps/toybelt/Bot.h"
#include "apps/toybelt/PlayLoop.h"
#include "apps/toybelt/Replay.h"
#include "apps/toybelt/Sim.h"
#include "game/Registration/GameTypes.h"
#include "platform/app/Application.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneFile.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/OpenAL.h"
#include "platform/camera/Screen.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/GlRenderer.h"
#include "platform/scene/EngineApi.h"
#include "platform/scene/Trace.h"
#include "platform/window/WebWindow.h"
#include "template/Haptics/HapticManager.h"

namespace {

constexpr const char* MAIN_SCENE = "Scenes/Main";
constexpr int STEPS_PER_SECOND = 60;  // as `toybelt sim`'s default

struct WebGame {
    std::unique_ptr<tb::WebWindow> window;
    std::unique_ptr<tb::GlRenderer> renderer;
    std::unique_ptr<tb::Engine> engine;
    std::unique_ptr<Toybelt::InputFeed> feed;
    std::unique_ptr<Toybelt::PlayLoop> loop;
    double lastNow = 0;                 // page clock at the previous animation frame (ms)
    double pixelRatio = 0;              // drawing pixels per CSS pixel set by the page; 0: the device's
    bool quit = false;                  // the page is being left: the game has quit
    std::unique_ptr<Toybelt::Bot> bot;  // the runner's bot, playing while the page asks it to
    std::vector<std::string> trace;     // event lines, read and cleared by the page
};
WebGame game;

// Drawing pixels per CSS pixel: the device's ratio, at most MAX_PIXEL_RATIO unless the page sets
// another (toybelt_pixel_ratio: it adapts the ratio to the measured frame time).
constexpr double MAX_PIXEL_RATIO = 2;

void FlushSave() {
    // clang-format off
    EM_ASM({
        if (!Module.toybeltStorage) return;
        FS.syncfs(false, function(err) {
            if (err) console.warn('toybelt: the save could not be stored in this browser: ' + err);
        });
    });
    // clang-format on
}

// Leaving the page is the application quitting on a phone: the save file is written and stored.
void Quit() {
    if (game.quit) return;
    game.quit = true;
    game.engine->Quit();
    FlushSave();
    emscripten_cancel_main_loop();
}

// The page's animation frame: the play loop, as in the game's window.
void Frame() {
    const double now = emscripten_get_now();
    const double elapsed = (now - game.lastNow) / 1000.0;
    game.lastNow = now;
    if (!game.quit && !game.loop->Frame(elapsed)) Quit();
}

// The canvas as the game's window, with its WebGL 2 context and the renderer in it; false with
// `error` set.
bool OpenWindow(std::string& error) {
    tb::WebWindowSettings settings;
    settings.maxPixelRatio = MAX_PIXEL_RATIO;
    // The page chooses multisampling by what it costs (Module.toybeltAntialias) and keeps the
    // drawn picture readable for tests only (Module.toybeltPreserveDrawing).
    // clang-format off
    settings.antialias = EM_ASM_INT({ return Module.toybeltAntialias === false ? 0 : 1; }) != 0;
    settings.preserveDrawing = EM_ASM_INT({ return Module.toybeltPreserveDrawing ? 1 : 0; }) != 0;
    // clang-format on
    game.window = std::make_unique<tb::WebWindow>();
    if (!game.window->Open(settings, error)) {
        game.window.reset();
        return false;
    }
    if (game.pixelRatio > 0) game.window->SetPixelRatio(game.pixelRatio);
    game.renderer = std::make_unique<tb::GlRenderer>();
    if (!game.renderer->Init(error)) {
        game.renderer.reset();
        game.window.reset();
        return false;
    }
    tb::Screen::SetSize(game.window->DrawableWidth(), game.window->DrawableHeight());
    return true;
}

void ShowError(const std::string& text) {
    // clang-format off
    EM_ASM({ if (Module.toybeltError) Module.toybeltError(UTF8ToString($0)); }, text.c_str());
    // clang-format on
}

}  // namespace

extern "C" {

// Called by the page once the stored files are in place.
EMSCRIPTEN_KEEPALIVE int toybelt_start(int storage) {
    tb::SetLogSink([](tb::LogLevel level, std::string_view text) {
        const std::string line = level == tb::LogLevel::Message
                                     ? std::string(text)
                                     : std::string(tb::ToString(level)) + ": " + std::string(text);
        if (level == tb::LogLevel::Message)
            emscripten_log(EM_LOG_CONSOLE, "%s", line.c_str());
        else
            emscripten_log(EM_LOG_CONSOLE | EM_LOG_WARN, "%s", line.c_str());
    });
    if (!storage)
        tb::LogWarning("this browser keeps no files for the page: the game runs without saving its settings");
    tb::Random::InitState(1);
    tb::Application::SetPersistentDataPath("/persistent");
    Toybelt::RegisterAllTypes();
    // The packed content passed every check when the page was built (apps/web/CMakeLists.txt), so
    // the start reads only what the scene needs; a file that fails to load still says so.
    tb::Resources::SetRoot("/content");
    std::string glError;
    if (!OpenWindow(glError)) {
        ShowError(glError);  // the page shows it and logs it once; the game does not start
        return 1;
    }
    game.engine = std::make_unique<tb::Engine>();
    tb::SetTracer([](std::string_view channel, const std::vector<tb::TraceField>& payload) {
        const tb::TimeState& time = game.engine->GetTime();
        std::string line =
            "{\"frame\":" + std::to_string(time.frameCount) + ",\"event\":" + tb::JsonQuote(channel);
        for (const auto& [key, value] : payload) line += "," + tb::JsonQuote(key) + ":" + value;
        game.trace.push_back(line + "}");
    });
    std::string reason;
    if (auto device = tb::OpenDeviceAudio(reason))
        game.engine->Service<tb::AudioSystem>().SetBackend(std::move(device));
    else
        tb::Log("no sound: " + reason);
    if (tb::LoadScene(*game.engine, MAIN_SCENE) == 0) {
        ShowError(std::string("the scene \"") + MAIN_SCENE + "\" did not load");
        return 1;
    }
    // Everything the player does goes through the window into one feed, as in the game's window.
    game.feed = std::make_unique<Toybelt::InputFeed>(*game.engine, nullptr);
    game.window->SetInputSink(game.feed.get());
    game.loop = std::make_unique<Toybelt::PlayLoop>(*game.engine, *game.window, *game.feed, STEPS_PER_SECOND);
    game.loop->SetRenderer(game.renderer.get());
    game.loop->beforeStep = [] {
        if (game.bot) game.bot->BeforeFrame(*game.engine, *game.feed);
    };
    game.loop->onPaused = [](bool) { FlushSave(); };
    // A pause (the page hidden) or the page being left are taken at once: no frame may follow.
    game.window->onUrgent = [] {
        if (!game.quit && !game.loop->PollEvents()) Quit();
    };
    game.lastNow = emscripten_get_now();
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}

// The final-state line of `toybelt sim --state`, for the page and its tests.
EMSCRIPTEN_KEEPALIVE const char* toybelt_state() {
    static std::string text;
    text = game.engine ? Toybelt::StateLine(*game.engine) : "{}";
    return text.c_str();
}

// The event lines raised since the last call, one per line.
EMSCRIPTEN_KEEPALIVE const char* toybelt_take_trace() {
    static std::string text;
    text.clear();
    for (const std::string& line : game.trace) text += line + "\n";
    game.trace.clear();
    return text.c_str();
}

// A tap at a point in CSS pixels of the canvas (what a finger does; for tests and tools).
EMSCRIPTEN_KEEPALIVE void toybelt_tap(double x, double y) {
    if (game.window) game.window->PressAt(x, y);
}

// The screen point (device pixels, from the bottom left) of an active object's tap point, as
// "x,y", or "" when there is no such object: lets a test touch a toy where a player sees it.
EMSCRIPTEN_KEEPALIVE const char* toybelt_screen_point(const char* name) {
    static std::string text;
    text = game.engine ? Toybelt::ScreenPointOf(*game.engine, name) : "";
    return text.c_str();
}

// Drawing pixels per CSS pixel: `ratio` > 0 sets it (the canvas is sized again), anything else
// only reads it.
EMSCRIPTEN_KEEPALIVE double toybelt_pixel_ratio(double ratio) {
    if (ratio > 0 && ratio != game.pixelRatio) {
        game.pixelRatio = ratio;
        if (game.window) game.window->SetPixelRatio(ratio);
        if (game.loop) game.loop->Resized();  // the screen at once: the page reads points in it next
    }
    return game.window ? game.window->PixelRatio()
                       : std::min(emscripten_get_device_pixel_ratio(), MAX_PIXEL_RATIO);
}

// Frames drawn so far (0 while nothing is drawn).
EMSCRIPTEN_KEEPALIVE int toybelt_frames() {
    return game.loop ? game.loop->FramesDrawn() : 0;
}

// The runner's bot plays (1) or stops (0), as `toybelt sim --bot` does: for measuring the page.
EMSCRIPTEN_KEEPALIVE void toybelt_bot(int on) {
    if (!game.engine) return;
    if (on && !game.bot)
        game.bot = std::make_unique<Toybelt::Bot>();
    else if (!on)
        game.bot.reset();
}

EMSCRIPTEN_KEEPALIVE void toybelt_set_paused(int paused) {
    if (game.loop) game.loop->SetPaused(paused != 0);
}

// The player's haptics switch: 0 or 1 sets it (as the settings toggle does), anything else only
// reads it. Returns the switch, or -1 before the game has started.
EMSCRIPTEN_KEEPALIVE int toybelt_haptic(int set) {
    auto* haptics = game.engine ? game.engine->FindFirstActive<Template::HapticManager>() : nullptr;
    if (!haptics) return -1;
    if (set == 0 || set == 1) haptics->EnableHaptic(set == 1);
    return haptics->isHapticEnabled ? 1 : 0;
}

}  // extern "C"

int main() {
    // Files kept between visits: IndexedDB behind /persistent, read in before the game starts.
    // clang-format off
    EM_ASM({
        FS.mkdir('/persistent');
        var start = function(storage) {
            Module.toybeltStorage = storage;
            var rc = Module._toybelt_start(storage ? 1 : 0);
            Module.toybeltRunning = rc === 0;
            if (Module.toybeltStarted) Module.toybeltStarted(rc);
        };
        try {
            if (typeof indexedDB === 'undefined') throw new Error('no IndexedDB');
            FS.mount(IDBFS, {}, '/persistent');
            FS.syncfs(true, function(err) { start(!err); });
        } catch (e) {
            start(false);
        }
    });
    // clang-format on
    return 0;
}
