/*
 * Draws depth maps of the shadow casters as the light sees them, and narrows down which parts of
 * the screen can hold a shadow on one receiving batch. Casters that have kept their place for a
 * number of frames live in a kept map, redrawn when they or the light matrix change; moving ones
 * are drawn over a copy of it. LightMatrix comes first, since it also sets shadowTexel, then
 * PlanShadows sorts the casters and DrawShadows draws what was planned. MarkShadowCells fills a
 * coarse bit grid over the screen, which CoverShadowCells turns into a few rectangles.
 */
#include "platform/render/GlRendererImpl.h"

#include <algorithm>
#include <bit>

#include <cmath>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

namespace tb {

// Both maps must keep the same size and depth format, because DrawShadows copies one into the
// other with a blit. A false return leaves the GL names made so far in the members, and the second
// pair is not made if the first fails.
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
        // With comparison on, a lookup answers whether the reference depth is at most the stored
        // one, and linear filtering blends that answer over neighbouring texels. The shader has to
        // read it through a shadow sampler.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, *fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, *texture, 0);
        const GLenum none = GL_NONE;
        // There is no colour attachment, so colour output and reading are switched off; otherwise
        // the framebuffer can count as incomplete.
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

// Fits an orthographic light view around the world boxes of the casters. The fitted box is kept
// between frames while it still suits them, so the matrix comes out exactly the same and
// PlanShadows can go on using the kept map. Without casters it returns the identity and forgets
// the fit.
Mat4 GlRenderer::Impl::LightMatrix(const DrawList& list) {
    Vec3 lo(1e30f), hi(-1e30f);
    bool any = false;
    for (const MeshBatch& b : list.batches) {
        const Vec3 bmin = b.mesh ? b.mesh->boundsMin : Vec3(-0.25f),
                   bmax = b.mesh ? b.mesh->boundsMax : Vec3(0.25f);
        const size_t casters = b.instances.size() + b.shadowOnly.size();
        // One index runs through both lists: with 3 instances, i = 3 is shadowOnly[0]. The
        // castsShadow flags belong to the instances; a shadowOnly entry needs none.
        for (size_t i = 0; i < casters; ++i) {
            if (i < b.instances.size() && !b.castsShadow[i]) continue;
            const Mat4& m =
                i < b.instances.size() ? b.instances[i].model : b.shadowOnly[i - b.instances.size()];
            for (int c = 0; c < 8; ++c) {
                const Vec3 p((c & 1) ? bmax.x : bmin.x, (c & 2) ? bmax.y : bmin.y, (c & 4) ? bmax.z : bmin.z);
                const Vec3 w = Vec3(m * Vec4(p, 1));
                // One infinite corner would stretch the fit until the other casters had no
                // resolution left, so it is left out.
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
    // A fresh fit adds one slack on both sides of each axis, which lengthens the diagonal by at
    // most 2 * sqrt(3), about 3.46 slacks. The limit of 4 accepts that, and refits once the
    // casters have shrunk so far that the box wastes map resolution.
    const bool snug = glm::length(fitHi - fitLo) <= glm::length(hi - lo) + 4 * slack;
    if (!fitted || dir != fitDir || !inside || !snug) {
        fitLo = lo - Vec3(slack);
        fitHi = hi + Vec3(slack);
        fitDir = dir;
        fitted = true;
    }
    const Vec3 center = (fitLo + fitHi) * 0.5f;
    // A sphere around the box fits the map from whatever side the light comes. A box of 6 by 2 by
    // 3 has diagonal 7 and gives radius 3.5 + 0.5 = 4; with a direction of length 1 the eye stands
    // 8 back, depth runs from 0 to 16 and the sphere takes up 4 to 12.
    const float radius = std::max(glm::length(fitHi - fitLo) * 0.5f, 0.5f) + 0.5f;
    shadowTexel = 2 * radius / SHADOW_MAP_SIZE;
    // The up vector must not be parallel to the view direction, or the view matrix degenerates;
    // for a nearly vertical light Z stands in for Y.
    const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Mat4 view = glm::lookAtLH(center - dir * radius * 2.0f, center, up);
    const Mat4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, radius * 4.0f);
    return proj * view;
}

// Sorts by key and folds equal keys into one entry, which keeps the first value or, with add, the
// sum: A, B, A with 1 each become A 2, B 1. PlanShadows needs the sorted order for its binary
// search in the next frame.
void GlRenderer::Impl::Merge(Placements& placements, bool add) {
    std::sort(placements.begin(), placements.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    size_t kept = 0;
    for (size_t i = 0; i < placements.size(); ++i) {
        if (kept > 0 && placements[kept - 1].first == placements[i].first) {
            if (add) placements[kept - 1].second += placements[i].second;
            continue;
        }
        placements[kept++] = placements[i];
    }
    placements.resize(kept);
}

// Splits each batch's casters into still and moving ones, lays out their instance data in
// shadowScratch, and returns whether the kept map must be redrawn. Ages build on what the last
// call left in lastCasters, so it must run once a frame: a second call would age the casters
// twice.
bool GlRenderer::Impl::PlanShadows(const DrawList& list, const Mat4& light) {
    shadowRanges.assign(list.batches.size(), {});
    shadowScratch.clear();
    currentCasters.resize(list.batches.size());
    stillNow.resize(list.batches.size());
    for (size_t bi = 0; bi < list.batches.size(); ++bi) {
        const MeshBatch& b = list.batches[bi];
        Casters& now = currentCasters[bi];
        now.meshName = b.meshName;
        now.mesh = b.mesh;
        now.serial = b.mesh ? b.mesh->serial.value : 0;
        now.placements.clear();
        Casters& stillOnes = stillNow[bi];
        stillOnes.meshName = b.meshName;
        stillOnes.mesh = b.mesh;
        stillOnes.serial = now.serial;
        stillOnes.placements.clear();
        const Casters* last = nullptr;
        // The mesh and its serial must match as well as the name; otherwise the shape may have
        // changed, and the batch's casters start again at age 1.
        for (const Casters& c : lastCasters)
            if (c.meshName == b.meshName) {
                if (c.mesh == b.mesh && c.serial == now.serial) last = &c;
                break;
            }
        ShadowRange& r = shadowRanges[bi];
        r.offset = shadowScratch.size() * sizeof(float);
        movingScratch.clear();
        const size_t casters = b.instances.size() + b.shadowOnly.size();
        for (size_t i = 0; i < casters; ++i) {
            const bool inView = i < b.instances.size();
            if (inView && (i >= b.castsShadow.size() || !b.castsShadow[i])) continue;
            const Mat4& m = inView ? b.instances[i].model : b.shadowOnly[i - b.instances.size()];
            const PlacementKey key = KeyOf(m);
            // The age counts frames in a row with the same placement key, capped at STILL_FRAMES.
            // A caster that moved has a new key, is not found in the last frame, and counts as
            // moving again from age 1.
            int age = 1;
            if (last) {
                const auto was =
                    std::lower_bound(last->placements.begin(), last->placements.end(), key,
                                     [](const auto& e, const PlacementKey& k) { return e.first < k; });
                if (was != last->placements.end() && was->first == key)
                    age = std::min(was->second + 1, STILL_FRAMES);
            }
            now.placements.emplace_back(key, age);
            const bool still = age >= STILL_FRAMES;
            if (still) stillOnes.placements.emplace_back(key, 1);
            const float* f = glm::value_ptr(m);
            // An instance takes 20 floats, the matrix and four ones. Moving casters wait in
            // movingScratch until the batch is done, because DrawCasters expects them directly
            // behind the still ones.
            std::vector<float>& to = still ? shadowScratch : movingScratch;
            to.insert(to.end(), f, f + 16);
            to.insert(to.end(), {1, 1, 1, 1});
            ++(still ? r.still : r.moving);
        }
        // Equal keys in now have the same age, so dropping repeats loses nothing. The still set
        // keeps their number, so that adding or removing one of several casters at a place also
        // counts as a change.
        Merge(now.placements, false);
        Merge(stillOnes.placements, true);
        shadowScratch.insert(shadowScratch.end(), movingScratch.begin(), movingScratch.end());
    }
    std::swap(lastCasters, currentCasters);
    return !(stillValid && light == stillLight && stillNow == stillCasters);
}

// Draws the still or the moving part of each batch into the bound framebuffer. It relies on the
// ranges of the last PlanShadows and on an instance buffer that holds shadowScratch from its first
// byte. Clockwise counts as front during the pass; afterwards counter-clockwise is set again and
// culling is left off.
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
        // The moving part starts behind the still one: after 3 still casters that is 3 * 20 * 4 =
        // 240 bytes past the batch's offset.
        PointInstances(r.offset + (still ? 0 : static_cast<size_t>(r.still) * 20 * sizeof(float)));
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, count);
        ++stats.drawCalls;
        stats.shadowTriangles += static_cast<size_t>(g.indexCount / 3) * static_cast<size_t>(count);
    }
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
}

// Returns the depth texture to sample in this frame. The arguments must be those of the
// PlanShadows call just made, with its result as redrawStill. The shadow viewport stays set, and a
// shadow framebuffer may stay bound, so the caller has to set its own again.
GLuint GlRenderer::Impl::DrawShadows(const DrawList& list, const Mat4& light, bool redrawStill) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depths away from the light, more on steep faces, so that lit surfaces do not
    // shadow themselves in stripes.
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
        // Records what the kept map is about to show; PlanShadows rebuilds stillNow, so the old
        // set left there does not matter. Without still casters the map itself is not cleared,
        // because the other map is sampled then.
        std::swap(stillCasters, stillNow);
        stillValid = true;
        stillLight = light;
        if (still > 0) {
            glBindFramebuffer(GL_FRAMEBUFFER, stillFbo);
            glClear(GL_DEPTH_BUFFER_BIT);
            DrawCasters(list, true);
        }
    }
    GLuint sampled = stillTexture;
    // With still casters alone the kept map is used as it is, without a copy. With no casters at
    // all, the cleared shadowTexture gives a frame without shadows.
    if (moving > 0 || still == 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        if (still > 0) {
            // GL_FRAMEBUFFER binds both drawing and reading, so the read side must be set after
            // it. The copied depths let moving casters be depth-tested against the still ones, and
            // a depth blit allows no filter but GL_NEAREST.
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

namespace {

// The lowest and highest world height of the corners of a batch's mesh box over its instances
// (1e30 and -1e30 without instances); the batch has a mesh.
Vec2 HeightRange(const MeshBatch& b) {
    Vec2 range(1e30f, -1e30f);
    for (const MeshInstance& inst : b.instances)
        for (int c = 0; c < 8; ++c) {
            const Vec3 p((c & 1) ? b.mesh->boundsMax.x : b.mesh->boundsMin.x,
                         (c & 2) ? b.mesh->boundsMax.y : b.mesh->boundsMin.y,
                         (c & 4) ? b.mesh->boundsMax.z : b.mesh->boundsMin.z);
            const float y = (inst.model * Vec4(p, 1)).y;
            range = {std::min(range.x, y), std::max(range.y, y)};
        }
    return range;
}

}  // namespace

// Marks the screen cells where a shadow may fall on the receiver: one word for a row, one bit for
// a column. False means the grid is of no use, because no bound was found or each cell is marked,
// and shadows must be expected anywhere. LightMatrix must have run before, as shadowTexel sets the
// margin.
bool GlRenderer::Impl::MarkShadowCells(const DrawList& list, size_t receiver, const Mat4& viewProj) {
    shadowCells.fill(0);
    const MeshBatch& r = list.batches[receiver];
    const float lightLength = glm::length(list.lightDirection);
    if (!r.mesh || !(lightLength > 0)) return false;
    const Vec3 dir = list.lightDirection / lightLength;
    if (dir.y > -0.05f) return false;  // a light from the side or below: its shadows reach too far
    const float floorY = HeightRange(r).x;
    if (!std::isfinite(floorY)) return false;
    ownShadow = std::any_of(r.castsShadow.begin(), r.castsShadow.end(), [](bool casts) { return casts; });
    // A single convex body cannot shade its own lit faces, so its box need not be marked. A second
    // instance or a shadowOnly entry could shade the first, and then the batch counts as a caster
    // like the others.
    const bool ownShadowFree =
        r.instances.size() == 1 && r.shadowOnly.empty() && !ConvexPlanes(*r.mesh).planes.empty();
    // The filtered lookup spreads a shadow slightly past the caster's outline; two texels of
    // margin allow for that.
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
                // Bit 3 selects the corner's carried copy. With dir (0.6, -0.8, 0) and a corner 4
                // above the floor, the step is 4 / 0.8 = 5, which moves it 3 along x and 4 down. A
                // corner below the floor stays in place.
                if (c & 8) p += dir * (std::max(p.y - floorY, 0.0f) / -dir.y);
                const Vec4 clip = viewProj * Vec4(p, 1);
                if (!(clip.w > 1e-4f)) return false;  // behind the camera: the box on the screen is unbounded
                const Vec2 pixel = (Vec2(clip) / clip.w * 0.5f + 0.5f) * Vec2(list.width, list.height);
                from = glm::min(from, pixel);
                to = glm::max(to, pixel);
            }
            // With 32 columns on 1920 pixels, pixel 150 gives 2.5 and so cell 2. Clamping puts the
            // part of a box that hangs over the screen's edge into the border cells.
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
            // Sets bits x0 to x1: for 3 to 5 that is 7 << 3 = 56. A full row is handled apart,
            // because shifting a 32-bit value by 32 is undefined.
            const uint32_t span = (x1 - x0 + 1 >= 32 ? ~0u : ((1u << (x1 - x0 + 1)) - 1u)) << x0;
            for (int y = y0; y <= y1; ++y) shadowCells[static_cast<size_t>(y)] |= span;
        }
    }
    // This must follow the loop over the casters, or a later caster could mark a cleared cell
    // again.
    UnmarkHiddenCells(list, receiver, viewProj);
    return !std::all_of(shadowCells.begin(), shadowCells.end(), [](uint32_t row) { return row == ~0u; });
}

