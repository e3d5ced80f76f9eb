#pragma once
// The GL renderer: draws a DrawList (DrawList.h) into the current GL context's framebuffer. It
// needs an OpenGL 3.3 core or OpenGL ES 3.0 context (window/ makes one) and uses nothing beyond what
// WebGL 2 offers, so a browser build can reuse it.
//
// A frame: the shadow map (one directional light, the instances that cast shadows, in the view or
// thrown into it from outside (MeshBatch::shadowOnly), fitted around them; those that stand still are kept in
// a map of their own, drawn again only when one of them moves or another comes to rest), then the line
// ribbons, the meshes (one instanced draw call per mesh, material colour per instance, soft hemisphere
// ambient, wrapped diffuse, a little specular and rim, distance fog into the backdrop; a wide mesh, the
// floor, looks the shadow map up only in the few screen rectangles where a shadow can fall on it and
// no wide mesh drawn before it, the table, hides it), the backdrop gradient behind them (left out when
// one convex mesh, the floor, fills the view), the world quads (sprites and billboards, blended), and
// last the UI canvas in screen pixels (images with optional rounded corners, glyphs of the font atlas;
// UI masks clip with the stencil buffer, which the target needs for them to cut). On a software
// rasteriser the frame is handed over in parts as it is drawn, so the rasteriser's threads start early.
// A mesh that is missing is drawn as a magenta block; a sprite that is missing as a magenta and white
// checker, each with one warning (from the asset libraries) naming the file.
#include <memory>
#include <string>

#include "platform/render/DrawList.h"

namespace tb {

struct FrameStats {
    int drawCalls = 0;
    size_t instances = 0;
    size_t triangles = 0;
    size_t shadowTriangles = 0;  // drawn into the shadow maps this frame
};

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the shaders in the current context. False (with `error`) when the context is older
    // than GL 3.3 / GL ES 3.0 or a shader does not build.
    bool Init(std::string& error);
    // Draws into the framebuffer bound now (0: the window), viewport list.width x list.height.
    FrameStats Draw(const DrawList& list, unsigned framebuffer = 0);
    // A short description of the context ("OpenGL ES 3.2 Mesa 22.3.6 (llvmpipe)").
    std::string ContextName() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace tb
