#pragma once
// Drawables: the engine's list of the components a drawn frame gathers (CollectDrawList, DrawList.h)
// and pointer rays test (RaycastUI), so that they visit what draws instead of every object and
// component of the scene. A kind
// below joins the list when it is enabled on an active object (OnEnable) and leaves it when disabled
// or destroyed (OnDisable); the list keeps the order in which they joined. Drawables.cpp is built
// into the engine layer (toybelt_platform), where the kinds live, not into the renderer's library.
#include <cstdint>
#include <vector>

#include "platform/scene/EngineService.h"

namespace tb {

class Component;
class Engine;
class Transform;

enum class DrawableKind : uint8_t {
    Mesh,    // MeshRenderer
    Line,    // LineRenderer
    Sprite,  // SpriteRenderer
    Canvas,  // Canvas (the root ones are drawn, each with its tree)
    Label,   // Text (those without a RectTransform are labels in the 3D scene)
    Image,   // Image (drawn with its canvas; a pointer ray's target)
    Quads,   // an IBillboardSource (particles)
    Light,   // Light (the first one is the sun)
};

struct Drawable {
    Component* component = nullptr;
    DrawableKind kind = DrawableKind::Mesh;
};

class Drawables final : public IEngineService {
public:
    explicit Drawables(Engine& /*engine*/) {}

    const std::vector<Drawable>& List() const { return _list; }
    // The canvases, labels and images of the list, in the list's order: what pointer rays look at.
    const std::vector<Drawable>& UIList() const { return _ui; }
    static bool IsUI(DrawableKind kind) {
        return kind == DrawableKind::Canvas || kind == DrawableKind::Label || kind == DrawableKind::Image;
    }
    // Changes whenever something joins or leaves.
    uint64_t Version() const { return _version; }

    static void Join(Component& c, DrawableKind kind);
    static void Leave(Component& c);

private:
    std::vector<Drawable> _list;
    std::vector<Drawable> _ui;
    uint64_t _version = 0;
};

// True when `a` comes before `b` in a depth-first walk of the loaded scenes in child order (a parent
// before its children): the order in which canvases of one sorting order, and the elements of one
// canvas, are drawn.
bool HierarchyBefore(const Transform& a, const Transform& b);

}  // namespace tb
