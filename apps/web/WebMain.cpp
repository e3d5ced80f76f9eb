// The game in a browser page. The page's canvas takes pointer and touch presses (taps through the
// engine's one tap path; the mouse or finger position and whether it is held down also reach the
// input service, as in the window), page visibility sends the application's pause and resume notifications,
// and the save file lives in the browser's IndexedDB (IDBFS mounted at /persistent, flushed on
// pause, resume and quit). The game steps with the same fixed step as `toybelt sim`, driven by the
// page's animation frames. The page reads the game through `Module.toybelt*` (state, trace).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "apps/toybelt/Bot.h"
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
#include "platform/input/Input.h"
#include "platform/physics/Taps.h"
#include "platform/render/DrawList.h"
#include "platform/render/GlRenderer.h"
#include "platform/scene/EngineApi.h"
#include "platform/scene/Trace.h"
#include "template/Haptics/HapticManager.h"

namespace {

constexpr const char* CANVAS = "#canvas";
constexpr const char* MAIN_SCENE = "Scenes/Main";
constexpr double STEP = 1.0 / 60.0;     // seconds per game step, as `toybelt sim`'s default
constexpr int MAX_STEPS_PER_FRAME = 8;  // behind by more than this: the game slows down instead

struct WebGame {
    std::unique_ptr<tb::Engine> engine;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = 0;
    std::unique_ptr<tb::GlRenderer> renderer;
    tb::DrawList drawList;
    int frames = 0;          // drawn frames
    double lastNow = 0;      // page clock at the previous animation frame (ms); pacing only
    double accumulator = 0;  // real seconds not yet stepped
    bool paused = false;
    double pixelRatio = 0;              // drawing pixels per CSS pixel set by the page; 0: the default
    std::unique_ptr<Toybelt::Bot> bot;  // the runner's bot, playing while the page asks it to
    std::unique_ptr<Toybelt::InputFeed> botFeed;
    std::vector<std::string> trace;  // event lines, read and cleared by the page
};
WebGame game;

// Drawing pixels per CSS pixel: the device's ratio, at most MAX_PIXEL_RATIO unless the page sets
// another (toybelt_pixel_ratio: it adapts the ratio to the measured frame time).
constexpr double MAX_PIXEL_RATIO = 2;
double PixelRatio() {
    if (game.pixelRatio > 0) return game.pixelRatio;
    return std::min(emscripten_get_device_pixel_ratio(), MAX_PIXEL_RATIO);
}

// Canvas size in drawing pixels, as the game's screen.
void FitScreen() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(CANVAS, &cssWidth, &cssHeight);
    const double ratio = PixelRatio();
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    emscripten_set_canvas_element_size(CANVAS, width, height);
    tb::Screen::SetSize(width, height);
}

// A point in CSS pixels from the canvas's top-left corner, in screen pixels from the bottom left.
tb::Vec2 CanvasPoint(double x, double y) {
    const double ratio = PixelRatio();
    return {static_cast<float>(x * ratio), static_cast<float>(tb::Screen::Height() - y * ratio)};
}

void MoveAtCanvasPoint(double x, double y) {
    if (!game.engine) return;
    tb::InputService& input = game.engine->Service<tb::InputService>();
    const tb::Vec2 p = CanvasPoint(x, y);
    input.MouseMoved(p, p - input.MousePosition());
}

// A press at a point in CSS pixels from the canvas's top-left corner: the primary button goes
// down there and the press is a tap.
void TapAtCanvasPoint(double x, double y) {
    if (!game.engine) return;
    const tb::Vec2 p = CanvasPoint(x, y);
    MoveAtCanvasPoint(x, y);
    game.engine->Service<tb::InputService>().MouseButtonDown(0, p);
    game.engine->Service<tb::Taps>().QueueTapAtScreen(p);
}

void ReleaseAtCanvasPoint(double x, double y) {
    if (!game.engine) return;
    game.engine->Service<tb::InputService>().MouseButtonUp(0, CanvasPoint(x, y));
}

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

void SetPaused(bool paused) {
    if (!game.engine || paused == game.paused) return;
    game.paused = paused;
    tb::Application::SetPaused(*game.engine, paused);  // writes the save file
    FlushSave();
    game.accumulator = 0;
}

EM_BOOL OnMouseDown(int, const EmscriptenMouseEvent* e, void*) {
    if (e->button != 0) return EM_FALSE;
    TapAtCanvasPoint(e->targetX, e->targetY);
    return EM_TRUE;
}

EM_BOOL OnMouseMove(int, const EmscriptenMouseEvent* e, void*) {
    MoveAtCanvasPoint(e->targetX, e->targetY);
    return EM_FALSE;
}

EM_BOOL OnMouseUp(int, const EmscriptenMouseEvent* e, void*) {
    if (e->button != 0) return EM_FALSE;
    ReleaseAtCanvasPoint(e->targetX, e->targetY);
    return EM_FALSE;
}

EM_BOOL OnTouchStart(int, const EmscriptenTouchEvent* e, void*) {
    for (int i = 0; i < e->numTouches; ++i)
        if (e->touches[i].isChanged) TapAtCanvasPoint(e->touches[i].targetX, e->touches[i].targetY);
    return EM_TRUE;  // no synthesised mouse press after a touch
}

