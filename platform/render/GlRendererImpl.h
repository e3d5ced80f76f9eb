#pragma once
// Inside the GL renderer: the state its passes share (GlRenderer::Impl) and the constants and vertex
// layouts they agree on. Only the renderer's own files include it. The frame's order of passes is in
// GlRenderer.cpp; each pass has a file of its own:
//   GlPrograms.cpp    the shaders, compiled and linked
//   GlResources.cpp   meshes, sprites and the font atlas on the GPU, and the instance buffer
//   GlShadowPass.cpp  the light's box, the shadow casters and the kept map of the still ones
//   GlScenePass.cpp   the opaque meshes, smallest first
//   GlBackdrop.cpp    the backdrop gradient, and whether the floor leaves any of it to see
//   GlRibbons.cpp     the line ribbons
//   GlQuads.cpp       quads in runs of one program and texture, and the world's sprites and billboards
//   GlUiPass.cpp      the UI canvas in screen pixels
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>  // WebGL 2
#else
#include <epoxy/gl.h>
#endif

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/DrawList.h"
#include "platform/render/GlRenderer.h"

namespace tb {

class Font;

struct GlRenderer::Impl {
    // Small: one filtered lookup of it gives the soft edges four lookups of a larger one did, and the
    // shadow pass fills fewer pixels.
    static constexpr int SHADOW_MAP_SIZE = 512;
    // The backdrop: a soft vertical gradient; fog fades far geometry into its lower colour.
    static constexpr Vec3 BACKDROP_TOP{0.73f, 0.86f, 0.98f};
    static constexpr Vec3 BACKDROP_BOTTOM{0.99f, 0.93f, 0.86f};
    static constexpr Vec3 AMBIENT_SKY{0.50f, 0.53f, 0.60f};
    static constexpr Vec3 AMBIENT_GROUND{0.36f, 0.33f, 0.31f};
    static constexpr Vec2 FOG_RANGE{38.0f, 90.0f};
    // Batches at least this large (metres across: the table, the floor) take the specular highlight per
    // vertex, not per pixel: on their wide flat faces it is a faint spot at most (the glint along a rounded
    // rim survives), yet per pixel it is the dearest part after the shadow lookup, and those faces fill
    // most of the screen.
    static constexpr float MATTE_SIZE = 8.0f;
    // The light's box is fitted around the shadow casters with this much room on every side, and kept
    // while they stay inside it (and fill most of it): things that move a little leave it as it is, so
    // the still casters' shadow map can be kept.
    static constexpr float LIGHT_FIT_SLACK = 0.05f;  // of the casters' box's diagonal
    static constexpr float LIGHT_FIT_SLACK_MIN = 0.3f;
    // A shadow caster joins the kept map of the still ones once it has stood this many frames: what
    // pauses for a moment (a toy between two hops) stays with the moving ones, and the kept map is not
    // drawn again for it.
    static constexpr int STILL_FRAMES = 30;
    static constexpr Vec4 PLACEHOLDER_COLOR{1.0f, 0.0f, 0.86f, 1.0f};
    // Where a shadow can fall on a wide mesh is marked on a grid of screen cells (a bit per cell, a
    // 32-bit word per row), then covered by at most SHADOW_RECTS rectangles.
    static constexpr int SHADOW_CELL_COLUMNS = 32;
    static constexpr int SHADOW_CELL_ROWS = 64;
    static constexpr size_t SHADOW_RECTS = 3;
    // On a software rasteriser the frame is handed over in parts of about this many triangles: its
    // threads fill the first part while this thread still shades and bins the vertices of the next,
    // where one hand-over at the end of the frame leaves them waiting for all of it. A tiled GPU
    // would store and load its tiles at every hand-over, so there the frame goes in one.
    static constexpr size_t HAND_OVER_TRIANGLES = 4000;