// Clears the marked cells that lie wholly behind the top of a batch drawn before the receiver. No
// pixel of the receiver shows there, so no shadow on it can either.
void GlRenderer::Impl::UnmarkHiddenCells(const DrawList& list, size_t receiver, const Mat4& viewProj) {
    const MeshBatch& r = list.batches[receiver];
    const float receiverTop = HeightRange(r).y;
    if (!std::isfinite(receiverTop)) return;
    const Vec2 target(static_cast<float>(list.width), static_cast<float>(list.height));
    for (const size_t oi : order) {
        if (oi == receiver) break;  // only what is drawn before it
        const MeshBatch& o = list.batches[oi];
        if (!o.mesh || o.instances.size() != 1 || size[oi] < MATTE_SIZE) continue;
        const Top& top = TopOf(*o.mesh);
        if (!top.found) continue;
        // Upright and not mirrored: the top's faces still look up, and its heights stay levels.
        const Mat4& model = o.instances.front().model;
        if (!(model[1].y > 0) || std::abs(model[0].y) > 1e-6f || std::abs(model[2].y) > 1e-6f ||
            !(glm::determinant(glm::mat3(model)) > 0))
            continue;
        // The top's rectangle at its highest and at its lowest, on the screen. A ray from a camera
        // above it that passes inside both meets the top in between, before anything of the
        // receiver below.
        Vec2 corner[2][4];
        bool usable = true;
        for (int level = 0; level < 2 && usable; ++level)
            for (int k = 0; k < 4 && usable; ++k) {
                // k goes round the rectangle, (lo, lo), (hi, lo), (hi, hi), (lo, hi), so that
                // consecutive corners form the edges tested below. The y of top.lo and top.hi is
                // the mesh's z.
                const Vec3 local((k == 1 || k == 2) ? top.hi.x : top.lo.x, level ? top.low : top.high,
                                 k >= 2 ? top.hi.y : top.lo.y);
                const Vec4 world = model * Vec4(local, 1);
                const Vec4 clip = viewProj * world;
                // The top must be no lower than the receiver's highest point and below the camera,
                // or it could fail to hide the receiver. One corner that breaks this rules out the
                // batch.
                usable = world.y >= receiverTop && list.cameraPosition.y > world.y && clip.w > 1e-4f &&
                         std::isfinite(clip.x) && std::isfinite(clip.y);
                corner[level][k] = (Vec2(clip) / clip.w * 0.5f + 0.5f) * target;
            }
        if (!usable) continue;
        // Inside both by a pixel at least: rounding leaves the pixels along an edge to the receiver.
        const auto inside = [&](Vec2 p) {
            for (const auto& quad : corner) {
                // The rectangle may turn either way on the screen; turn makes the inner side
                // positive in both cases.
                const float turn = Cross(quad[0], quad[1], quad[2]) > 0 ? 1.0f : -1.0f;
                for (int e = 0; e < 4; ++e) {
                    const Vec2 a = quad[e], b = quad[(e + 1) % 4];
                    // Cross is the edge's length times the distance from it, so this demands one
                    // pixel: for an edge of 50 pixels, a point half a pixel inside gives 25 and is
                    // refused.
                    if (turn * Cross(a, b, p) < glm::length(b - a)) return false;
                }
            }
            return true;
        };
        for (int y = 0; y < SHADOW_CELL_ROWS; ++y) {
            uint32_t& row = shadowCells[static_cast<size_t>(y)];
            if (row == 0) continue;
            // The cell's pixels as its scissor rectangle has them (DrawBatches): whole pixels.
            const int bottom = y * list.height / SHADOW_CELL_ROWS,
                      top = ((y + 1) * list.height + SHADOW_CELL_ROWS - 1) / SHADOW_CELL_ROWS;
            const auto y0 = static_cast<float>(bottom), y1 = static_cast<float>(top);
            for (int x = 0; x < SHADOW_CELL_COLUMNS; ++x) {
                if (!((row >> x) & 1u)) continue;
                // Left rounds down and right rounds up: at 1000 pixels wide, column 1 spans 31.25
                // to 62.5 and is tested as 31 to 63.
                const int left = x * list.width / SHADOW_CELL_COLUMNS,
                          right = ((x + 1) * list.width + SHADOW_CELL_COLUMNS - 1) / SHADOW_CELL_COLUMNS;
                const auto x0 = static_cast<float>(left), x1 = static_cast<float>(right);
                // The projected rectangles are convex, so four corners inside mean that the whole
                // cell is inside.
                if (inside({x0, y0}) && inside({x1, y0}) && inside({x0, y1}) && inside({x1, y1}))
                    row &= ~(1u << x);
            }
        }
    }
}

