/*
 * Runs OpenGL without a window: an EGL context on Mesa's surfaceless platform, drawing into
 * renderbuffers that are read back as an image. Init must succeed first, since the other GL calls
 * need the context it makes current on the calling thread. Target then gives the framebuffer to
 * draw into, and ReadPixels copies out what was drawn there. All of them share one Impl, which
 * owns the EGL handles and the GL names and releases them in its destructor.
 */
#include <dlfcn.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <link.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/window/Window.h"

namespace tb {

// Matches the renderer's name against known software rasterizers. Without a current context
// glGetString gives null, which counts as not software.
bool SoftwareGl() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!name) return false;
    const std::string renderer(name);
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "SwiftShader"})
        if (renderer.find(soft) != std::string::npos) return true;
    return false;
}

struct OffscreenGl::Impl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0, samples = 0;

    // Needs the context to be current. GL ignores the name 0 when deleting, so this also works
    // before the first Target call or without multisampling. Zeroing the names afterwards keeps a
    // later call from deleting them twice.
    void FreeTarget() {
        GLuint fbos[] = {msaaFbo, fbo};
        GLuint rbs[] = {msaaColor, msaaDepth, color, depth};
        glDeleteFramebuffers(2, fbos);
        glDeleteRenderbuffers(4, rbs);
        msaaFbo = msaaColor = msaaDepth = fbo = color = depth = 0;
    }
    // The order matters: GL objects go while the context still exists, the context is released
    // before it is destroyed, and the display is terminated last. After a failed Init there may be
    // a display but no context, so each is checked separately.
    ~Impl() {
        if (context != EGL_NO_CONTEXT) {
            FreeTarget();
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display, context);
        }
        if (display != EGL_NO_DISPLAY) eglTerminate(display);
    }
};

// Pins the driver libraries already in the process, found by their path, so that a later unload by
// EGL leaves their code mapped. RTLD_NOLOAD makes dlopen find only loaded libraries, never load
// one. Returning 0 continues the walk to the next library.
void KeepGlDriverLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const std::string path = info->dlpi_name ? info->dlpi_name : "";
            if (path.find("/dri/") != std::string::npos || path.find("libgallium") != std::string::npos)
                if (void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE))
                    dlclose(handle);  // drops the reference taken here; RTLD_NODELETE stays
            return 0;
        },
        nullptr);
}

OffscreenGl::OffscreenGl() : _impl(std::make_unique<Impl>()) {}
OffscreenGl::~OffscreenGl() = default;

bool OffscreenGl::Init(std::string& error) {
    Impl& s = *_impl;
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
        error = "EGL has no surfaceless platform (Mesa's EGL_MESA_platform_surfaceless)";
        return false;
    }
    s.display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (s.display == EGL_NO_DISPLAY || !eglInitialize(s.display, &major, &minor)) {
        error = "EGL does not start on the surfaceless platform";
        return false;
    }
    // Comes after eglInitialize, because the search only sees libraries loaded by then.
    KeepGlDriverLoaded();
    struct Api {
        EGLenum api;
        EGLint renderable;
        EGLint attributes[7];
    };
    const Api apis[] = {
        {EGL_OPENGL_ES_API,
         EGL_OPENGL_ES3_BIT,
         {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE}},
        {EGL_OPENGL_API,
         EGL_OPENGL_BIT,
         {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
          EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE}},
    };
    // OpenGL ES 3.0 is tried first, then desktop 3.3 core; the first context that can be made
    // current wins.
    for (const Api& a : apis) {
        if (!eglBindAPI(a.api)) continue;
        const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                           a.renderable, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        if (!eglChooseConfig(s.display, configAttributes, &config, 1, &count) || count == 0) {
            const EGLint anyConfig[] = {EGL_RENDERABLE_TYPE, a.renderable, EGL_NONE};
            // Pbuffer support is only a preference, as no EGL surface is ever created. With no
            // matching config at all, the null config asks for a context without one.
            if (!eglChooseConfig(s.display, anyConfig, &config, 1, &count) || count == 0) config = nullptr;
        }
        s.context = eglCreateContext(s.display, config, EGL_NO_CONTEXT, a.attributes);
        if (s.context == EGL_NO_CONTEXT) continue;
        if (eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, s.context)) return true;
        // Dropped before the next API is tried, so that a failed Init leaves no context for the
        // destructor to free.
        eglDestroyContext(s.display, s.context);
        s.context = EGL_NO_CONTEXT;
    }
    error = "EGL gives no OpenGL ES 3.0 or OpenGL 3.3 core context";
    return false;
}

unsigned OffscreenGl::Target(int width, int height, int samples) {
    Impl& s = *_impl;
    width = std::max(width, 1);
    height = std::max(height, 1);
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Clamped before the comparison below, so asking for 16 samples where the limit is 8 stores 8,
    // and the same request next time reuses the target.
    samples = std::clamp(samples, 0, static_cast<int>(maxSamples));
    if (s.fbo && s.width == width && s.height == height && s.samples == samples)
        return s.msaaFbo ? s.msaaFbo : s.fbo;
    s.FreeTarget();
    s.width = width;
    s.height = height;
    s.samples = samples;
    auto make = [&](GLuint& fbo, GLuint& color, GLuint& depth, int n) {
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        // Depth for the scene, stencil for the UI's masks.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_DEPTH24_STENCIL8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    };
    // The single-sample framebuffer is made in either case: it is drawn into directly without
    // multisampling, and otherwise receives the resolved picture in ReadPixels. Callers should
    // bind the returned name themselves, since the reuse path above binds nothing.
    make(s.fbo, s.color, s.depth, 0);
    if (samples > 0) make(s.msaaFbo, s.msaaColor, s.msaaDepth, samples);
    return s.msaaFbo ? s.msaaFbo : s.fbo;
}

ImageData OffscreenGl::ReadPixels() {
    Impl& s = *_impl;
    ImageData image;
    // Before the first Target call there is nothing to read, and the image comes back empty.
    if (!s.fbo) return image;
    if (s.msaaFbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, s.msaaFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.fbo);
        // Multisampled pixels can't be read directly; this blit resolves them into the
        // single-sample buffer. Both have the same size and color format, as a resolve requires.
        glBlitFramebuffer(0, 0, s.width, s.height, 0, 0, s.width, s.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
    image.width = s.width;
    image.height = s.height;
    std::vector<uint8_t> rows(static_cast<size_t>(s.width) * static_cast<size_t>(s.height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, s.width, s.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    image.rgba.resize(rows.size());
    const size_t stride = static_cast<size_t>(s.width) * 4;
    // GL returns the bottom row first and the image keeps the top row first: with height 3, row 0
    // is taken from row 2.
    for (int y = 0; y < s.height; ++y)
        std::memcpy(image.rgba.data() + static_cast<size_t>(y) * stride,
                    rows.data() + static_cast<size_t>(s.height - 1 - y) * stride, stride);
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;  // pictures are opaque
    // The target is no longer bound after a read, so bind it again before drawing more.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return image;
}

void OffscreenGl::Finish() {
    glFinish();
}

}  // namespace tb
