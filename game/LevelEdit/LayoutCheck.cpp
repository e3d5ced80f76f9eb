/*
 * Checks that a level's toys stand at the height of the table's top, inside its edges, clear of
 * the slots and of each other, in view and reachable by a tap. CheckLayout runs the checks and
 * gathers readable problems, while the helpers above it measure boxes, project them to the screen
 * and cast rays. Areas are compared as axis-aligned world boxes. The camera's aspect override is
 * changed for the run and then put back.
 */
#include "LayoutCheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

#include "game/ToyModule/Toy.h"
#include "game/ToySlots/ToySlotHandler.h"
#include "platform/assets/MeshData.h"
#include "platform/camera/Camera.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Taps.h"
#include "platform/render/Render.h"
#include "platform/scene/EngineApi.h"
#include "platform/scene/GameObject.h"
#include "template/InputModule/MouseDownInput.h"

namespace Toybelt {
namespace {

constexpr float HEIGHT_TOLERANCE = 0.02f;   // feet this close to the table's top stand on it
constexpr float EDGE_TOLERANCE = 0.01f;     // overhang past an edge that still counts as inside
constexpr float OVERLAP_TOLERANCE = 0.01f;  // tap areas may touch, not overlap by more
// 9 a side makes up to 81 rays for one toy.
constexpr int TAP_SAMPLES = 9;              // rays per side of the tap area's outline on the screen

// A box seen from above: x and z ranges.
struct Footprint {
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    // The smaller of the overlaps along x and z, positive only if the boxes overlap on both. With
    // x 0 to 2 against 1.5 to 4 and z 0 to 1 on both, the overlaps are 0.5 and 1, so the result is
    // 0.5. Zero means touching, a negative value a gap.
    float Overlap(const Footprint& o) const {
        const float x = std::min(maxX, o.maxX) - std::max(minX, o.minX);
        const float z = std::min(maxZ, o.maxZ) - std::max(minZ, o.minZ);
        return std::min(x, z);
    }
};

Footprint FootprintOf(const tb::Bounds& b) {
    return {b.Min().x, b.Max().x, b.Min().z, b.Max().z};
}

// Formats a measure for a message with at most two decimals: 1.50 becomes 1.5. Values smaller than
// 0.005 in size are printed as 0, so that no "-0" appears.
std::string Num(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", std::fabs(v) < 0.005f ? 0.0f : v);
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    // The point has stopped the loop above, so 10.00 ends as 10 and not as 1.
    if (s.back() == '.') s.pop_back();
    return s;
}

// The world box of the object's mesh (its MeshFilter's, through its transform); false without one.
bool MeshBounds(const tb::GameObject& object, tb::Bounds& out) {
    const auto* filter = object.GetComponent<tb::MeshFilter>();
    if (!filter) return false;
    const tb::MeshData* mesh = tb::MeshLibrary::Find(filter->mesh, object.name);
    if (!mesh) return false;
    // Starts inside out, so the first corner sets both ends.
    tb::Vec3 lo{std::numeric_limits<float>::max()}, hi{std::numeric_limits<float>::lowest()};
    const tb::Transform& t = object.GetTransform();
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the low or high side on each axis: i = 5 takes max x, min y, max z.
        // All eight corners are needed because a rotation can make any of them the outermost. The
        // result encloses the turned local box, so it can be larger than the mesh itself.
        const tb::Vec3 corner{(i & 1) ? mesh->boundsMax.x : mesh->boundsMin.x,
                              (i & 2) ? mesh->boundsMax.y : mesh->boundsMin.y,
                              (i & 4) ? mesh->boundsMax.z : mesh->boundsMin.z};
        const tb::Vec3 w = t.TransformPoint(corner);
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    out.center = (lo + hi) * 0.5f;
    out.extents = (hi - lo) * 0.5f;
    return true;
}

// Prefers a table inside the level and looks through the engine's other objects only if the level
// has none. The first active match with a mesh filter is kept; null means there is none.
const tb::GameObject* FindTable(const tb::Engine& engine, const tb::GameObject& level) {
    const tb::GameObject* found = nullptr;
    auto visit = [&](const tb::GameObject& o) {
        if (!found && o.ActiveInHierarchy() && o.name == TABLE_OBJECT && o.GetComponent<tb::MeshFilter>())
            found = &o;
    };
    std::vector<tb::Transform*> stack{&level.GetTransform()};
    while (!stack.empty() && !found) {
        tb::Transform* t = stack.back();
        stack.pop_back();
        visit(t->GetGameObject());
        // Pushed in reverse so that the first child is popped first, which makes the walk depth
        // first in sibling order.
        for (auto it = t->Children().rbegin(); it != t->Children().rend(); ++it) stack.push_back(*it);
    }
    if (!found)
        engine.ForEachObject([&](tb::GameObject& o) {
            visit(o);
            return found == nullptr;
        });
    return found;
}

// The collider a tap on the toy lands on: the first one below it that takes taps.
const tb::Collider* TapCollider(const Toy& toy) {
    // The collider and its MouseDownInput must sit on the same object; an input on a parent does
    // not count.
    std::vector<tb::Collider*> colliders;
    toy.GetGameObject().GetComponentsInChildren(colliders);
    for (const tb::Collider* c : colliders)
        if (c->GetGameObject().GetComponent<Template::MouseDownInput>()) return c;
    return nullptr;
}

// Who a collider belongs to, as a designer would name it.
std::string OwnerName(const tb::Collider& c) {
    if (const Toy* owner = c.GetGameObject().GetComponentInParent<Toy>(true))
        return owner->GetGameObject().name + "'s " + c.GetGameObject().name;
    return c.GetGameObject().name;
}

// A box as the camera sees it, in viewport units where 0 to 1 spans the view. After a corner
// behind the camera the ranges are incomplete, so they are used for ray casting only when inside
// is true.
struct ViewBox {
    bool inside = true;  // every corner in front of the camera and inside the view
    float minX = 1, maxX = 0, minY = 1, maxY = 0;
    std::string outside;  // which way it leaves the view
};

ViewBox Project(const tb::Camera& camera, const tb::Bounds& b) {
    ViewBox v;
    v.minX = v.minY = std::numeric_limits<float>::max();
    v.maxX = v.maxY = std::numeric_limits<float>::lowest();
    const tb::Vec3 lo = b.Min(), hi = b.Max();
    for (int i = 0; i < 8; ++i) {
        const tb::Vec3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        const tb::Vec3 p = camera.WorldToViewportPoint(corner);
        // Such a corner has no usable place on the screen, so it is kept out of the ranges and
        // already decides the verdict.
        if (p.z <= camera.nearClipPlane) {
            v.inside = false;
            v.outside = "behind the camera";
            continue;
        }
        v.minX = std::min(v.minX, p.x);
        v.maxX = std::max(v.maxX, p.x);
        v.minY = std::min(v.minY, p.y);
        v.maxY = std::max(v.maxY, p.y);
    }
    // Returns early so that "behind the camera" is not replaced by an edge worked out from partial
    // ranges.
    if (!v.inside) return v;
    if (v.minX < 0 || v.maxX > 1 || v.minY < 0 || v.maxY > 1) {
        v.inside = false;
        // Only the first edge that fails is named, in the order left, right, bottom, top: a box
        // from -0.1 to 1.2 across reads as past the left edge.
        v.outside = v.minX < 0   ? "past the left edge"
                    : v.maxX > 1 ? "past the right edge"
                    : v.minY < 0 ? "below the bottom edge"
                                 : "above the top edge";
    }
    return v;
}

// Whether a tap through some point of the toy's outline on the screen lands on its own tap area;
// `cover` names what the rays met instead, most often first.
bool TapReachable(tb::Engine& engine, const tb::Camera& camera, const ViewBox& view, const tb::Collider& tap,
                  std::string& cover) {
    // The rays take their distance, layers and trigger rule from the tap service instead of values
    // of their own.
    const tb::Taps& taps = engine.Service<tb::Taps>();
    std::map<std::string, int> met;
    for (int i = 0; i < TAP_SAMPLES; ++i)
        for (int j = 0; j < TAP_SAMPLES; ++j) {
            // Samples sit in the middle of their cells, not on the outline's border: the first at
            // 0.5 / 9, about 0.06 of the side, the last at 8.5 / 9, about 0.94.
            const float u = (static_cast<float>(i) + 0.5f) / TAP_SAMPLES;
            const float w = (static_cast<float>(j) + 0.5f) / TAP_SAMPLES;
            const tb::Vec2 at{view.minX + (view.maxX - view.minX) * u,
                              view.minY + (view.maxY - view.minY) * w};
            const tb::Ray ray = camera.ViewportPointToRay(at);
            tb::RaycastHit hit;
            // The outline is a rectangle around the projected box, so rays near its corners may
            // meet nothing; they count neither for nor against the toy.
            if (!tb::Physics::Raycast(ray, taps.maxDistance, hit, taps.layerMask, taps.triggers)) continue;
            // One clear ray is enough, so a toy that is mostly covered still passes.
            if (hit.collider == &tap) return true;
            // Only what stands between the camera and the tap area covers it.
            for (const tb::RaycastHit& behind :
                 tb::Physics::RaycastAll(ray, taps.maxDistance, taps.layerMask, taps.triggers))
                if (behind.collider == &tap) {
                    // Counted once per ray, under the first thing hit; anything else in between is
                    // not named.
                    ++met[OwnerName(*hit.collider)];
                    break;
                }
        }
    int best = 0;
    for (const auto& [name, n] : met)
        if (n > best) {
            // Only a higher count takes the lead, so on a tie the name that sorts first wins. If
            // nothing was met, cover stays as the caller passed it.
            best = n;
            cover = name;
        }
    return false;
}

}  // namespace

// An empty result means no problem was found. A toy's problems carry its name and one toy can have
// several; a problem of the scene itself has an empty name.
std::vector<LayoutProblem> CheckLayout(tb::Engine& engine, const tb::GameObject& level, tb::Camera& camera) {
    std::vector<LayoutProblem> problems;
    const tb::GameObject* table = FindTable(engine, level);
    tb::Bounds top;
    if (!table || !MeshBounds(*table, top)) {
        problems.push_back({"", std::string("the scene has no ") + TABLE_OBJECT +
                                    " object with a mesh for the toys to stand on"});
        // Without a table top there is nothing to measure against, so this is the only problem
        // returned, before the camera is touched.
        return problems;
    }
    const Footprint tableArea = FootprintOf(top);
    const float tableTop = top.Max().y;

    // The camera judged at the reference screen's shape, then given back its own.
    const float aspectBefore = camera.aspectOverride;
    // Projection and tap rays both go through this camera, so the override must last until the
    // loop is done. The cast keeps the division from being a whole-number one.
    camera.aspectOverride = static_cast<float>(LAYOUT_SCREEN_WIDTH) / LAYOUT_SCREEN_HEIGHT;
    const std::string screen =
        std::to_string(LAYOUT_SCREEN_WIDTH) + "x" + std::to_string(LAYOUT_SCREEN_HEIGHT);

    struct Slot {
        std::string name;
        Footprint area;
    };
    std::vector<Slot> slots;
    std::vector<ToySlot*> slotComponents;
    level.GetComponentsInChildren(slotComponents);
    for (const ToySlot* s : slotComponents) {
        tb::Bounds b;
        // A slot without a mesh has no area to measure and is left out.
        if (MeshBounds(s->GetGameObject(), b)) slots.push_back({s->GetGameObject().name, FootprintOf(b)});
    }

    std::vector<Toy*> toys;
    level.GetComponentsInChildren(toys);
    struct Placed {
        const Toy* toy;
        const tb::Collider* tap;
        tb::Bounds bounds;
    };
    // Toys already checked. Each new toy is compared only with these, so a clashing pair is
    // reported once, under the later toy's name.
    std::vector<Placed> placed;
    for (const Toy* toy : toys) {
        const std::string name = toy->GetGameObject().name;
        auto problem = [&](const std::string& reason) { problems.push_back({name, reason}); };
        const tb::Collider* tap = TapCollider(*toy);
        if (!tap) {
            problem("has no tap area (a collider with MouseDownInput)");
            // With no tap area there is no box to test, so the remaining checks are skipped and
            // later toys are not compared with this one.
            continue;
        }
        const tb::Bounds b = tap->Bounds();
        const Footprint area = FootprintOf(b);
        // The toy's own origin counts as its feet, not the bottom of its tap area.
        const float feet = toy->GetTransform().Position().y;
        // With the table's top at 1, feet at 1.01 pass and feet at 1.05 are reported as floating
        // 0.05 above.
        if (std::fabs(feet - tableTop) > HEIGHT_TOLERANCE)
            problem(std::string(feet > tableTop ? "floats " + Num(feet - tableTop) + " above"
                                                : "sinks " + Num(tableTop - feet) + " into") +
                    " the table (its feet at y " + Num(feet) + ", the table's top at y " + Num(tableTop) +
                    ")");
        if (area.minX < tableArea.minX - EDGE_TOLERANCE || area.maxX > tableArea.maxX + EDGE_TOLERANCE ||
            area.minZ < tableArea.minZ - EDGE_TOLERANCE || area.maxZ > tableArea.maxZ + EDGE_TOLERANCE)
            problem("stands outside the table (x " + Num(area.minX) + " to " + Num(area.maxX) + ", z " +
                    Num(area.minZ) + " to " + Num(area.maxZ) + "; the table spans x " + Num(tableArea.minX) +
                    " to " + Num(tableArea.maxX) + ", z " + Num(tableArea.minZ) + " to " +
                    Num(tableArea.maxZ) + ")");
        for (const Placed& other : placed) {
            const float overlap = area.Overlap(FootprintOf(other.bounds));
            // Areas that overlap from above may still lie one over the other, so the height ranges
            // must share something too; unlike the footprints, they get no tolerance.
            const bool sameHeight =
                std::min(b.Max().y, other.bounds.Max().y) - std::max(b.Min().y, other.bounds.Min().y) > 0;
            if (overlap > OVERLAP_TOLERANCE && sameHeight)
                problem("stands inside " + other.toy->GetGameObject().name + " (their tap areas overlap by " +
                        Num(overlap) + ")");
        }
        // Slots are compared by footprint alone, so a toy high above a slot is reported as well.
        for (const Slot& slot : slots)
            if (const float overlap = area.Overlap(slot.area); overlap > OVERLAP_TOLERANCE)
                problem("stands on the slot " + slot.name + " (overlapping it by " + Num(overlap) + ")");
        const ViewBox view = Project(camera, b);
        if (!view.inside) {
            problem("lies outside the play view at " + screen + " (" + view.outside + ")");
        } else {
            std::string cover;
            // Asked only for a toy in view, because the rays are spread over its screen ranges. An
            // empty cover means no ray found anything in front of the tap area.
            if (!TapReachable(engine, camera, view, *tap, cover))
                problem("no tap can reach it: " +
                        (cover.empty() ? std::string("nothing takes a tap there") : cover) +
                        " covers its whole tap area from the camera");
        }
        // Added last, so a toy is not compared with itself, and added even if it had problems.
        placed.push_back({toy, tap, b});
    }
    // Nothing returns between setting the override and this line; an early return added to the
    // loop would have to restore it too.
    camera.aspectOverride = aspectBefore;
    return problems;
}

}  // namespace Toybelt