    // Attribute locations shared by the mesh and shadow programs.
    enum : GLuint { A_POSITION = 0, A_NORMAL = 1, A_COLOR = 2, A_MODEL0 = 3, A_INSTANCE_COLOR = 7 };
    // Quad programs.
    enum : GLuint { Q_POSITION = 0, Q_UV = 1, Q_COLOR = 2, Q_LOCAL = 3, Q_RADIUS = 4 };
    // A quad program for each kind of quad, each doing only its own kind's work per pixel: on a
    // software rasteriser a shader pays for every side of a branch, and for each input it
    // interpolates.
    enum QuadKind : uint8_t {
        QUAD_FLAT,            // one colour
        QUAD_ROUNDED,         // one colour, rounded corners
        QUAD_SPRITE,          // texture x colour
        QUAD_SPRITE_ROUNDED,  // texture x colour, rounded corners
        QUAD_GLYPH,           // the colour, covered by the red of the font atlas
        QUAD_DOT,             // a soft round dot of the colour
        QUAD_KINDS
    };

    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        uint64_t serial = 0;  // of the MeshData uploaded
    };

    struct QuadVertex {
        float x, y, z;
        float u, v;
        float r, g, b, a;
        float lx, ly, hx, hy;
        float radius;
    };
    // What a run of quads is drawn with; quads with the same are drawn in one call.
    struct QuadRun {
        QuadKind kind;
        GLuint texture;  // 0 for the kinds without one
        bool blend;
        bool operator==(const QuadRun&) const = default;
    };

    bool desktop = true;
    bool handOver = false;     // the context is a software rasteriser: see HAND_OVER_TRIANGLES
    size_t sinceHandOver = 0;  // triangles submitted since the rasteriser was last handed the frame
    GLuint meshProgram = 0, matteProgram = 0, shadowProgram = 0, backdropProgram = 0;
    std::array<GLuint, QUAD_KINDS> quadPrograms{};
    // A wide mesh without the shadow map, for where no shadow can fall on it.
    GLuint matteOpenProgram = 0;
    GLuint instanceBuffer = 0;
    GLuint shadowFbo = 0, shadowTexture = 0;
    // The shadow casters that stand still, drawn once into a map of their own and kept while none of
    // them moves and the light's box stays: a frame copies it and adds what moves (or samples it as
    // it is when nothing moves). On a software rasteriser the shadow pass redrawn every frame is a
    // fifth of the frame.
    GLuint stillFbo = 0, stillTexture = 0;
    // A placement, bit for bit.
    using PlacementKey = std::array<uint32_t, 16>;
    static PlacementKey KeyOf(const Mat4& m) {
        PlacementKey k;
        std::memcpy(k.data(), glm::value_ptr(m), sizeof k);
        return k;
    }
    // Placements with a number each, sorted by placement, each placement once.
    using Placements = std::vector<std::pair<PlacementKey, int>>;
    // Sorts `placements` by placement and leaves each placement once; with `add`, the numbers of a
    // placement's entries are added up, otherwise the first one is kept.
    static void Merge(Placements& placements, bool add);
    // One batch's casters: for the last frame, each placement's frames at rest so far; for a still
    // set, how many casters stand there.
    struct Casters {
        std::string meshName;
        const MeshData* mesh = nullptr;
        uint64_t serial = 0;  // the mesh's, telling it from a later mesh at the same address
        Placements placements;
        bool operator==(const Casters& o) const {
            return meshName == o.meshName && mesh == o.mesh && serial == o.serial &&
                   placements == o.placements;
        }
    };
    // One entry per batch, in the draw list's order. The lists swap places from frame to frame and
    // keep their room, so a frame's bookkeeping of the casters allocates nothing once they have grown.
    std::vector<Casters> lastCasters;     // every caster of the last frame
    std::vector<Casters> currentCasters;  // this frame's, being gathered
    std::vector<Casters> stillCasters;    // what stillTexture holds
    std::vector<Casters> stillNow;        // this frame's still ones
    std::vector<float> movingScratch;     // a batch's moving casters, before they follow the still ones
    bool stillValid = false;
    Mat4 stillLight{1};
    // This frame's casters per batch, in the instance buffer: the still ones, then the moving ones.
    struct ShadowRange {
        size_t offset = 0;  // bytes
        GLsizei still = 0, moving = 0;
    };
    std::vector<ShadowRange> shadowRanges;
    std::vector<float> shadowScratch;
    bool fitted = false;
    Vec3 fitLo{0}, fitHi{0}, fitDir{0};
    float shadowTexel = 0;  // one texel of the shadow map, metres
    std::array<uint32_t, SHADOW_CELL_ROWS> shadowCells{};
    bool ownShadow = false;  // whether the receiver of the marked cells is in the shadow map
    struct CellRect {
        int x0, y0, x1, y1;  // cells, inclusive
    };
    std::vector<CellRect> shadowRects;
    GLuint quadVao = 0, quadBuffer = 0;
    GLuint ribbonVao = 0, ribbonBuffer = 0;
    GLuint emptyVao = 0;
    GLuint whiteTexture = 0, checkerTexture = 0, fontTexture = 0;
    const Font* fontFor = nullptr;
    std::unordered_map<const MeshData*, GpuMesh> meshes;
    GpuMesh placeholder;
    std::unordered_map<std::string, GLuint> sprites;
    std::vector<float> instanceScratch;
    std::vector<size_t> instanceOffsets;  // each batch's byte offset in the instance buffer, this frame
    std::vector<QuadVertex> quadScratch;
    std::vector<QuadRun> quadRuns;  // one per quad of quadScratch
    std::vector<float> ribbonScratch;
    FrameStats stats;