// Twice the signed area of the triangle o, a, b, positive when it turns counter-clockwise with x
// to the right and y up. For (0, 0), (2, 0), (0, 3) it is 6.
float GlRenderer::Impl::Cross(Vec2 o, Vec2 a, Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Finds a rectangle in the mesh's x and z that is filled by its upward faces near the top, and the
// height range of those faces. Results, failures included, are cached by the mesh's address, and a
// changed serial computes them anew. Check found before using the other fields.
const GlRenderer::Impl::Top& GlRenderer::Impl::TopOf(const MeshData& m) {
    auto it = tops.find(&m);
    if (it != tops.end() && it->second.serial == m.serial.value) return it->second;
    Top& out = tops[&m];
    out = Top{};
    out.serial = m.serial.value;
    // The negated comparison turns away NaN bounds along with flat meshes; the triangle limit
    // bounds the work for one mesh.
    if (!(m.boundsMax.y > m.boundsMin.y) || m.indices.size() / 3 > 65536) return out;
    // The faces looking up whose corners all lie in the upper twentieth of the mesh.
    const float bottom = m.boundsMax.y - 0.05f * (m.boundsMax.y - m.boundsMin.y);
    std::vector<std::array<Vec2, 3>> faces;
    std::unordered_map<uint64_t, int> edgeUses;  // an edge's two points, the smaller first
    // Both start at the opposite end, so that the first accepted face sets them.
    out.low = m.boundsMax.y;
    out.high = m.boundsMin.y;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const uint32_t ia = m.indices[t], ib = m.indices[t + 1], ic = m.indices[t + 2];
        if (std::max({ia, ib, ic}) >= m.positions.size()) return out;
        const Vec3 a = m.positions[ia], b = m.positions[ib], c = m.positions[ic];
        if (std::min({a.y, b.y, c.y}) < bottom) continue;
        // Counter-clockwise seen from outside in the engine's left-handed frame: seen from above
        // (x across, z up the page), a face looking up turns clockwise.
        const Vec2 pa(a.x, a.z), pb(b.x, b.z), pc(c.x, c.z);
        if (!(Cross(pa, pb, pc) < 0)) continue;
        faces.push_back({pa, pb, pc});
        out.low = std::min({out.low, a.y, b.y, c.y});
        out.high = std::max({out.high, a.y, b.y, c.y});
        // Edges match by vertex index, so faces that share two vertices count the same key. Where
        // a mesh repeats vertices along a seam, the seam counts as border, which errs towards a
        // smaller rectangle.
        for (const auto& [u, v] : {std::pair{ia, ib}, std::pair{ib, ic}, std::pair{ic, ia}})
            ++edgeUses[(static_cast<uint64_t>(std::min(u, v)) << 32) | std::max(u, v)];
    }
    if (faces.empty()) return out;
    Vec2 lo(1e30f), hi(-1e30f);
    for (const auto& f : faces)
        for (const Vec2& p : f) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    const Vec2 centre = (lo + hi) * 0.5f;
    // The centre lies on a face of the top, and the rectangle grown around it reaches no edge of
    // the top's border (an edge of one face only): then every point of it lies on the top. The
    // largest such, found by halving.
    const bool onTop = std::any_of(faces.begin(), faces.end(), [&](const std::array<Vec2, 3>& f) {
        return Cross(f[0], f[1], centre) <= 0 && Cross(f[1], f[2], centre) <= 0 &&
               Cross(f[2], f[0], centre) <= 0;
    });
    if (!onTop) return out;
    std::vector<std::pair<Vec2, Vec2>> border;
    for (const auto& [key, uses] : edgeUses)
        if (uses == 1) {
            const Vec3 a = m.positions[key >> 32], b = m.positions[key & 0xffffffffu];
            border.emplace_back(Vec2(a.x, a.z), Vec2(b.x, b.z));
        }
    // Whether no border edge reaches into the rectangle (clipping each to it).
    const auto clear = [&](Vec2 rlo, Vec2 rhi) {
        return std::none_of(border.begin(), border.end(), [&](const std::pair<Vec2, Vec2>& e) {
            float t0 = 0, t1 = 1;
            const Vec2 d = e.second - e.first;
            for (int axis = 0; axis < 2; ++axis)
                for (const float side : {-1.0f, 1.0f}) {
                    // Each side narrows the stretch t0 to t1 of the edge that lies within. For x
                    // from 0 to 1 and an edge from x = -1 to 3, the left side gives t0 = -1 / -4 =
                    // 0.25 and the right t1 = 2 / 4 = 0.5, so the edge reaches in.
                    const float p = side * d[axis], q = side * ((side < 0 ? rlo : rhi)[axis] - e.first[axis]);
                    if (p == 0) {
                        if (q < 0) return false;  // parallel to this side, outside it
                        continue;
                    }
                    if (p < 0)
                        t0 = std::max(t0, q / p);
                    else
                        t1 = std::min(t1, q / p);
                }
            return t0 <= t1;
        });
    };
    const Vec2 half = (hi - lo) * 0.5f;
    // fits holds a scale that passed the test, or 0, and fails one taken as too large. A larger
    // rectangle contains the smaller ones, so halving works; 20 steps narrow the gap to about a
    // millionth. For a plain square top the result ends just under 1.
    float fits = 0, fails = 1;
    for (int i = 0; i < 20; ++i) {
        const float mid = (fits + fails) * 0.5f;
        (clear(centre - half * mid, centre + half * mid) ? fits : fails) = mid;
    }
    out.found = fits > 0;
    out.lo = centre - half * fits;
    out.hi = centre + half * fits;
    return out;
}

