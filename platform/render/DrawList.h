#pragma once
// What one frame draws, gathered from the scene by CollectDrawList (no GL needed): mesh instances
// grouped by mesh (one instanced draw call each, the material colour per instance), line ribbons,
// flat sprites and camera-facing quads, the UI canvas as screen quads, the camera and the light.
// Only what the camera's view can show is gathered: a mesh, ribbon or quad whose bounds lie outside
// the view frustum is left out, and a shadow caster outside it is kept for the shadow map alone when
// its shadow can fall into the view. Gathering walks the engine's list of drawables (Drawables.h),
// not the scene.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets/MeshData.h"
#include "platform/math/Math.h"
#include "platform/render/Billboard.h"
#include "platform/ui/UIMaterial.h"

namespace tb {

class Engine;

struct MeshInstance {
    Mat4 model{1};
    Vec4 color{1, 1, 1, 1};
};

// Every instance of one mesh. `mesh` is nullptr for a mesh that is missing or does not load: it is
// drawn as the placeholder (a bright magenta block) so the hole shows.
struct MeshBatch {
    std::string meshName;
    const MeshData* mesh = nullptr;
    std::vector<MeshInstance> instances;  // in the view
    std::vector<bool> castsShadow;        // per instance
    std::vector<Mat4> shadowOnly;         // casters outside the view whose shadows may fall into it
    std::string user;                     // the first object that drew it (named by a warning)
};

struct RibbonVertex {
    Vec3 position;
    Vec3 normal;
};
// One LineRenderer: a flat strip, two vertices per path point.
struct Ribbon {
    std::vector<RibbonVertex> vertices;
    Vec4 color{1, 1, 1, 1};
};

// A textured quad in the world (a SpriteRenderer, or a billboard turned to the camera).
struct WorldQuad {
    Vec3 corners[4];  // bottom-left, top-left, top-right, bottom-right
    Vec4 color{1, 1, 1, 1};
    std::string sprite;  // empty: plain colour (a billboard: a soft dot)
    bool softDot = false;
    bool additive = false;  // drawn after the others, adding its light
};

// How a screen quad meets the stencil buffer, with which the UI clips to masks (platform/ui/Mask.h).
// The quad draws where "ref <compare> stencil" holds (compare: a UIMaterial::STENCIL_* value); a
// mask's shape also sets the stencil to `write` where it draws, and may leave the colour alone.
struct ScreenStencil {
    int compare = UIMaterial::STENCIL_ALWAYS;
    int ref = 0;
    int write = -1;     // >= 0: the value the stencil takes under the quad
    bool color = true;  // false: only the stencil is written
};

// A rectangle on the screen in target pixels (bottom-left origin): an Image, or one glyph of a Text.
struct ScreenQuad {
    Vec2 corners[4];            // bottom-left, top-left, top-right, bottom-right
    Vec2 uv0{0, 0}, uv1{1, 1};  // texture corners at bottom-left and top-right
    Vec4 color{1, 1, 1, 1};
    std::string sprite;      // Image sprite name; empty and !glyph: plain colour
    bool glyph = false;      // uv into the font atlas
    float cornerRadius = 0;  // pixels (Images only)
    ScreenStencil stencil;   // clipping by masks; the default draws everywhere
};

struct DrawList {
    int width = 0, height = 0;  // target pixels
    Mat4 view{1};               // world to camera (+Z forward)
    Mat4 projection{1};         // camera to clip (GL, -1..1 depth)
    Vec3 cameraPosition{0, 0, 0};
    bool hasCamera = false;

    Vec3 lightDirection{0.35f, -0.85f, 0.4f};  // where the light travels, unit length
    Vec3 lightColor{1, 0.97f, 0.92f};          // colour x intensity
    float shadowStrength = 0.55f;              // 0: no shadows, 1: black shadows

    std::vector<MeshBatch> batches;  // in order of first appearance
    std::vector<Ribbon> ribbons;
    std::vector<WorldQuad> worldQuads;    // sprites, then billboards
    std::vector<ScreenQuad> screenQuads;  // canvases in sorting order, hierarchy order within

    size_t InstanceCount() const;  // in the view
};

// Gathers the frame of `engine` as Camera::Main() shows it on a `width` x `height` target. Objects
// that are inactive in the hierarchy and disabled renderers are left out. `out` may hold the last
// frame's list: its storage is used again.
void CollectDrawList(Engine& engine, int width, int height, DrawList& out);

}  // namespace tb
