#include "platform/render/GlRendererImpl.h"

#include <algorithm>
#include <bit>

#include <cmath>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

namespace tb {

bool GlRenderer::Impl::InitShadowMaps(std::string& error) {
    // The shadow maps (this frame's, and the still casters' kept one): depth textures compared on
    // lookup (filtered: soft edges).
    for (auto [fbo, texture] : {std::pair{&shadowFbo, &shadowTexture}, std::pair{&stillFbo, &stillTexture}}) {
        glGenTextures(1, texture);
        glBindTexture(GL_TEXTURE_2D, *texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, SHADOW_MAP_SIZE, SHADOW_MAP_SIZE, 0,
                     GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, *fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, *texture, 0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            error = "the shadow map framebuffer is incomplete";
            return false;
        }
    }
    return true;
}

Mat4 GlRenderer::Impl::LightMatrix(const DrawList& list) {
    Vec3 lo(1e30f), hi(-1e30f);
    bool any = false;
    for (const MeshBatch& b : list.batches) {
        const Vec3 bmin = b.mesh ? b.mesh->boundsMin : Vec3(-0.25f),
                   bmax = b.mesh ? b.mesh->boundsMax : Vec3(0.25f);
        const size_t casters = b.instances.size() + b.shadowOnly.size();
        for (size_t i = 0; i < casters; ++i) {
            if (i < b.instances.size() && !b.castsShadow[i]) continue;
            const Mat4& m =
                i < b.instances.size() ? b.instances[i].model : b.shadowOnly[i - b.instances.size()];
            for (int c = 0; c < 8; ++c) {
                const Vec3 p((c & 1) ? bmax.x : bmin.x, (c & 2) ? bmax.y : bmin.y, (c & 4) ? bmax.z : bmin.z);
                const Vec3 w = Vec3(m * Vec4(p, 1));
                if (!std::isfinite(w.x) || !std::isfinite(w.y) || !std::isfinite(w.z)) continue;
                lo = glm::min(lo, w);
                hi = glm::max(hi, w);
                any = true;
            }
        }
    }
    if (!any) {
        fitted = false;
        return Mat4(1);
    }
    const Vec3 dir = list.lightDirection;
    const bool inside = glm::all(glm::greaterThanEqual(lo, fitLo)) && glm::all(glm::lessThanEqual(hi, fitHi));
    const float slack = std::max(glm::length(hi - lo) * LIGHT_FIT_SLACK, LIGHT_FIT_SLACK_MIN);
    const bool snug = glm::length(fitHi - fitLo) <= glm::length(hi - lo) + 4 * slack;
    if (!fitted || dir != fitDir || !inside || !snug) {
        fitLo = lo - Vec3(slack);
        fitHi = hi + Vec3(slack);
        fitDir = dir;
        fitted = true;
    }
    const Vec3 center = (fitLo + fitHi) * 0.5f;
    const float radius = std::max(glm::length(fitHi - fitLo) * 0.5f, 0.5f) + 0.5f;
    shadowTexel = 2 * radius / SHADOW_MAP_SIZE;
    const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Mat4 view = glm::lookAtLH(center - dir * radius * 2.0f, center, up);
    const Mat4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, radius * 4.0f);
    return proj * view;
}

bool GlRenderer::Impl::PlanShadows(const DrawList& list, const Mat4& light) {
    shadowRanges.assign(list.batches.size(), {});
    shadowScratch.clear();
    stillNow.clear();
    std::unordered_map<std::string, Casters> current;
    std::vector<float> moving;
    for (size_t bi = 0; bi < list.batches.size(); ++bi) {
        const MeshBatch& b = list.batches[bi];
        Casters& now = current[b.meshName];
        now.mesh = b.mesh;
        now.serial = b.mesh ? b.mesh->serial.value : 0;
        const auto lastIt = lastCasters.find(b.meshName);
        const Casters* last = lastIt == lastCasters.end() || lastIt->second.mesh != b.mesh ||
                                      lastIt->second.serial != now.serial
                                  ? nullptr
                                  : &lastIt->second;
        ShadowRange& r = shadowRanges[bi];
        r.offset = shadowScratch.size() * sizeof(float);
        moving.clear();
        const size_t casters = b.instances.size() + b.shadowOnly.size();
        for (size_t i = 0; i < casters; ++i) {
            const bool inView = i < b.instances.size();
            if (inView && (i >= b.castsShadow.size() || !b.castsShadow[i])) continue;
            const Mat4& m = inView ? b.instances[i].model : b.shadowOnly[i - b.instances.size()];
            const PlacementKey key = KeyOf(m);
            int& age = now.placements[key];
            if (age == 0) {
                const auto was = last ? last->placements.find(key) : PlacementMap::const_iterator{};
                age = last && was != last->placements.end() ? std::min(was->second + 1, STILL_FRAMES) : 1;
            }
            const bool still = age >= STILL_FRAMES;
            if (still) {
                Casters& stillOnes = stillNow[b.meshName];
                stillOnes.mesh = b.mesh;
                stillOnes.serial = now.serial;
                ++stillOnes.placements[key];
            }
            const float* f = glm::value_ptr(m);
            std::vector<float>& to = still ? shadowScratch : moving;
            to.insert(to.end(), f, f + 16);
            to.insert(to.end(), {1, 1, 1, 1});
            ++(still ? r.still : r.moving);
        }
        shadowScratch.insert(shadowScratch.end(), moving.begin(), moving.end());
    }
    lastCasters = std::move(current);
    return !(stillValid && light == stillLight && stillNow == stillCasters);
}

