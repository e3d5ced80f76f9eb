#pragma once
// Render-side component kinds. Headless builds keep their data only (what is shown, in which
// colour); the window and offscreen pictures draw them (platform/render/GlRenderer.h). Materials are
// plain values owned by their renderer.
//   - MeshRenderer draws the mesh of the MeshFilter on its own object, or else on its parent (one
//     filter can serve the colour variants below it), tinted by its first material's colour.
//   - LineRenderer draws a flat ribbon `width` wide through its positions, lying in the ground plane
//     where it can (its sides are horizontal).
//   - SpriteRenderer draws a `size` quad in its object's XY plane, facing -Z.
//   - Light: the first enabled one on an active object is the sun, shining along its object's
//     forward axis (+Z); without one the renderer uses a soft light from above.
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Drawables.h"
#include "platform/scene/Component.h"

namespace tb {

struct Material {
    std::string name;
    Color color;  // main colour
};

class Renderer : public Component {
public:
    std::vector<Material> materials{Material{}};
    bool castShadows = true;
    // First material (made if the list is empty).
    Material& GetMaterial() {
        if (materials.empty()) materials.emplace_back();
        return materials.front();
    }
};

class MeshRenderer : public Renderer {
protected:
    // Drawn while enabled: on the engine's list of drawables (Drawables.h).
    void OnEnable() override { Drawables::Join(*this, DrawableKind::Mesh); }
    void OnDisable() override { Drawables::Leave(*this); }
};
class SkinnedMeshRenderer : public Renderer {};
class TrailRenderer : public Renderer {
public:
    float time = 1;
};

class SpriteRenderer : public Renderer {
protected:
    // Drawn while enabled: on the engine's list of drawables (Drawables.h).
    void OnEnable() override { Drawables::Join(*this, DrawableKind::Sprite); }
    void OnDisable() override { Drawables::Leave(*this); }

public:
    std::string sprite;
    Vec2 size{1, 1};
};

// A polyline through `positions` (world space unless useWorldSpace is off).
class LineRenderer : public Renderer {
protected:
    // Drawn while enabled: on the engine's list of drawables (Drawables.h).
    void OnEnable() override { Drawables::Join(*this, DrawableKind::Line); }
    void OnDisable() override { Drawables::Leave(*this); }

public:
    std::vector<Vec3> positions;
    bool useWorldSpace = true;
    float width = 0.1f;
    int PositionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int n) { positions.resize(n > 0 ? static_cast<size_t>(n) : 0); }
    Vec3 GetPosition(int i) const { return positions.at(static_cast<size_t>(i)); }
    void SetPosition(int i, Vec3 p) { positions.at(static_cast<size_t>(i)) = p; }
};

class MeshFilter : public Component {
public:
    std::string mesh;  // name of the mesh in the content
};

class Light : public Component {
protected:
    // Drawn while enabled: on the engine's list of drawables (Drawables.h).
    void OnEnable() override { Drawables::Join(*this, DrawableKind::Light); }
    void OnDisable() override { Drawables::Leave(*this); }

public:
    Color color;
    float intensity = 1;
    float shadowStrength = 0.55f;  // 0: no shadows, 1: black shadows
};

}  // namespace tb
