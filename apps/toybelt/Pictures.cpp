#include "Pictures.h"

#ifndef __EMSCRIPTEN__

#include "platform/assets/ImageData.h"
#include "platform/render/DrawList.h"
#include "platform/window/Window.h"

namespace Toybelt {

struct PictureTaker::Impl {
    // Declared before the renderer, so that it is destroyed after it and the renderer never
    // outlives its context.
    tb::OffscreenGl gl;
    tb::GlRenderer renderer;
    tb::DrawList list;
    bool tried = false, ok = false;
    std::string error;
};

PictureTaker::PictureTaker() : _impl(std::make_unique<Impl>()) {}
PictureTaker::~PictureTaker() = default;

// Makes the one setup attempt if Draw has not made it already; the error line is printed only by
// the call that makes the attempt.
bool PictureTaker::Ready(std::ostream& err) {
    Impl& s = *_impl;
    if (!s.tried) {
        s.tried = true;
        // The renderer is tried only once the context exists, so `error` holds the first failure.
        s.ok = s.gl.Init(s.error) && s.renderer.Init(s.error);
        if (!s.ok) err << "--shot: no offscreen GL context: " << s.error << "\n";
    }
    return s.ok;
}

bool PictureTaker::Draw(tb::Engine& engine, int width, int height, tb::FrameStats* stats) {
    Impl& s = *_impl;
    if (!s.tried) {
        s.tried = true;
        s.ok = s.gl.Init(s.error) && s.renderer.Init(s.error);
    }
    if (!s.ok) return false;
    const unsigned target = s.gl.Target(width, height);
    tb::CollectDrawList(engine, width, height, s.list);
    const tb::FrameStats drawn = s.renderer.Draw(s.list, target);
    if (stats) *stats = drawn;
    return true;
}

bool PictureTaker::Capture(tb::Engine& engine, int width, int height, tb::ImageData& image,
                           std::ostream& err) {
    if (!Ready(err)) return false;
    // The result can be ignored: Draw returns false only when setup failed, which Ready has just
    // ruled out.
    Draw(engine, width, height);
    image = _impl->gl.ReadPixels();
    return true;
}

bool PictureTaker::Take(tb::Engine& engine, int width, int height, const std::string& file,
                        std::ostream& err) {
    if (!Ready(err)) return false;
    Draw(engine, width, height);
    const tb::ImageData image = _impl->gl.ReadPixels();
    std::string error;
    if (!tb::SavePng(file, image, error)) {
        err << "--shot: " << error << "\n";
        return false;
    }
    return true;
}

}  // namespace Toybelt
#else  // the browser build draws in its page (apps/web); it takes no pictures

namespace Toybelt {
struct PictureTaker::Impl {};
PictureTaker::PictureTaker() = default;
PictureTaker::~PictureTaker() = default;
bool PictureTaker::Take(tb::Engine&, int, int, const std::string&, std::ostream& err) {
    err << "--shot: this build draws no pictures; use a desktop build\n";
    return false;
}
bool PictureTaker::Draw(tb::Engine&, int, int, tb::FrameStats*) {
    return false;
}
bool PictureTaker::Capture(tb::Engine&, int, int, tb::ImageData&, std::ostream& err) {
    err << "--video: this build draws no pictures; use a desktop build\n";
    return false;
}
}  // namespace Toybelt
#endif