void GlRenderer::Impl::DrawCasters(const DrawList& list, bool still) {
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    for (size_t i : order) {
        const ShadowRange& r = shadowRanges[i];
        const GLsizei count = still ? r.still : r.moving;
        if (count == 0) continue;
        if (twoSided[i])
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        const GpuMesh& g = MeshFor(list.batches[i].mesh);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        PointInstances(r.offset + (still ? 0 : static_cast<size_t>(r.still) * 20 * sizeof(float)));
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, count);
        ++stats.drawCalls;
        stats.shadowTriangles += static_cast<size_t>(g.indexCount / 3) * static_cast<size_t>(count);
    }
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
}

GLuint GlRenderer::Impl::DrawShadows(const DrawList& list, const Mat4& light, bool redrawStill) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(shadowProgram);
    glUniformMatrix4fv(glGetUniformLocation(shadowProgram, "uLightViewProj"), 1, GL_FALSE,
                       glm::value_ptr(light));
    glViewport(0, 0, SHADOW_MAP_SIZE, SHADOW_MAP_SIZE);
    size_t still = 0, moving = 0;
    for (const ShadowRange& r : shadowRanges) {
        still += static_cast<size_t>(r.still);
        moving += static_cast<size_t>(r.moving);
    }
    if (redrawStill) {
        stillCasters = std::move(stillNow);
        stillValid = true;
        stillLight = light;
        if (still > 0) {
            glBindFramebuffer(GL_FRAMEBUFFER, stillFbo);
            glClear(GL_DEPTH_BUFFER_BIT);
            DrawCasters(list, true);
        }
    }
    GLuint sampled = stillTexture;
    if (moving > 0 || still == 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        if (still > 0) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, stillFbo);
            glBlitFramebuffer(0, 0, SHADOW_MAP_SIZE, SHADOW_MAP_SIZE, 0, 0, SHADOW_MAP_SIZE, SHADOW_MAP_SIZE,
                              GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        } else {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        DrawCasters(list, false);
        sampled = shadowTexture;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    return sampled;
}

