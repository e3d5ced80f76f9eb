/*
 * Opens the desktop window through SDL2 with an OpenGL context, and turns SDL's events into the
 * engine's input calls and WindowEvents. CreateSdlWindow builds the object and runs Open, which
 * has to succeed before the other methods have a window to work on. PollEvents then drains SDL's
 * queue: keys, buttons and motion go to the input sink, while presses, pause, resume, resize and
 * quit go to the handler. Mouse positions are scaled and flipped with the sizes that UpdateSize
 * keeps. A hang-up signal travels by a flag that the next PollEvents reads.
 */
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>

#include "platform/input/Cursor.h"
#include "platform/input/Input.h"
#include "platform/window/Window.h"

namespace tb {
namespace {

// Set by SIGHUP (the terminal the game runs in was closed). SDL turns SIGINT and SIGTERM into its quit
// event; a hang-up ends the game the same way, so that quitting saves as it always does.
volatile std::sig_atomic_t g_hangUp = 0;

// Runs in signal context, where calling the event handler or SDL could interrupt the same work
// halfway. It just stores a flag, and PollEvents delivers the quit from ordinary code.
void OnHangUp(int) {
    g_hangUp = 1;
}

// Catches SIGHUP unless something chose otherwise already (`nohup` ignores it: that stays).
void CatchHangUp() {
    struct sigaction current {};
    // Passing no new action makes this call a pure query. Anything but the default disposition
    // ends the function here, including OnHangUp itself when a second window is opened.
    if (::sigaction(SIGHUP, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
    struct sigaction action {};
    action.sa_handler = OnHangUp;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGHUP, &action, nullptr);
}

// SDL key symbols to the engine's key codes; keys the engine does not name map to KeyCode::None.
KeyCode KeyFromSdl(SDL_Keycode sym) {
    // The three range checks work by offset, so they need the digits, the letters and F1 to F12 to
    // be consecutive in both enumerations. SDLK_c, for instance, is SDLK_a + 2 and becomes
    // KeyCode::A + 2.
    if (sym >= SDLK_0 && sym <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sym - SDLK_0));
    if (sym >= SDLK_a && sym <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sym - SDLK_a));
    if (sym >= SDLK_F1 && sym <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sym - SDLK_F1));
    switch (sym) {
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        default:
            return KeyCode::None;
    }
}

// SDL's mouse buttons to the engine's: 0 left, 1 right, 2 middle; -1 for the others.
int ButtonFromSdl(Uint8 button) {
    // SDL counts left, middle, right as 1, 2, 3, so no constant offset leads to the engine's
    // order. Side buttons end at -1, which PollEvents drops by testing for >= 0.
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// SDL tries each video driver in turn; without XDG_RUNTIME_DIR the Wayland client library prints a
// complaint of its own on standard error even where no compositor could be reached anyway. A private,
// empty folder in its place keeps it quiet (Wayland then finds no socket there, as it would have
// found none without one); the folder goes once the video drivers have been tried.
class RuntimeFolder {
public:
    // Every early return leaves _path empty, which tells the destructor that the environment was
    // not touched.
    RuntimeFolder() {
        const char* given = ::getenv("XDG_RUNTIME_DIR");
        if (given && *given) return;
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "toybelt-runtime-XXXXXX").string();
        // mkdtemp replaces the XXXXXX inside the string's own buffer, so after it succeeds pattern
        // holds the real folder name.
        if (ec || !::mkdtemp(pattern.data())) return;
        _path = pattern;
        ::setenv("XDG_RUNTIME_DIR", _path.c_str(), 1);
    }
    ~RuntimeFolder() {
        if (_path.empty()) return;
        ::unsetenv("XDG_RUNTIME_DIR");
        std::error_code ec;
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(_path, ec);
    }
    RuntimeFolder(const RuntimeFolder&) = delete;
    RuntimeFolder& operator=(const RuntimeFolder&) = delete;

private:
    std::string _path;
};

