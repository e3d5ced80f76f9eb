/*
 * Draws the opaque meshes and, between the small and the wide ones, the ribbons. SortBatches fills
 * order, twoSided and size, which DrawBatches reads by batch index, so it must run first on the
 * same list; SetSceneUniforms must also have run, as DrawBatches sets hardly any uniforms itself.
 * Submitted counts the triangles along the way and flushes for a software rasteriser.
 */
#include "platform/render/GlRendererImpl.h"

#include <algorithm>

#include "platform/core/SmallSort.h"

namespace tb {

void GlRenderer::Impl::SortBatches(const DrawList& list) {
    order.clear();
    twoSided.assign(list.batches.size(), false);
    size.assign(list.batches.size(), 0);
    for (size_t i = 0; i < list.batches.size(); ++i) {
        order.push_back(i);
        const MeshBatch& b = list.batches[i];
        for (const MeshInstance& inst : b.instances)
            if (glm::determinant(glm::mat3(inst.model)) < 0) twoSided[i] = true;
        if (b.instances.empty() || !b.mesh) continue;
        const Mat4& m = b.instances.front().model;
        const Vec3 extent = b.mesh->boundsMax - b.mesh->boundsMin;
        // The first instance speaks for the batch. With w = 0 its translation is left out: an
        // unscaled 10 x 1 x 10 mesh gives about 14.2, above MATTE_SIZE. Empty batches and those
        // without a mesh stay at 0.
        size[i] = glm::length(Vec3(m * Vec4(extent, 0)));
    }
    StableSortSmall(order.begin(), order.end(), [&](size_t a, size_t b) { return size[a] < size[b]; });
}

void GlRenderer::Impl::SetSceneUniforms(const DrawList& list, const Mat4& viewProj, const Mat4& lightViewProj,
                                        GLuint shadowMap, bool shadows) {
    // Uniforms belong to a program, so each gets its own copy. A name that a program lacks has
    // location -1, which GL ignores, so one list serves all three.
    for (const GLuint p : {matteProgram, matteOpenProgram, meshProgram}) {
        glUseProgram(p);
        glUniformMatrix4fv(glGetUniformLocation(p, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniformMatrix4fv(glGetUniformLocation(p, "uLightViewProj"), 1, GL_FALSE,
                           glm::value_ptr(lightViewProj));
        glUniform3fv(glGetUniformLocation(p, "uLightDir"), 1, glm::value_ptr(list.lightDirection));
        glUniform3fv(glGetUniformLocation(p, "uLightColor"), 1, glm::value_ptr(list.lightColor));
        glUniform1f(glGetUniformLocation(p, "uShadowStrength"), shadows ? list.shadowStrength : 0.0f);
        glUniform3fv(glGetUniformLocation(p, "uCameraPos"), 1, glm::value_ptr(list.cameraPosition));
        glUniform3fv(glGetUniformLocation(p, "uSky"), 1, glm::value_ptr(AMBIENT_SKY));
        glUniform3fv(glGetUniformLocation(p, "uGround"), 1, glm::value_ptr(AMBIENT_GROUND));
        glUniform3fv(glGetUniformLocation(p, "uFogColor"), 1, glm::value_ptr(BACKDROP_BOTTOM));
        glUniform2fv(glGetUniformLocation(p, "uFog"), 1, glm::value_ptr(FOG_RANGE));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, shadowMap);
        glUniform1i(glGetUniformLocation(p, "uShadowMap"), 0);
    }
}

void GlRenderer::Impl::DrawBatches(const DrawList& list, const std::vector<size_t>& offsets,
                                   const Mat4& viewProj, bool shadows) {
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    bool ribbonsDrawn = false;
    const auto drawRibbons = [&] {
        if (ribbonsDrawn) return;
        ribbonsDrawn = true;
        Submitted(0, true);  // the small things fill while the wide ones are marked and binned
        glDisable(GL_CULL_FACE);
        glUseProgram(meshProgram);
        DrawRibbons(list);
    };
    for (size_t i : order) {
        const MeshBatch& b = list.batches[i];
        if (b.instances.empty()) continue;
        // Must come before the batch's own state is set: drawing the ribbons turns culling off and
        // changes the program, vertex array and array buffer.
        if (size[i] >= MATTE_SIZE) drawRibbons();
        if (twoSided[i])
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        const GpuMesh& g = MeshFor(b.mesh);
        // Bound only after MeshFor, because an upload in there leaves no vertex array bound.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        PointInstances(offsets[i]);
        const auto count = static_cast<GLsizei>(b.instances.size());
        const bool matte = size[i] >= MATTE_SIZE;
        if (matte && shadows && MarkShadowCells(list, i, viewProj)) {
            CoverShadowCells();
            // Also keeps a pixel that lies in two overlapping rectangles from being shaded twice.
            glDepthFunc(GL_LESS);
            glUseProgram(matteProgram);
            glEnable(GL_SCISSOR_TEST);
            for (const CellRect& r : shadowRects) {
                // The near edge rounds down and the far edge up, so no pixel of a marked cell is
                // lost. At a width of 1000, columns 5 to 6 give 156 (from 156.25) to 219 (from
                // 218.75).
                const int x0 = r.x0 * list.width / SHADOW_CELL_COLUMNS,
                          x1 = ((r.x1 + 1) * list.width + SHADOW_CELL_COLUMNS - 1) / SHADOW_CELL_COLUMNS;
                const int y0 = r.y0 * list.height / SHADOW_CELL_ROWS,
                          y1 = ((r.y1 + 1) * list.height + SHADOW_CELL_ROWS - 1) / SHADOW_CELL_ROWS;
                glScissor(x0, y0, x1 - x0, y1 - y0);
                glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, count);
                ++stats.drawCalls;
            }
            glDisable(GL_SCISSOR_TEST);
            glUseProgram(matteOpenProgram);
            // ownShadow was set by MarkShadowCells for this very receiver, so it is sent per
            // batch, once the program is in use.
            glUniform1f(glGetUniformLocation(matteOpenProgram, "uOwnShadow"), ownShadow ? 1.0f : 0.0f);
            glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, count);
            glDepthFunc(GL_LEQUAL);
            ++stats.drawCalls;
            Submitted(static_cast<size_t>(g.indexCount / 3));
        } else {
            glUseProgram(matte ? matteProgram : meshProgram);
            // In runs of instances that fit what is left of the part to hand over.
            const auto perInstance = static_cast<size_t>(std::max(g.indexCount / 3, 1));
            for (GLsizei first = 0; first < count;) {
                size_t room = static_cast<size_t>(count - first);
                if (handOver) {
                    // With 300 triangles an instance and 3500 gathered, one more fits; at 3800 the
                    // next would not, so the frame is flushed and room becomes 13. After this
                    // check sinceHandOver is at most HAND_OVER_TRIANGLES, so the subtraction
                    // cannot wrap. An instance larger than a whole part goes alone.
                    if (sinceHandOver + perInstance > HAND_OVER_TRIANGLES) Submitted(0, true);
                    room = std::max((HAND_OVER_TRIANGLES - sinceHandOver) / perInstance, size_t{1});
                }
                const GLsizei n =
                    std::min(count - first, static_cast<GLsizei>(std::min(room, size_t{1} << 20)));
                // OpenGL ES 3.0 has no draw call with a first instance, so the attributes are
                // moved instead: 13 instances on is 1040 bytes.
                if (first > 0) PointInstances(offsets[i] + static_cast<size_t>(first) * 20 * sizeof(float));
                glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, n);
                ++stats.drawCalls;
                Submitted(perInstance * static_cast<size_t>(n));
                first += n;
            }
        }
        stats.instances += b.instances.size();
        stats.triangles += static_cast<size_t>(g.indexCount / 3) * b.instances.size();
    }
    // Reached with the ribbons still undrawn when no batch was wide.
    drawRibbons();
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
}

void GlRenderer::Impl::Submitted(size_t triangles, bool now) {
    sinceHandOver += triangles;
    // Even with `now`, nothing is flushed when no triangles have gathered.
    if (!handOver || sinceHandOver == 0 || (!now && sinceHandOver < HAND_OVER_TRIANGLES)) return;
    glFlush();
    sinceHandOver = 0;
}

}  // namespace tb
