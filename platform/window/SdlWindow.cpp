#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <string>

#include "platform/window/Window.h"

namespace tb {
namespace {

class SdlWindow : public IWindow {
public:
    ~SdlWindow() override {
        if (_context) SDL_GL_DeleteContext(_context);
        if (_window) SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool Open(const WindowSettings& settings, std::string& error) {
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // a finger is a touch, not also a click
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("no display (") + SDL_GetError() + ")";
            return false;
        }
        // Without a display SDL may fall back to a driver that shows nothing (offscreen, dummy):
        // a window nobody can see or close. Only take one when it was asked for by name.
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        if (driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy") &&
            !(asked && std::string(asked) == driver)) {
            error = std::string("no display (SDL found only its '") + driver + "' video driver)";
            return false;
        }
        const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                             (settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
        struct Attempt {
            int profile, major, minor, samples;
        };
        const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, 4},
                                    {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, 0},
                                    {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, 4},
                                    {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, 0}};
        for (const Attempt& a : attempts) {
            SDL_GL_ResetAttributes();
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
            SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a.samples > 0 ? 1 : 0);
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.samples);
            _window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       std::max(settings.width, 1), std::max(settings.height, 1), flags);
            if (!_window) continue;
            _context = SDL_GL_CreateContext(_window);
            if (_context) break;
            SDL_DestroyWindow(_window);
            _window = nullptr;
        }
        if (!_window || !_context) {
            error = std::string("no OpenGL 3.3 core or OpenGL ES 3.0 context (") + SDL_GetError() + ")";
            return false;
        }
        SDL_GL_MakeCurrent(_window, _context);
        if (settings.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
        if (!settings.vsync) SDL_GL_SetSwapInterval(0);
        UpdateSize();
        return true;
    }

    void PollEvents(const std::function<void(const WindowEvent&)>& handler) override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            WindowEvent out;
            switch (e.type) {
                case SDL_QUIT:
                    out.kind = WindowEvent::Kind::Quit;
                    handler(out);
                    break;
                case SDL_KEYDOWN:
                    if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                        out.kind = WindowEvent::Kind::Quit;
                        handler(out);
                    }
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                        out.kind = WindowEvent::Kind::Press;
                        out.point =
                            FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                        handler(out);
                    }
                    break;
                case SDL_FINGERDOWN:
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
                            if (!_paused) {
                                _paused = true;
                                out.kind = WindowEvent::Kind::Pause;
                                handler(out);
                            }
                            break;
                        case SDL_WINDOWEVENT_FOCUS_GAINED:
                        case SDL_WINDOWEVENT_RESTORED:
                        case SDL_WINDOWEVENT_SHOWN:
                            if (_paused && !Minimised()) {
                                _paused = false;
                                out.kind = WindowEvent::Kind::Resume;
                                handler(out);
                            }
                            break;
                        case SDL_WINDOWEVENT_SIZE_CHANGED:
                        case SDL_WINDOWEVENT_RESIZED:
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
    bool Minimised() const override { return (SDL_GetWindowFlags(_window) & SDL_WINDOW_MINIMIZED) != 0; }
    void Present() override { SDL_GL_SwapWindow(_window); }

private:
    void UpdateSize() {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(_window, &w, &h);
        _drawableW = std::max(w, 1);
        _drawableH = std::max(h, 1);
        int ww = 0, wh = 0;
        SDL_GetWindowSize(_window, &ww, &wh);
        _windowW = std::max(ww, 1);
        _windowH = std::max(wh, 1);
    }
    // Window coordinates (top-left origin) to drawable pixels from the bottom-left corner.
    Vec2 FromWindow(float x, float y) const {
        const float sx = static_cast<float>(_drawableW) / static_cast<float>(_windowW);
        const float sy = static_cast<float>(_drawableH) / static_cast<float>(_windowH);
        return {x * sx, static_cast<float>(_drawableH) - y * sy};
    }

    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
    int _drawableW = 1, _drawableH = 1, _windowW = 1, _windowH = 1;
    bool _paused = false;
};

}  // namespace

std::unique_ptr<IWindow> CreateSdlWindow(const WindowSettings& settings, std::string& error) {
    auto window = std::make_unique<SdlWindow>();
    if (!window->Open(settings, error)) return nullptr;
    return window;
}

}  // namespace tb