class SdlWindow : public IWindow, public ICursorBackend {
public:
    ~SdlWindow() override {
        // Detached before the window goes, so that Cursor is not left with a pointer to a
        // destroyed object.
        Cursor::SetBackend(nullptr);
        if (_context) SDL_GL_DeleteContext(_context);
        if (_window) SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool Open(const WindowSettings& settings, std::string& error) {
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // a finger is a touch, not also a click
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        // The lambda bounds the folder's life: quiet is destroyed as the lambda returns, after
        // SDL_InitSubSystem has tried its drivers.
        const bool started = [] {
            RuntimeFolder quiet;
            return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        }();
        if (!started) {
            error = std::string("no display (") + SDL_GetError() + ")";
            return false;
        }
        // Without a display SDL may fall back to a driver that shows nothing (offscreen, dummy):
        // a window nobody can see or close. Only take one when it was asked for by name.
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        // The names are compared as text. With SDL_VIDEODRIVER=dummy the dummy driver passes; with
        // the variable unset, or naming another driver, it is refused.
        if (driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy") &&
            !(asked && std::string(asked) == driver)) {
            error = std::string("no display (SDL found only its '") + driver + "' video driver)";
            return false;
        }
        // Made hidden and shown once its context is settled: an attempt given up (no context, or
        // multisampling on a software rasteriser) never flashes on the screen.
        const Uint32 flags =
            SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
        struct Attempt {
            int profile, major, minor, samples;
        };
        // Tried from top to bottom until one gives a context: desktop core 3.3 before ES 3.0, each
        // with 4 samples before none. On a software rasteriser that offers core 3.3, the first
        // entry is made and dropped, and the second is kept.
        const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, 4},
                                    {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, 0},
                                    {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, 4},
                                    {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, 0}};
        for (const Attempt& a : attempts) {
            // These attributes are global to SDL and are read when the window and context are
            // made, so they have to be set before SDL_CreateWindow. The reset clears what an
            // earlier attempt left.
            SDL_GL_ResetAttributes();
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
            SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // UI masks clip with it
            SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a.samples > 0 ? 1 : 0);
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.samples);
            _window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       std::max(settings.width, 1), std::max(settings.height, 1), flags);
            if (!_window) continue;
            _context = SDL_GL_CreateContext(_window);
            // A multisampled context on a software rasteriser: the same without multisampling.
            if (_context && a.samples > 0 && SDL_GL_MakeCurrent(_window, _context) == 0 && SoftwareGl()) {
                SDL_GL_DeleteContext(_context);
                _context = nullptr;
            }
            if (_context) break;
            // The window goes too, as its pixel format, multisampling included, was chosen when it
            // was made.
            SDL_DestroyWindow(_window);
            _window = nullptr;
        }
        if (!_window || !_context) {
            error = std::string("no OpenGL 3.3 core or OpenGL ES 3.0 context (") + SDL_GetError() + ")";
            return false;
        }
        KeepGlDriverLoaded();
        SDL_GL_MakeCurrent(_window, _context);
        if (!settings.hidden) SDL_ShowWindow(_window);
        // -1 asks for adaptive sync, where a late frame is shown at once instead of waiting for
        // the next refresh. Not every driver supports it, and then plain sync (1) is used.
        if (settings.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
        if (!settings.vsync) SDL_GL_SetSwapInterval(0);
        UpdateSize();
        CatchHangUp();
        Cursor::SetBackend(this);  // the cursor's state so far takes effect now
        return true;
    }

    void SetInputSink(IInputSink* sink) override { _input = sink; }
    void SetCursorVisible(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }
    void SetCursorLocked(bool locked) override { SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE); }

    void PollEvents(const std::function<void(const WindowEvent&)>& handler) override {
        // The flag is cleared before the handler runs, so a hang-up during the handler is kept for
        // the next poll. Several hang-ups between two polls give one Quit.
        if (g_hangUp) {
            g_hangUp = 0;
            WindowEvent quit;
            quit.kind = WindowEvent::Kind::Quit;
            handler(quit);
        }
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            WindowEvent out;
            switch (e.type) {
                case SDL_QUIT:
                    out.kind = WindowEvent::Kind::Quit;
                    handler(out);
                    break;
                case SDL_KEYUP:
                    if (_input && KeyFromSdl(e.key.keysym.sym) != KeyCode::None)
                        _input->KeyUp(KeyFromSdl(e.key.keysym.sym));
                    break;
                case SDL_MOUSEMOTION:
                    // SDL_TOUCH_MOUSEID marks mouse events made up from touches; they are skipped
                    // here and for the buttons.
                    if (_input && e.motion.which != SDL_TOUCH_MOUSEID) {
                        const Vec2 at =
                            FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                        // The previous position takes the same conversion, so the difference comes
                        // out in drawable pixels with y upwards. With a 720 x 1280 window and a
                        // 1440 x 2560 drawable, a motion to (100, 200) by (10, 5) gives at = (200,
                        // 2160), from = (180, 2170) and a delta of (20, -10).
                        const Vec2 from = FromWindow(static_cast<float>(e.motion.x - e.motion.xrel),
                                                     static_cast<float>(e.motion.y - e.motion.yrel));
                        _input->MouseMoved(at, at - from);
                    }
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (_input && e.button.which != SDL_TOUCH_MOUSEID && ButtonFromSdl(e.button.button) >= 0)
                        _input->MouseButtonUp(
                            ButtonFromSdl(e.button.button),
                            FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                    break;
                case SDL_KEYDOWN:
                    if (_input && e.key.repeat == 0 && KeyFromSdl(e.key.keysym.sym) != KeyCode::None)
                        _input->KeyDown(KeyFromSdl(e.key.keysym.sym));
                    // Escape reaches the sink and then asks to quit as well. SDLK_AC_BACK has no
                    // KeyCode here, so it ends in the quit alone.
                    if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                        out.kind = WindowEvent::Kind::Quit;
                        handler(out);
                    }
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    // The sink hears about the button before the handler gets the Press. Right and
                    // middle stop at the sink; the left one does both, and its Press is sent even
                    // when there is no sink.
                    if (_input && e.button.which != SDL_TOUCH_MOUSEID && ButtonFromSdl(e.button.button) >= 0)
                        _input->MouseButtonDown(
                            ButtonFromSdl(e.button.button),
                            FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                    if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                        out.kind = WindowEvent::Kind::Press;
                        out.point =
                            FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                        handler(out);
                    }
                    break;
                case SDL_FINGERDOWN:
                    // With y turned over, a finger at y = 0.25 in a 2560 pixel high drawable lands
                    // at 0.75 * 2560 = 1920.
                    out.kind = WindowEvent::Kind::Press;
                    // Finger positions are 0..1 across the window, from the top-left corner.
                    out.point = {e.tfinger.x * static_cast<float>(_drawableW),
                                 (1.0f - e.tfinger.y) * static_cast<float>(_drawableH)};
                    handler(out);
                    break;
                case SDL_WINDOWEVENT:
                    switch (e.window.event) {
                        case SDL_WINDOWEVENT_FOCUS_LOST:
                        case SDL_WINDOWEVENT_MINIMIZED:
                        case SDL_WINDOWEVENT_HIDDEN:
                            if (_input) _input->FocusLost();
                            // One minimise can bring several of these events in a row; _paused
                            // folds them into a single Pause, while FocusLost goes to the sink for
                            // each.
                            if (!_paused) {
                                _paused = true;
                                out.kind = WindowEvent::Kind::Pause;
                                handler(out);
                            }
                            break;
                        case SDL_WINDOWEVENT_FOCUS_GAINED:
                        case SDL_WINDOWEVENT_RESTORED:
                        case SDL_WINDOWEVENT_SHOWN:
                            // Focus can come while the window is still minimised; the pause then
                            // stands until a later event finds it restored.
                            if (_paused && !Minimised()) {
                                _paused = false;
                                out.kind = WindowEvent::Kind::Resume;
                                handler(out);
                            }
                            break;
                        case SDL_WINDOWEVENT_SIZE_CHANGED:
                        case SDL_WINDOWEVENT_RESIZED:
                            // Refreshed before the handler runs, so that it reads the new size
                            // through DrawableWidth and DrawableHeight. A drag by the user can
                            // bring both event types, hence two Resize events for one change.
                            UpdateSize();
                            out.kind = WindowEvent::Kind::Resize;
                            handler(out);
                            break;
                        default:
                            break;
                    }
                    break;
                default:
                    break;
            }
        }
    }

    int DrawableWidth() const override { return _drawableW; }
    int DrawableHeight() const override { return _drawableH; }
    double PixelRatio() const override { return static_cast<double>(_drawableW) / _windowW; }
    // Asked of SDL each time instead of read from _paused, which is also true when a visible
    // window has merely lost focus.
    bool Minimised() const override { return (SDL_GetWindowFlags(_window) & SDL_WINDOW_MINIMIZED) != 0; }
    void Present() override { SDL_GL_SwapWindow(_window); }

