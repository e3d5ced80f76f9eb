/*
 * Paints the vertical background gradient, and works out when it can be skipped because one convex
 * mesh already fills the view. The test reduces a mesh to the outward planes of its faces, cached
 * until the mesh's serial changes, then brings the view's corners into each instance's own space
 * and clips the four corner rays against those planes.
 */
#include "platform/render/GlRendererImpl.h"

#include <algorithm>
#include <cmath>

namespace tb {

// A plane is kept as (n, d) with n pointing out of the mesh, so a point q lies outside when dot(n,
// q) > d. The caller skips a mesh whose list is empty, and that answer is cached as well.
const GlRenderer::Impl::Planes& GlRenderer::Impl::ConvexPlanes(const MeshData& m) {
    auto it = convexity.find(&m);
    if (it != convexity.end() && it->second.serial == m.serial.value) return it->second;
    Planes& out = convexity[&m];
    out = Planes{};
    out.serial = m.serial.value;
    // The work grows with triangles times vertices, so large meshes are not examined.
    if (m.positions.empty() || m.indices.size() / 3 > 4096) return out;
    Vec3 centre(0);
    for (const Vec3& p : m.positions) centre += p;
    centre /= static_cast<float>(m.positions.size());
    const float size = glm::length(m.boundsMax - m.boundsMin);
    // The tolerance follows the mesh's size: with a diagonal of 10 units a vertex may stand 0.001
    // outside a face.
    const float eps = 1e-4f * size;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        if (std::max({m.indices[t], m.indices[t + 1], m.indices[t + 2]}) >= m.positions.size()) return out;
        const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                   c = m.positions[m.indices[t + 2]];
        Vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        if (len < 1e-12f) continue;  // degenerate
        n /= len;
        // Winding is not relied on: the mean of the vertices cannot lie outside a convex solid, so
        // a normal that points towards it is turned round.
        if (glm::dot(n, centre - a) > 0) n = -n;
        for (const Vec3& p : m.positions)
            if (glm::dot(n, p - a) > eps) {
                out.planes.clear();
                return out;  // a point outside a face's plane: not convex
            }
        out.planes.emplace_back(n, glm::dot(n, a));
    }
    return out;
}

bool GlRenderer::Impl::CoveredByOneMesh(const DrawList& list) {
    const Mat4 toWorld = glm::inverse(list.projection * list.view);
    Vec3 nearCorner[4], farCorner[4];
    for (int k = 0; k < 4; ++k) {
        const float x = (k & 1) ? 1.0f : -1.0f, y = (k & 2) ? 1.0f : -1.0f;
        const Vec4 n = toWorld * Vec4(x, y, -1, 1), f = toWorld * Vec4(x, y, 1, 1);
        if (std::abs(n.w) < 1e-12f || std::abs(f.w) < 1e-12f) return false;
        nearCorner[k] = Vec3(n) / n.w;
        farCorner[k] = Vec3(f) / f.w;
    }
    for (size_t i = 0; i < list.batches.size(); ++i) {
        const MeshBatch& b = list.batches[i];
        if (!b.mesh || size[i] < MATTE_SIZE) continue;
        const Planes& convex = ConvexPlanes(*b.mesh);
        if (convex.planes.empty()) continue;
        for (const MeshInstance& inst : b.instances) {
            if (std::abs(glm::determinant(inst.model)) < 1e-12f) continue;
            const Mat4 toLocal = glm::inverse(inst.model);
            Vec3 n[4], f[4];
            for (int k = 0; k < 4; ++k) {
                n[k] = Vec3(toLocal * Vec4(nearCorner[k], 1));
                f[k] = Vec3(toLocal * Vec4(farCorner[k], 1));
            }
            // The near corners must lie together beyond a single face, which keeps the whole near
            // rectangle out of the solid. Otherwise the near plane could cut the mesh open.
            const bool nearOutside =
                std::any_of(convex.planes.begin(), convex.planes.end(), [&](const Vec4& p) {
                    return std::all_of(n, n + 4, [&](const Vec3& q) { return glm::dot(Vec3(p), q) > p.w; });
                });
            if (!nearOutside) continue;
            // A segment meets a convex solid when the part of it inside every face's plane is not
            // empty.
            const auto meets = [&](Vec3 from, Vec3 to) {
                // For example, start 3 and rate -6 enter at t = 0.5, and the opposite face with
                // start -5 and rate 6 is left at t = 0.83: lo stays below hi, a hit.
                float lo = 0, hi = 1;
                const Vec3 d = to - from;
                for (const Vec4& p : convex.planes) {
                    const float start = glm::dot(Vec3(p), from) - p.w, rate = glm::dot(Vec3(p), d);
                    if (std::abs(rate) < 1e-12f) {
                        if (start > 0) return false;
                        continue;
                    }
                    const float t = -start / rate;
                    if (rate > 0)
                        hi = std::min(hi, t);
                    else
                        lo = std::max(lo, t);
                    if (lo > hi) return false;
                }
                return true;
            };
            bool all = true;
            // Four corner hits are enough: a convex solid holds the patch spanned between them,
            // which the rays in between must cross.
            for (int k = 0; k < 4 && all; ++k) all = meets(n[k], f[k]);
            if (all) return true;
        }
    }
    return false;
}

void GlRenderer::Impl::DrawBackdrop() {
    glDepthMask(GL_FALSE);
    glUseProgram(backdropProgram);
    glUniform3fv(glGetUniformLocation(backdropProgram, "uTop"), 1, glm::value_ptr(BACKDROP_TOP));
    glUniform3fv(glGetUniformLocation(backdropProgram, "uBottom"), 1, glm::value_ptr(BACKDROP_BOTTOM));
    glBindVertexArray(emptyVao);
    // The vertex shader builds the corners (-1,-1), (3,-1) and (-1,3) from gl_VertexID, so one
    // triangle overlaps the whole screen without a vertex buffer.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    glDepthMask(GL_TRUE);
}

}  // namespace tb
