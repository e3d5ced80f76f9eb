/*
 * Runs the game on a browser canvas: page callbacks are turned into queued entries, which
 * PollEvents later replays in their order of arrival. Open sizes the canvas, makes the WebGL 2
 * context and then registers the callbacks with this object as user data; the destructor takes
 * them off again. Pointer positions are converted to drawing pixels before they are queued.
 * PollEvents splits the queue between the input sink and the handler. Hiding or leaving the page
 * also calls onUrgent, once its entries are queued.
 */
#include "platform/window/WebWindow.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "platform/input/Input.h"

namespace tb {
namespace {

WebWindow& Of(void* window) {
    return *static_cast<WebWindow*>(window);
}

// Returning EM_TRUE suppresses the browser's default action for the event; EM_FALSE lets it run.
EM_BOOL OnMouseDown(int, const EmscriptenMouseEvent* e, void* window) {
    if (e->button != 0) return EM_FALSE;
    Of(window).PointerDown(e->targetX, e->targetY);
    return EM_TRUE;
}

EM_BOOL OnMouseMove(int, const EmscriptenMouseEvent* e, void* window) {
    Of(window).PointerMoved(e->targetX, e->targetY);
    return EM_FALSE;
}

EM_BOOL OnMouseUp(int, const EmscriptenMouseEvent* e, void* window) {
    if (e->button != 0) return EM_FALSE;
    Of(window).PointerUp(e->targetX, e->targetY);
    return EM_FALSE;
}

EM_BOOL OnTouchStart(int, const EmscriptenTouchEvent* e, void* window) {
    // The list also holds fingers that are merely still down; isChanged picks out those this event
    // is about.
    for (int i = 0; i < e->numTouches; ++i)
        if (e->touches[i].isChanged) Of(window).PointerDown(e->touches[i].targetX, e->touches[i].targetY);
    return EM_TRUE;  // no synthesised mouse press after a touch
}

EM_BOOL OnTouchMove(int, const EmscriptenTouchEvent* e, void* window) {
    for (int i = 0; i < e->numTouches; ++i)
        if (e->touches[i].isChanged) Of(window).PointerMoved(e->touches[i].targetX, e->touches[i].targetY);
    return EM_TRUE;
}

// Registered for touchend and touchcancel alike, so a touch the browser takes away still releases
// the button.
EM_BOOL OnTouchEnd(int, const EmscriptenTouchEvent* e, void* window) {
    for (int i = 0; i < e->numTouches; ++i)
        if (e->touches[i].isChanged) Of(window).PointerUp(e->touches[i].targetX, e->touches[i].targetY);
    return EM_TRUE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* window) {
    Of(window).VisibilityChanged(e->hidden != 0);
    return EM_TRUE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* window) {
    Of(window).Fit();
    return EM_FALSE;
}

// Returning a string would make the browser ask whether to leave; nullptr lets the page go without
// a question.
const char* OnBeforeUnload(int, const void*, void* window) {
    Of(window).Leaving();
    return nullptr;
}

}  // namespace

WebWindow::~WebWindow() {
    // Open registers the callbacks after the context exists, so a zero _context means there are
    // none to take off. Otherwise they must go, or the page would call into a destroyed object.
    if (!_context) return;
    const char* canvas = _settings.canvas.c_str();
    emscripten_set_mousedown_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousemove_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_mouseup_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchstart_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchmove_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchend_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchcancel_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_beforeunload_callback(nullptr, nullptr);
    emscripten_webgl_destroy_context(_context);
}

bool WebWindow::Open(const WebWindowSettings& settings, std::string& error) {
    _settings = settings;
    Fit();
    _queue.clear();  // the first size is no change
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.antialias = settings.antialias ? EM_TRUE : EM_FALSE;
    attributes.preserveDrawingBuffer = settings.preserveDrawing ? EM_TRUE : EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_TRUE;  // UI masks clip with it
    attributes.premultipliedAlpha = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(_settings.canvas.c_str(), &attributes);
    if (context <= 0) {
        error = "This browser cannot show the game: it has no WebGL 2.";
        return false;
    }
    _context = static_cast<int>(context);
    emscripten_webgl_make_context_current(context);
    // A page opened in a background tab starts hidden. Were that not recorded, VisibilityChanged
    // would see no difference when the tab is first shown and would send no Resume.
    EmscriptenVisibilityChangeEvent visibility{};
    _hidden =
        emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS && visibility.hidden != 0;
    const char* canvas = _settings.canvas.c_str();
    emscripten_set_mousedown_callback(canvas, this, EM_TRUE, OnMouseDown);
    emscripten_set_mousemove_callback(canvas, this, EM_TRUE, OnMouseMove);
    emscripten_set_mouseup_callback(canvas, this, EM_TRUE, OnMouseUp);
    emscripten_set_touchstart_callback(canvas, this, EM_TRUE, OnTouchStart);
    emscripten_set_touchmove_callback(canvas, this, EM_TRUE, OnTouchMove);
    emscripten_set_touchend_callback(canvas, this, EM_TRUE, OnTouchEnd);
    emscripten_set_touchcancel_callback(canvas, this, EM_TRUE, OnTouchEnd);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibility);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnResize);
    emscripten_set_beforeunload_callback(this, OnBeforeUnload);
    return true;
}

