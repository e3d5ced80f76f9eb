#pragma once
// The window the game is played in, and GL contexts without one.
//   - IWindow: a window with a GL context, its events turned into what the game understands (a
//     press at a screen point, pause and resume, quit). Backends: SDL2 (CreateSdlWindow) and the
//     browser page's canvas with WebGL 2 (WebWindow.h, the browser build only).
//   - OffscreenGl: a GL context with no window and no display (EGL surfaceless on Mesa), drawing
//     into a framebuffer object of a given size and reading its pixels back; for pictures.
// Headless runs (toybelt sim) use neither: nothing is drawn, the scene's state is the same.
// Screen points are pixels of the drawable from the bottom-left corner, as tb::Screen counts them.
#include <functional>
#include <memory>
#include <string>

#include "platform/assets/ImageData.h"
#include "platform/math/Math.h"

namespace tb {

class IInputSink;

struct WindowEvent {
    enum class Kind { Press, Pause, Resume, Resize, Quit } kind = Kind::Quit;
    Vec2 point{0, 0};  // Press: drawable pixels from the bottom-left corner
};

struct WindowSettings {
    std::string title = "Toybelt";
    int width = 720, height = 1280;  // window size in screen coordinates (portrait)
    bool vsync = true;
    bool hidden = false;  // made but not shown (tests)
};

class IWindow {
public:
    virtual ~IWindow() = default;
    // Delivers every waiting event, in order.
    virtual void PollEvents(const std::function<void(const WindowEvent&)>& handler) = 0;
    // Drawable size in pixels (at least 1 x 1; 0 x 0 while minimised reads as 1 x 1).
    virtual int DrawableWidth() const = 0;
    virtual int DrawableHeight() const = 0;
    // Drawable pixels per window coordinate (the page's CSS pixels in the browser).
    virtual double PixelRatio() const = 0;
    // Minimised, or a page out of sight: nothing needs drawing.
    virtual bool Minimised() const = 0;
    // Shows what was drawn (the browser shows it when the animation frame returns).
    virtual void Present() = 0;
    // Where keys, mouse buttons and mouse motion go (the input service, or a feed that records
    // them), as they arrive in PollEvents; nullptr: nowhere. Focus loss releases what is held.
    virtual void SetInputSink(IInputSink* /*sink*/) {}
};

// A window with an OpenGL 3.3 core context, else an OpenGL ES 3.0 one. nullptr with `error` set
// when there is no display or no such context.
std::unique_ptr<IWindow> CreateSdlWindow(const WindowSettings& settings, std::string& error);

// Whether the current GL context rasterises on the CPU (Mesa's llvmpipe or softpipe, SwiftShader):
// there multisampling multiplies the cost of every pixel and of the resolve, so the window goes
// without it.
bool SoftwareGl();

// Keeps the GL driver that the current context runs on (Mesa's DRI driver, e.g. dri/swrast_dri.so,
// or libgallium) mapped until the process ends, instead of until the display or window that loaded
// it goes. The driver keeps a few hundred bytes of its own for good: mapped, they stay reachable from
// its globals, where an unloaded driver turns them into a leak report at exit with nothing in its
// frames to name it by.
void KeepGlDriverLoaded();

class OffscreenGl {
public:
    OffscreenGl();
    ~OffscreenGl();
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;

    // Makes the context (OpenGL ES 3, else OpenGL 3.3 core) and current. False with `error` set.
    bool Init(std::string& error);
    // A target of this size (multisampled `samples` times, 0 for none); made again when it changes.
    // Returns the framebuffer to draw into.
    unsigned Target(int width, int height, int samples = 4);
    // Resolves the target and reads it back, rows from the top.
    ImageData ReadPixels();
    // Waits until the GL work so far is done (for timing).
    void Finish();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace tb