    ~Impl();
    static void Free(GpuMesh& g);

    // GlPrograms.cpp
    // Builds the programs; false (with `error`) when one does not compile or link.
    bool LinkPrograms(std::string& error);
    // defines: lines put between the version line and the body ("#define MATTE\n").
    GLuint Compile(GLenum kind, const char* body, const char* defines, std::string& error);
    GLuint Link(const char* vs, const char* fs, std::string& error, const char* defines = "");

    // GlResources.cpp
    // The white and checker textures and the placeholder block.
    void InitPlaceholders();
    static GLuint MakeTexture(int w, int h, GLenum internal, GLenum format, const void* pixels, bool linear);
    GpuMesh Upload(const MeshData& m);
    const GpuMesh& MeshFor(const MeshData* m);
    GLuint SpriteTexture(const std::string& name);
    GLuint FontTexture();
    // Uploads every batch's instances into the instance buffer; returns each batch's byte offset
    // (instanceOffsets, valid until the next frame).
    const std::vector<size_t>& UploadInstances(const DrawList& list);
    static void PointInstances(size_t offset);

    // GlShadowPass.cpp
    // The two shadow maps; false (with `error`) when their framebuffer is incomplete.
    bool InitShadowMaps(std::string& error);
    // The light's view of the shadow casters, fitted around them.
    Mat4 LightMatrix(const DrawList& list);
    // Sorts this frame's shadow casters into still (where they have stood for STILL_FRAMES frames)
    // and moving, lays them out for the shadow pass (shadowRanges, shadowScratch) and tells whether
    // the still map must be drawn again: when the still set is no longer the one it holds (one of
    // them moved or is gone, or another came to rest), or the light's box changed. A caster is
    // known by its mesh and its placement, not by its place in the list, which shifts when another
    // one comes or goes.
    bool PlanShadows(const DrawList& list, const Mat4& light);
    // Draws each batch's still (or moving) shadow casters with the shadow program.
    void DrawCasters(const DrawList& list, bool still);
    // Draws the shadow map of this frame; returns the texture that holds it.
    GLuint DrawShadows(const DrawList& list, const Mat4& light, bool redrawStill);
    // Marks in shadowCells the cells of the target (list.width x list.height, rows from the bottom)
    // where a shadow can fall on batch `receiver`: every caster's box, grown by two texels of the map,
    // swept along the light down to the receiver's lowest point and seen through viewProj. A convex
    // receiver of one instance is no caster of its own: the faces it turns from the light are
    // shaded without the map. False when this cannot be bounded (a light from below, a caster behind
    // the camera, one not finite) or every cell is marked: the map is then looked up everywhere.
    // Sets ownShadow.
    bool MarkShadowCells(const DrawList& list, size_t receiver, const Mat4& viewProj);
    // Unmarks the cells that a wide mesh drawn before the receiver hides from the camera (the table
    // over the floor): one of a single instance, upright, whose top lies wholly above the receiver, the
    // camera above it, and holds the whole cell on the screen. The depth test leaves nothing of the
    // receiver there to shade, yet a scissored draw would still cover those pixels.
    void UnmarkHiddenCells(const DrawList& list, size_t receiver, const Mat4& viewProj);
    // A mesh's top: a rectangle in x, z (lo to hi) under which every vertical line meets the faces
    // looking up in the upper twentieth of the mesh, between heights low and high.
    struct Top {
        bool found = false;
        float low = 0, high = 0;
        Vec2 lo{0}, hi{0};
        uint64_t serial = 0;  // of the mesh it was found for
    };
    std::unordered_map<const MeshData*, Top> tops;
    const Top& TopOf(const MeshData& m);
    // Twice the signed area of the triangle o, a, b (positive when it turns anticlockwise).
    static float Cross(Vec2 o, Vec2 a, Vec2 b);
    // Covers the marked cells with at most SHADOW_RECTS rectangles (shadowRects), each run of marked
    // cells in a row first, runs on top of each other joined, then the pair whose joining adds the
    // fewest cells, until few enough are left.
    void CoverShadowCells();

