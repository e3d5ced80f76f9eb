/*
 * Sets up the GL objects, runs a frame in its fixed order and frees the objects at the end. Init
 * checks the context's version, links the programs and creates buffers and maps; it has to succeed
 * before Draw. Draw plans shadows and uploads instances first, renders the shadow maps, then
 * clears the target and draws meshes, backdrop, world quads and UI into it. The steps share their
 * state through Impl, and the context must be current throughout, destruction included.
 */
#include "platform/render/GlRenderer.h"

#include <string>
#include <vector>

#include "platform/render/GlRendererImpl.h"

namespace tb {

GlRenderer::Impl::~Impl() {
    if (!meshProgram) return;  // never initialised: no context to free in
    for (auto& [m, g] : meshes) Free(g);
    Free(placeholder);
    // Several sprite entries may share the checker texture; it is skipped here and deleted once
    // with the list below.
    for (auto& [n, t] : sprites)
        if (t != checkerTexture) glDeleteTextures(1, &t);
    GLuint textures[] = {shadowTexture, stillTexture, whiteTexture, checkerTexture, fontTexture};
    glDeleteTextures(5, textures);
    GLuint buffers[] = {instanceBuffer, quadBuffer, ribbonBuffer};
    glDeleteBuffers(3, buffers);
    GLuint vaos[] = {quadVao, ribbonVao, emptyVao};
    glDeleteVertexArrays(3, vaos);
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteFramebuffers(1, &stillFbo);
    for (GLuint p : {meshProgram, matteProgram, matteOpenProgram, shadowProgram, backdropProgram})
        glDeleteProgram(p);
    for (GLuint p : quadPrograms) glDeleteProgram(p);
}

GlRenderer::GlRenderer() : _impl(std::make_unique<Impl>()) {}
// Defaulted here rather than in the header because unique_ptr can delete Impl only where its type
// is complete.
GlRenderer::~GlRenderer() = default;

std::string GlRenderer::ContextName() const {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string(version ? version : "?") + " (" + (renderer ? renderer : "?") + ")";
}

bool GlRenderer::Init(std::string& error) {
    Impl& s = *_impl;
#ifdef __EMSCRIPTEN__
    s.desktop = false;  // WebGL 2 is GL ES 3.0
    const int version = 30;
#else
    // Epoxy gives the version as major * 10 + minor, so OpenGL 3.3 reads as 33.
    s.desktop = epoxy_is_desktop_gl();
    const int version = epoxy_gl_version();
#endif
    if ((s.desktop && version < 33) || (!s.desktop && version < 30)) {
        error = "the GL context is " + ContextName() + "; the game needs OpenGL 3.3 or OpenGL ES 3.0";
        return false;
    }
    if (!s.LinkPrograms(error)) return false;
#ifndef __EMSCRIPTEN__
    // A browser names no rasteriser; a native context does.
    if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) {
        const std::string renderer(name);
        for (const char* soft : {"llvmpipe", "softpipe", "swrast", "SwiftShader"})
            if (renderer.find(soft) != std::string::npos) s.handOver = true;
    }
#endif

    glGenBuffers(1, &s.instanceBuffer);
    if (!s.InitShadowMaps(error)) return false;
    s.InitPlaceholders();
    s.InitRibbons();
    s.InitQuads();
    glGenVertexArrays(1, &s.emptyVao);
    glBindVertexArray(0);
    return true;
}

FrameStats GlRenderer::Draw(const DrawList& list, unsigned framebuffer) {
    Impl& s = *_impl;
    s.stats = {};
    s.sinceHandOver = 0;
    const Mat4 lightViewProj = s.LightMatrix(list);
    const Mat4 viewProj = list.projection * list.view;
    const bool shadows = list.hasCamera && list.shadowStrength > 0;
    bool redrawStill = false;
    if (shadows) {
        redrawStill = s.PlanShadows(list, lightViewProj);
    } else {
        // Without shadows the previous frame's plan must not linger into the upload and the mesh
        // draws.
        s.shadowRanges.clear();
        s.shadowScratch.clear();
    }
    const std::vector<size_t>& offsets = s.UploadInstances(list);
    s.SortBatches(list);

    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    // Equal depth has to pass, since a wide mesh may be drawn a second time over its own first
    // pass.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Clearing obeys the write masks, so depth writes must be on here, as must the stencil bits
    // further down.
    glDepthMask(GL_TRUE);

    // A map is handed on even without shadows, because the mesh shaders that are not OPEN sample
    // it regardless of the strength.
    const GLuint shadowMap = shadows ? s.DrawShadows(list, lightViewProj, redrawStill) : s.shadowTexture;

    // Target and viewport are set after the shadow pass, which renders into maps of its own.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, list.width, list.height);
    glClearColor(Impl::BACKDROP_BOTTOM.x, Impl::BACKDROP_BOTTOM.y, Impl::BACKDROP_BOTTOM.z, 1);
    glStencilMask(0xFF);
    glClearStencil(0);  // the UI's masks start from nothing
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    if (list.hasCamera) {
        s.SetSceneUniforms(list, viewProj, lightViewProj, shadowMap, shadows);
        s.DrawBatches(list, offsets, viewProj, shadows);
        s.Submitted(0, true);  // the meshes fill while the quads and the UI are binned
        // Where the floor fills the view (the play view), the backdrop would only be depth-tested
        // away, which on a software rasteriser costs as much as drawing it.
        if (!s.CoveredByOneMesh(list)) s.DrawBackdrop();
        // Blended quads write no depth, so the backdrop has to be in place before them or it would
        // paint over them.
        s.DrawWorldQuads(list, viewProj);
    }

    // With no camera the frame is just the gradient with the UI on top.
    if (!list.hasCamera) s.DrawBackdrop();

    s.DrawUi(list);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
    return s.stats;
}

}  // namespace tb