void WebWindow::PollEvents(const std::function<void(const WindowEvent&)>& handler) {
    // Taken out first: a handler may make the page send more (they wait for the next poll).
    std::vector<Queued> events;
    events.swap(_queue);
    for (const Queued& q : events) {
        // One press is replayed as MouseMoved and MouseButtonDown to the sink, then Press to the
        // handler. With no sink, the input entries are dropped, not kept.
        switch (q.kind) {
            case Queued::Kind::Window:
                handler(q.event);
                break;
            case Queued::Kind::ButtonDown:
                if (_input) _input->MouseButtonDown(0, q.point);
                break;
            case Queued::Kind::ButtonUp:
                if (_input) _input->MouseButtonUp(0, q.point);
                break;
            case Queued::Kind::Moved:
                if (_input) _input->MouseMoved(q.point, q.delta);
                break;
            case Queued::Kind::FocusLost:
                if (_input) _input->FocusLost();
                break;
        }
    }
}

double WebWindow::PixelRatio() const {
    // A fixed ratio is not capped by maxPixelRatio. With a device ratio of 3 and the default cap
    // of 2 this returns 2, but after SetPixelRatio(3) it returns 3.
    if (_fixedRatio > 0) return _fixedRatio;
    return std::min(emscripten_get_device_pixel_ratio(), _settings.maxPixelRatio);
}

void WebWindow::SetPixelRatio(double ratio) {
    _fixedRatio = ratio > 0 ? ratio : 0;
    Fit();
}

void WebWindow::Fit() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(_settings.canvas.c_str(), &cssWidth, &cssHeight);
    const double ratio = PixelRatio();
    // Rounded to whole pixels and kept at 1 or more, as a canvas that is not laid out measures 0.
    // A CSS width of 411.4 at ratio 2 gives 822.8, hence 823.
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    emscripten_set_canvas_element_size(_settings.canvas.c_str(), width, height);
    if (width == _width && height == _height) return;
    _width = width;
    _height = height;
    Push(WindowEvent::Kind::Resize);
}

Vec2 WebWindow::CanvasPoint(double x, double y) const {
    // Uses the ratio and height in force on arrival, not those at the time of the poll. At ratio 2
    // and height 1600, the CSS point (100, 300) becomes (200, 1600 - 600) = (200, 1000).
    const double ratio = PixelRatio();
    return {static_cast<float>(x * ratio), static_cast<float>(_height - y * ratio)};
}

void WebWindow::Push(const WindowEvent::Kind kind) {
    Queued q;
    q.event.kind = kind;
    _queue.push_back(q);
}

void WebWindow::PointerMoved(double x, double y) {
    Queued q;
    q.kind = Queued::Kind::Moved;
    q.point = CanvasPoint(x, y);
    // Measured from the last move or press, so _pointer must be updated after this line.
    q.delta = q.point - _pointer;
    _pointer = q.point;
    _queue.push_back(q);
}

void WebWindow::PointerDown(double x, double y) {
    // A finger does not hover, so the pointer is first moved to where it lands; otherwise the
    // button would go down at a point the sink had not been told of.
    PointerMoved(x, y);
    Queued down;
    down.kind = Queued::Kind::ButtonDown;
    down.point = _pointer;
    _queue.push_back(down);
    Queued press;
    press.event.kind = WindowEvent::Kind::Press;
    press.event.point = _pointer;
    _queue.push_back(press);
}

void WebWindow::PointerUp(double x, double y) {
    Queued up;
    up.kind = Queued::Kind::ButtonUp;
    up.point = CanvasPoint(x, y);
    _queue.push_back(up);
}

void WebWindow::PressAt(double x, double y) {
    PointerDown(x, y);
}

void WebWindow::VisibilityChanged(bool hidden) {
    if (hidden == _hidden) return;
    _hidden = hidden;
    if (hidden) {
        // Queued ahead of the Pause, so the sink releases what is held before the handler pauses.
        Queued lost;
        lost.kind = Queued::Kind::FocusLost;
        _queue.push_back(lost);
    }
    Push(hidden ? WindowEvent::Kind::Pause : WindowEvent::Kind::Resume);
    // Called last, so that an owner who polls from inside onUrgent finds the entries already
    // queued. Coming back into view is not urgent and waits for the next poll.
    if (hidden && onUrgent) onUrgent();
}

void WebWindow::Leaving() {
    // Queued before onUrgent for the same reason: a poll made inside the call has to find the
    // Quit.
    Push(WindowEvent::Kind::Quit);
    if (onUrgent) onUrgent();
}

}  // namespace tb
