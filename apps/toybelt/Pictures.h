#pragma once
// Pictures of the game without a display: the frame drawn offscreen by the game's renderer (an EGL
// surfaceless context on Mesa) and written as PNG.
#include <memory>
#include <ostream>
#include <string>

#include "platform/render/GlRenderer.h"

namespace tb {
class Engine;
struct ImageData;
}  // namespace tb

namespace Toybelt {

class PictureTaker {
public:
    PictureTaker();
    ~PictureTaker();
    // Draws the current frame of `engine` at width x height and writes it to `file`. False with
    // one line on `err` when there is no GL context or the file cannot be written.
    bool Take(tb::Engine& engine, int width, int height, const std::string& file, std::ostream& err);
    // Draws the current frame into `image` (RGBA rows from the top); false with one line on `err`
    // when there is no GL context.
    bool Capture(tb::Engine& engine, int width, int height, tb::ImageData& image, std::ostream& err);
    // Draws without writing (benchmarks); false without a context.
    bool Draw(tb::Engine& engine, int width, int height, tb::FrameStats* stats = nullptr);

private:
    bool Ready(std::ostream& err);
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Toybelt
