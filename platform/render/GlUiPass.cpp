#include "platform/render/GlRendererImpl.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

namespace tb {

namespace {

bool SameStencil(const ScreenStencil& a, const ScreenStencil& b) {
    return a.compare == b.compare && a.ref == b.ref && a.write == b.write && a.color == b.color;
}

// A UI stencil comparison as GL's; "disabled" and values out of range test nothing.
GLenum GlCompare(int compare) {
    switch (compare) {
        case UIMaterial::STENCIL_NEVER:
            return GL_NEVER;
        case UIMaterial::STENCIL_LESS:
            return GL_LESS;
        case UIMaterial::STENCIL_EQUAL:
            return GL_EQUAL;
        case UIMaterial::STENCIL_LESS_EQUAL:
            return GL_LEQUAL;
        case UIMaterial::STENCIL_GREATER:
            return GL_GREATER;
        case UIMaterial::STENCIL_NOT_EQUAL:
            return GL_NOTEQUAL;
        case UIMaterial::STENCIL_GREATER_EQUAL:
            return GL_GEQUAL;
        default:
            return GL_ALWAYS;
    }
}

// Masks: a quad draws where "ref <compare> stencil" holds; a mask's shape moves the stencil where
// it draws, one up from its parent's depth or back down (or to any value when it tests nothing).
void ApplyStencil(const ScreenStencil& s) {
    const GLenum compare = GlCompare(s.compare);
    const bool write = s.write >= 0;
    glColorMask(s.color, s.color, s.color, s.color);
    if (compare == GL_ALWAYS && !write) {
        glDisable(GL_STENCIL_TEST);
        return;
    }
    glEnable(GL_STENCIL_TEST);
    GLenum op = GL_KEEP;
    GLint ref = std::clamp(s.ref, 0, 255);
    if (write && compare == GL_ALWAYS) {
        op = GL_REPLACE;
        ref = std::clamp(s.write, 0, 255);
    } else if (write) {
        op = s.write > s.ref ? GL_INCR : s.write < s.ref ? GL_DECR : GL_KEEP;
    }
    glStencilFunc(compare, ref, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, op);
}

}  // namespace

void GlRenderer::Impl::DrawUi(const DrawList& list) {
    if (list.screenQuads.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    SetQuadViewProj(glm::ortho(0.0f, static_cast<float>(list.width), 0.0f, static_cast<float>(list.height)));
    const GLuint font = FontTexture();
    // In runs of one stencil state (one run when no mask is on the canvas).
    const std::vector<ScreenQuad>& quads = list.screenQuads;
    for (size_t start = 0; start < quads.size();) {
        size_t end = start;
        for (; end < quads.size() && SameStencil(quads[end].stencil, quads[start].stencil); ++end) {
            const ScreenQuad& q = quads[end];
            const Vec2 half(glm::length(q.corners[3] - q.corners[0]) * 0.5f,
                            glm::length(q.corners[1] - q.corners[0]) * 0.5f);
            const float radius = std::min({q.cornerRadius, half.x, half.y});
            const bool rounded = radius > 0;
            QuadRun run{};
            if (q.glyph) {
                run = {QUAD_GLYPH, font, true};
            } else if (!q.sprite.empty()) {
                run = {rounded ? QUAD_SPRITE_ROUNDED : QUAD_SPRITE, SpriteTexture(q.sprite), true};
            } else if (rounded) {
                run = {QUAD_ROUNDED, 0, true};
            } else {
                if (q.color.w <= 0.002f) continue;  // draws nothing, not even into the stencil
                // Opaque: what blending would give, without reading what lies below.
                run = {QUAD_FLAT, 0, q.color.w < 1};
            }
            const Vec3 p[4] = {Vec3(q.corners[0], 0), Vec3(q.corners[1], 0), Vec3(q.corners[2], 0),
                               Vec3(q.corners[3], 0)};
            PushQuad(p, q.glyph ? q.uv0 : Vec2(0, 1), q.glyph ? q.uv1 : Vec2(1, 0), q.color, half, radius,
                     run);
        }
        ApplyStencil(quads[start].stencil);
        FlushQuads();
        start = end;
    }
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace tb
