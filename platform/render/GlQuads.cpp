/*
 * Batches textured, round and plain quads into one streamed vertex buffer. PushQuad appends six
 * vertices to quadScratch and one entry to quadRuns, so quad i owns vertices 6i to 6i + 5;
 * FlushQuads depends on that pairing, draws neighbouring equal runs together and empties both.
 * DrawWorldQuads uses them for the scene's sprites and soft dots, after setting the matrix with
 * SetQuadViewProj.
 */
#include "platform/render/GlRendererImpl.h"

#include <cstddef>

namespace tb {

void GlRenderer::Impl::InitQuads() {
    glGenVertexArrays(1, &quadVao);
    glBindVertexArray(quadVao);
    glGenBuffers(1, &quadBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
    // The attribute layout is recorded in quadVao together with the buffer bound here, so a change
    // to QuadVertex must be matched in these calls and in PushQuad.
    const GLsizei stride = sizeof(QuadVertex);
    glEnableVertexAttribArray(Q_POSITION);
    glVertexAttribPointer(Q_POSITION, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(Q_UV);
    glVertexAttribPointer(Q_UV, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(QuadVertex, u)));
    glEnableVertexAttribArray(Q_COLOR);
    glVertexAttribPointer(Q_COLOR, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(QuadVertex, r)));
    glEnableVertexAttribArray(Q_LOCAL);
    // Four floats from lx on: the corner's offset from the quad's centre, then the half size.
    glVertexAttribPointer(Q_LOCAL, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(QuadVertex, lx)));
    glEnableVertexAttribArray(Q_RADIUS);
    glVertexAttribPointer(Q_RADIUS, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(QuadVertex, radius)));
}

void GlRenderer::Impl::SetQuadViewProj(const Mat4& viewProj) {
    // Uniforms belong to a program, so each kind needs its own copy of the matrix.
    for (const GLuint p : quadPrograms) {
        glUseProgram(p);
        glUniformMatrix4fv(glGetUniformLocation(p, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    }
}

void GlRenderer::Impl::FlushQuads() {
    if (quadScratch.empty()) return;
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadScratch.size() * sizeof(QuadVertex)),
                 quadScratch.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    const size_t quads = quadRuns.size();
    for (size_t start = 0; start < quads;) {
        const QuadRun& run = quadRuns[start];
        // Only neighbours are merged, which keeps the order that blending depends on. Runs A, A, B
        // become two draws: vertices 0 to 11, then 12 to 17.
        size_t end = start + 1;
        while (end < quads && quadRuns[end] == run) ++end;
        glUseProgram(quadPrograms[run.kind]);
        if (run.texture) glBindTexture(GL_TEXTURE_2D, run.texture);
        if (run.blend)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(start * 6), static_cast<GLsizei>((end - start) * 6));
        ++stats.drawCalls;
        start = end;
    }
    glEnable(GL_BLEND);
    glBindVertexArray(0);
    quadScratch.clear();
    quadRuns.clear();
}

void GlRenderer::Impl::PushQuad(const Vec3 (&p)[4], Vec2 uv0, Vec2 uv1, Vec4 c, Vec2 half, float radius,
                                QuadRun run) {
    const Vec2 uv[4] = {{uv0.x, uv0.y}, {uv0.x, uv1.y}, {uv1.x, uv1.y}, {uv1.x, uv0.y}};
    const Vec2 local[4] = {{-half.x, -half.y}, {-half.x, half.y}, {half.x, half.y}, {half.x, -half.y}};
    // Two triangles sharing the diagonal from corner 0 to corner 2; the corners must therefore
    // come in order round the quad.
    for (int k : {0, 1, 2, 0, 2, 3}) {
        quadScratch.push_back({p[k].x, p[k].y, p[k].z, uv[k].x, uv[k].y, c.x, c.y, c.z, c.w, local[k].x,
                               local[k].y, half.x, half.y, radius});
    }
    quadRuns.push_back(run);
}

void GlRenderer::Impl::DrawWorldQuads(const DrawList& list, const Mat4& viewProj) {
    if (list.worldQuads.empty()) return;
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: a + (1 - a) * 1 = 1.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Quads are still tested against the meshes' depth but write none, so they do not cut holes in
    // each other.
    glDepthMask(GL_FALSE);
    SetQuadViewProj(viewProj);
    // Covering quads first, then the additive ones, which add their light on top.
    for (const bool additive : {false, true}) {
        for (const WorldQuad& q : list.worldQuads) {
            if (q.additive != additive) continue;
            const QuadRun run =
                q.softDot ? QuadRun{QUAD_DOT, 0, true} : QuadRun{QUAD_SPRITE, SpriteTexture(q.sprite), true};
            // V runs from 1 at corner 0 to 0 at corner 1. Neither kind used here is ROUNDED, so
            // the half size and radius have no effect.
            PushQuad(q.corners, {0, 1}, {1, 0}, q.color, {1, 1}, 0, run);
        }
        if (quadRuns.empty()) continue;
        // Light is added to the colour while the target's alpha is left as it was.
        if (additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        FlushQuads();
    }
    glDepthMask(GL_TRUE);
}

}  // namespace tb