private:
    void UpdateSize() {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(_window, &w, &h);
        // Sizes are kept at 1 or more, so the divisions in FromWindow and PixelRatio are defined
        // even when SDL reports 0.
        _drawableW = std::max(w, 1);
        _drawableH = std::max(h, 1);
        int ww = 0, wh = 0;
        SDL_GetWindowSize(_window, &ww, &wh);
        _windowW = std::max(ww, 1);
        _windowH = std::max(wh, 1);
    }
    // Window coordinates (top-left origin) to drawable pixels from the bottom-left corner.
    Vec2 FromWindow(float x, float y) const {
        // With a 720 x 1280 window on a 1440 x 2560 drawable both factors are 2, and (360, 320)
        // becomes (720, 2560 - 640) = (720, 1920).
        const float sx = static_cast<float>(_drawableW) / static_cast<float>(_windowW);
        const float sy = static_cast<float>(_drawableH) / static_cast<float>(_windowH);
        return {x * sx, static_cast<float>(_drawableH) - y * sy};
    }

    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
    int _drawableW = 1, _drawableH = 1, _windowW = 1, _windowH = 1;
    bool _paused = false;
    IInputSink* _input = nullptr;
};

}  // namespace

std::unique_ptr<IWindow> CreateSdlWindow(const WindowSettings& settings, std::string& error) {
    auto window = std::make_unique<SdlWindow>();
    // On failure the unique_ptr destroys the half-opened object, and its destructor releases the
    // window and context that Open had acquired.
    if (!window->Open(settings, error)) return nullptr;
    return window;
}

}  // namespace tb
