#pragma once
// The one offscreen GL context and renderer of the picture tests. Every test file of the program draws
// through this one: a second context would be made current over the first, and the first file's
// renderer would then draw its pictures into the other's framebuffer (read back black).
#include <string>

#include "platform/render/GlRenderer.h"
#include "platform/window/Window.h"

namespace tb::test {

struct TestGl {
    OffscreenGl gl;
    GlRenderer renderer;
    bool ok = false;
    std::string error;

    // Made on first use, kept to the end of the program.
    static TestGl& Get() {
        static TestGl* shared = [] {
            auto* made = new TestGl;
            made->ok = made->gl.Init(made->error) && made->renderer.Init(made->error);
            return made;
        }();
        return *shared;
    }
};

}  // namespace tb::test