    // GlScenePass.cpp
    // Batches from the smallest things to the largest (the table, the floor): what covers the
    // ground is drawn first, so the depth test spares the ground's pixels under it. A batch with a
    // mirrored instance (a negative scale turns its triangles' winding) is drawn with both faces.
    std::vector<size_t> order;
    std::vector<bool> twoSided;
    std::vector<float> size;
    void SortBatches(const DrawList& list);
    // The mesh programs' uniforms of this frame: the camera, the light and its shadow map, the ambient
    // light and the fog.
    void SetSceneUniforms(const DrawList& list, const Mat4& viewProj, const Mat4& lightViewProj,
                          GLuint shadowMap, bool shadows);
    // Meshes are closed and wound counter-clockwise seen from outside in the engine's left-handed
    // frame (clockwise on the screen once projected): the faces turned away are culled, half the
    // triangles a software rasteriser would set up and fill.
    // The ribbons are drawn after the small things and before the wide ones: a ribbon lies on what
    // carries it (the belt on the table) under what stands on it (the boxes on the belt), so the depth
    // test spares both the ribbon's pixels under the boxes and the table's under the ribbon.
    // A wide mesh with shadows on is drawn with the map only within the rectangles where a shadow
    // can fall (MarkShadowCells, CoverShadowCells), scissored, and then without it everywhere else:
    // the depth test (less, not equal) leaves the pixels already drawn. On a software rasteriser
    // the lookup over the floor is one of the dearest parts of the frame, and most of the floor lies
    // in no shadow.
    void DrawBatches(const DrawList& list, const std::vector<size_t>& offsets, const Mat4& viewProj,
                     bool shadows);
    // Counts `triangles` as submitted and hands the frame so far to a software rasteriser once
    // HAND_OVER_TRIANGLES have gathered since the last hand-over (with `now`, whatever has gathered).
    void Submitted(size_t triangles, bool now = false);

    // GlBackdrop.cpp
    // A convex mesh's outward face planes (normal, offset: outside where dot(n, p) > d); empty when
    // the mesh is not convex (or too large to find out).
    struct Planes {
        std::vector<Vec4> planes;
        uint64_t serial = 0;  // of the mesh they were found for
    };
    std::unordered_map<const MeshData*, Planes> convexity;
    const Planes& ConvexPlanes(const MeshData& m);
    // Whether one convex opaque mesh (the floor, seen from above) fills the whole target between the
    // near and far planes, so no pixel shows the backdrop. Its shape seen from the camera is convex,
    // so it is enough that the four corner rays meet it, and that the near plane's corners are all
    // outside one of its faces (nothing of it is cut away by the near plane).
    bool CoveredByOneMesh(const DrawList& list);
    // The backdrop gradient at the far plane; drawn after the opaque meshes, so only the pixels no
    // mesh covers are shaded.
    void DrawBackdrop();

    // GlRibbons.cpp
    void InitRibbons();
    // With the mesh program (bound by the caller), between the small meshes and the wide ones
    // (DrawBatches).
    void DrawRibbons(const DrawList& list);

    // GlQuads.cpp
    void InitQuads();
    // Sets every quad program's camera (the world's, or the UI's pixels).
    void SetQuadViewProj(const Mat4& viewProj);
    // Draws quadScratch in runs of one program, texture and blending (quadRuns), and empties both.
    void FlushQuads();
    // half: the quad's half size, and radius its corners' (both in the units of p); for the rounded
    // kinds.
    void PushQuad(const Vec3 (&p)[4], Vec2 uv0, Vec2 uv1, Vec4 c, Vec2 half, float radius, QuadRun run);
    // World quads: blended over the scene, depth-tested, not written.
    void DrawWorldQuads(const DrawList& list, const Mat4& viewProj);

    // GlUiPass.cpp
    // The UI canvas, in target pixels.
    void DrawUi(const DrawList& list);
};

}  // namespace tb