// Turns the grid into at most SHADOW_RECTS rectangles, whose x1 and y1 are the last cells inside
// them. Each marked cell stays covered, while unmarked ones may be taken in.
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
                // For a row of 0b1110, countl_zero gives 28, so the run ends at column 3.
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
        // The second pass makes at most one rectangle a row, so it keeps to this limit by itself.
        if (shadowRects.size() <= SHADOW_CELL_ROWS) break;
    }
    const auto area = [](const CellRect& r) { return (r.x1 - r.x0 + 1) * (r.y1 - r.y0 + 1); };
    const auto join = [](const CellRect& a, const CellRect& b) {
        return CellRect{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1),
                        std::max(a.y1, b.y1)};
    };
    // Joins the pair whose common box adds the fewest cells, until few enough remain. Columns 0 to
    // 1 and column 3 of one row join to 4 cells, 4 - 2 - 1 = 1 added; overlapping rectangles can
    // give a negative number and are then preferred.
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
        // bestA is smaller than bestB, so erasing bestB leaves the joined rectangle in its place.
        shadowRects[bestA] = join(shadowRects[bestA], shadowRects[bestB]);
        shadowRects.erase(shadowRects.begin() + static_cast<std::ptrdiff_t>(bestB));
    }
}

}  // namespace tb