EM_BOOL OnTouchMove(int, const EmscriptenTouchEvent* e, void*) {
    for (int i = 0; i < e->numTouches; ++i)
        if (e->touches[i].isChanged) MoveAtCanvasPoint(e->touches[i].targetX, e->touches[i].targetY);
    return EM_TRUE;
}

EM_BOOL OnTouchEnd(int, const EmscriptenTouchEvent* e, void*) {
    for (int i = 0; i < e->numTouches; ++i)
        if (e->touches[i].isChanged) ReleaseAtCanvasPoint(e->touches[i].targetX, e->touches[i].targetY);
    return EM_TRUE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    SetPaused(e->hidden != 0);
    return EM_TRUE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*) {
    FitScreen();
    return EM_FALSE;
}

const char* OnBeforeUnload(int, const void*, void*) {
    if (game.engine) game.engine->Quit();
    FlushSave();
    return nullptr;
}

void Frame() {
    const double now = emscripten_get_now();
    double elapsed = (now - game.lastNow) / 1000.0;
    game.lastNow = now;
    if (game.paused || !game.engine) return;
    if (elapsed < 0) elapsed = 0;
    game.accumulator = std::min(game.accumulator + elapsed, STEP * MAX_STEPS_PER_FRAME);
    while (game.accumulator >= STEP) {
        if (game.bot) game.bot->BeforeFrame(*game.engine, *game.botFeed);
        game.engine->Step(static_cast<float>(STEP));
        game.accumulator -= STEP;
    }
    if (game.renderer) {
        tb::CollectDrawList(*game.engine, tb::Screen::Width(), tb::Screen::Height(), game.drawList);
        game.renderer->Draw(game.drawList, 0);
        ++game.frames;
    }
}

// A WebGL 2 context on the canvas and the renderer in it; false with `error` set.
bool StartRenderer(std::string& error) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    // The page chooses multisampling by what it costs (Module.toybeltAntialias) and keeps the
    // drawn picture readable for tests only (Module.toybeltPreserveDrawing).
    // clang-format off
    attributes.antialias = EM_ASM_INT({ return Module.toybeltAntialias === false ? 0 : 1; });
    attributes.preserveDrawingBuffer = EM_ASM_INT({ return Module.toybeltPreserveDrawing ? 1 : 0; });
    // clang-format on
    attributes.depth = EM_TRUE;
    attributes.premultipliedAlpha = EM_FALSE;
    game.gl = emscripten_webgl_create_context(CANVAS, &attributes);
    if (game.gl <= 0) {
        error = "This browser cannot show the game: it has no WebGL 2.";
        return false;
    }
    emscripten_webgl_make_context_current(game.gl);
    game.renderer = std::make_unique<tb::GlRenderer>();
    if (!game.renderer->Init(error)) {
        game.renderer.reset();
        return false;
    }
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
    tb::Resources::SetRoot("/content");
    std::string report;
    if (!tb::Resources::ValidateAll(&report)) {
        emscripten_log(EM_LOG_CONSOLE | EM_LOG_ERROR, "%s", report.c_str());
        ShowError(report);
        return 1;
    }
    FitScreen();
    std::string glError;
    if (!StartRenderer(glError)) {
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
    emscripten_set_mousedown_callback(CANVAS, nullptr, EM_TRUE, OnMouseDown);
    emscripten_set_mousemove_callback(CANVAS, nullptr, EM_TRUE, OnMouseMove);
    emscripten_set_mouseup_callback(CANVAS, nullptr, EM_TRUE, OnMouseUp);
    emscripten_set_touchstart_callback(CANVAS, nullptr, EM_TRUE, OnTouchStart);
    emscripten_set_touchmove_callback(CANVAS, nullptr, EM_TRUE, OnTouchMove);
    emscripten_set_touchend_callback(CANVAS, nullptr, EM_TRUE, OnTouchEnd);
    emscripten_set_touchcancel_callback(CANVAS, nullptr, EM_TRUE, OnTouchEnd);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnResize);
    emscripten_set_beforeunload_callback(nullptr, OnBeforeUnload);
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
    TapAtCanvasPoint(x, y);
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
        if (game.engine) FitScreen();
    }
    return PixelRatio();
}

// Frames drawn so far (0 while nothing is drawn).
EMSCRIPTEN_KEEPALIVE int toybelt_frames() {
    return game.frames;
}

// The runner's bot plays (1) or stops (0), as `toybelt sim --bot` does: for measuring the page.
EMSCRIPTEN_KEEPALIVE void toybelt_bot(int on) {
    if (!game.engine) return;
    if (on && !game.bot) {
        game.botFeed = std::make_unique<Toybelt::InputFeed>(*game.engine, nullptr);
        game.bot = std::make_unique<Toybelt::Bot>();
    } else if (!on) {
        game.bot.reset();
        game.botFeed.reset();
    }
}

EMSCRIPTEN_KEEPALIVE void toybelt_set_paused(int paused) {
    SetPaused(paused != 0);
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