bool GlRenderer::Impl::MarkShadowCells(const DrawList& list, size_t receiver, const Mat4& viewProj) {
    shadowCells.fill(0);
    const MeshBatch& r = list.batches[receiver];
    const float lightLength = glm::length(list.lightDirection);
    if (!r.mesh || !(lightLength > 0)) return false;
    const Vec3 dir = list.lightDirection / lightLength;
    if (dir.y > -0.05f) return false;  // a light from the side or below: its shadows reach too far
    float floorY = 1e30f;
    for (const MeshInstance& inst : r.instances)
        for (int c = 0; c < 8; ++c) {
            const Vec3 p((c & 1) ? r.mesh->boundsMax.x : r.mesh->boundsMin.x,
                         (c & 2) ? r.mesh->boundsMax.y : r.mesh->boundsMin.y,
                         (c & 4) ? r.mesh->boundsMax.z : r.mesh->boundsMin.z);
            floorY = std::min(floorY, (inst.model * Vec4(p, 1)).y);
        }
    if (!std::isfinite(floorY)) return false;
    ownShadow = std::any_of(r.castsShadow.begin(), r.castsShadow.end(), [](bool casts) { return casts; });
    const bool ownShadowFree =
        r.instances.size() == 1 && r.shadowOnly.empty() && !ConvexPlanes(*r.mesh).planes.empty();
    const float grow = 2 * shadowTexel;
    const Vec2 cellsPerPixel(
        static_cast<float>(SHADOW_CELL_COLUMNS) / static_cast<float>(std::max(list.width, 1)),
        static_cast<float>(SHADOW_CELL_ROWS) / static_cast<float>(std::max(list.height, 1)));
    for (size_t bi = 0; bi < list.batches.size(); ++bi) {
        const MeshBatch& b = list.batches[bi];
        if (bi == receiver && ownShadowFree) continue;
        const Vec3 bmin = b.mesh ? b.mesh->boundsMin : Vec3(-0.25f),
                   bmax = b.mesh ? b.mesh->boundsMax : Vec3(0.25f);
        const size_t casters = b.instances.size() + b.shadowOnly.size();
        for (size_t i = 0; i < casters; ++i) {
            const bool inView = i < b.instances.size();
            if (inView && (i >= b.castsShadow.size() || !b.castsShadow[i])) continue;
            const Mat4& m = inView ? b.instances[i].model : b.shadowOnly[i - b.instances.size()];
            // The caster's box in the world, grown.
            Vec3 lo(1e30f), hi(-1e30f);
            for (int c = 0; c < 8; ++c) {
                const Vec3 p((c & 1) ? bmax.x : bmin.x, (c & 2) ? bmax.y : bmin.y, (c & 4) ? bmax.z : bmin.z);
                const Vec3 w(m * Vec4(p, 1));
                lo = glm::min(lo, w);
                hi = glm::max(hi, w);
            }
            lo -= Vec3(grow);
            hi += Vec3(grow);
            if (!std::isfinite(lo.x + lo.y + lo.z + hi.x + hi.y + hi.z)) return false;
            // Its corners, and where the light carries them down to the receiver's lowest point: the
            // shadow lies within their hull, and on the screen within the hull's box.
            Vec2 from(1e30f), to(-1e30f);
            for (int c = 0; c < 16; ++c) {
                Vec3 p((c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y, (c & 4) ? hi.z : lo.z);
                if (c & 8) p += dir * (std::max(p.y - floorY, 0.0f) / -dir.y);
                const Vec4 clip = viewProj * Vec4(p, 1);
                if (!(clip.w > 1e-4f)) return false;  // behind the camera: the box on the screen is unbounded
                const Vec2 pixel = (Vec2(clip) / clip.w * 0.5f + 0.5f) * Vec2(list.width, list.height);
                from = glm::min(from, pixel);
                to = glm::max(to, pixel);
            }
            const auto cell = [&](float pixel, float scale, int cells) {
                return std::clamp(static_cast<int>(std::floor(pixel * scale)), 0, cells - 1);
            };
            if (to.x < 0 || to.y < 0 || from.x > static_cast<float>(list.width) ||
                from.y > static_cast<float>(list.height))
                continue;  // off the screen
            const int x0 = cell(from.x, cellsPerPixel.x, SHADOW_CELL_COLUMNS),
                      x1 = cell(to.x, cellsPerPixel.x, SHADOW_CELL_COLUMNS);
            const int y0 = cell(from.y, cellsPerPixel.y, SHADOW_CELL_ROWS),
                      y1 = cell(to.y, cellsPerPixel.y, SHADOW_CELL_ROWS);
            const uint32_t span = (x1 - x0 + 1 >= 32 ? ~0u : ((1u << (x1 - x0 + 1)) - 1u)) << x0;
            for (int y = y0; y <= y1; ++y) shadowCells[static_cast<size_t>(y)] |= span;
        }
    }
    return !std::all_of(shadowCells.begin(), shadowCells.end(), [](uint32_t row) { return row == ~0u; });
}

void GlRenderer::Impl::CoverShadowCells() {
    static_assert(SHADOW_CELL_COLUMNS == 32, "a row of cells is one 32-bit word");
    // Runs of marked cells, row by row from the bottom; a run exactly on top of a rectangle that
    // ends in the row below makes it a row taller. Where that gives many (cells scattered all over),
    // each row is taken as one run from its first marked cell to its last, so that joining them
    // below stays cheap.
    for (const bool wholeRows : {false, true}) {
        shadowRects.clear();
        for (int y = 0; y < SHADOW_CELL_ROWS; ++y) {
            const uint32_t row = shadowCells[static_cast<size_t>(y)];
            for (int x = 0; x < SHADOW_CELL_COLUMNS; ++x) {
                if (!((row >> x) & 1u)) continue;
                int end = x;
                if (wholeRows)
                    end = 31 - std::countl_zero(row);
                else
                    while (end + 1 < SHADOW_CELL_COLUMNS && ((row >> (end + 1)) & 1u)) ++end;
                const auto below = std::find_if(
                    shadowRects.begin(), shadowRects.end(),
                    [&](const CellRect& r) { return r.y1 == y - 1 && r.x0 == x && r.x1 == end; });
                if (below != shadowRects.end())
                    below->y1 = y;
                else
                    shadowRects.push_back({x, y, end, y});
                x = end;
            }
        }
        if (shadowRects.size() <= SHADOW_CELL_ROWS) break;
    }
    const auto area = [](const CellRect& r) { return (r.x1 - r.x0 + 1) * (r.y1 - r.y0 + 1); };
    const auto join = [](const CellRect& a, const CellRect& b) {
        return CellRect{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1),
                        std::max(a.y1, b.y1)};
    };
    while (shadowRects.size() > SHADOW_RECTS) {
        size_t bestA = 0, bestB = 1;
        int best = INT32_MAX;
        for (size_t a = 0; a < shadowRects.size(); ++a)
            for (size_t b = a + 1; b < shadowRects.size(); ++b) {
                const int added =
                    area(join(shadowRects[a], shadowRects[b])) - area(shadowRects[a]) - area(shadowRects[b]);
                if (added < best) {
                    best = added;
                    bestA = a;
                    bestB = b;
                }
            }
        shadowRects[bestA] = join(shadowRects[bestA], shadowRects[bestB]);
        shadowRects.erase(shadowRects.begin() + static_cast<std::ptrdiff_t>(bestB));
    }
}

}  // namespace tb
