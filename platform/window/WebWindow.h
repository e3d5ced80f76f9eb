#pragma once
// The browser page's canvas as the game's window (the browser build only), with a WebGL 2 context
// on it. Presses of the primary mouse button and touches are taps (and the primary button for the
// input service), page visibility is pause and resume, leaving the page is a quit, and the canvas
// is sized to its CSS size times the pixel ratio. The page sends its events whenever it likes;
// they wait, in order, for PollEvents, except that a pause or a quit cannot wait for an animation
// frame that may never come (a hidden page draws none): onUrgent runs at once, for the owner to
// take the events then.
#include <functional>
#include <string>
#include <vector>

#include "platform/window/Window.h"

namespace tb {

struct WebWindowSettings {
    std::string canvas = "#canvas";  // the canvas element's CSS selector
    bool antialias = true;           // a multisampled drawing buffer
    bool preserveDrawing = false;    // the drawn picture stays readable (tests; slower)
    double maxPixelRatio = 2;        // drawing pixels per CSS pixel at most, unless SetPixelRatio says
};

class WebWindow : public IWindow {
public:
    WebWindow() = default;
    ~WebWindow() override;
    WebWindow(const WebWindow&) = delete;
    WebWindow& operator=(const WebWindow&) = delete;

    // Makes the WebGL 2 context (current), sizes the canvas and listens to the page; false with
    // `error` set (a browser without WebGL 2).
    bool Open(const WebWindowSettings& settings, std::string& error);

    void PollEvents(const std::function<void(const WindowEvent&)>& handler) override;
    int DrawableWidth() const override { return _width; }
    int DrawableHeight() const override { return _height; }
    double PixelRatio() const override;
    bool Minimised() const override { return _hidden; }
    void Present() override {}
    void SetInputSink(IInputSink* sink) override { _input = sink; }

    // Drawing pixels per CSS pixel: `ratio` > 0 fixes it, anything else goes back to the device's
    // (at most maxPixelRatio). The canvas is sized again at once.
    void SetPixelRatio(double ratio);
    // A press at a point in CSS pixels from the canvas's top-left corner, as a finger's (for the
    // page's tests and tools).
    void PressAt(double x, double y);

    std::function<void()> onUrgent;

    // What the page's callbacks do (public for them only).
    void PointerDown(double x, double y);
    void PointerMoved(double x, double y);
    void PointerUp(double x, double y);
    void VisibilityChanged(bool hidden);
    void Leaving();
    void Fit();

private:
    struct Queued {
        enum class Kind { Window, ButtonDown, ButtonUp, Moved, FocusLost } kind = Kind::Window;
        WindowEvent event;  // Kind::Window
        Vec2 point{0, 0};
        Vec2 delta{0, 0};
    };
    Vec2 CanvasPoint(double x, double y) const;
    void Push(const WindowEvent::Kind kind);

    WebWindowSettings _settings;
    int _context = 0;
    int _width = 1, _height = 1;
    double _fixedRatio = 0;  // 0: the device's
    bool _hidden = false;
    Vec2 _pointer{0, 0};
    IInputSink* _input = nullptr;
    std::vector<Queued> _queue;
};

}  // namespace tb
