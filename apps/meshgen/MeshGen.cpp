// meshgen: writes the game's shipped meshes (content/Meshes/*.glb) from rounded primitives.
// usage: meshgen <output dir>
// Every shape is a rounded box: a box of half extents `half` whose edges and corners are rounded
// with `radius` (radius = the smallest half extent gives a capsule or a sphere). Sizes are in world
// units in the engine's frame (Y up, the toy's front towards -Z); positions are the object's local
// space, so each mesh sits where its object is placed in the content.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/assets/MeshData.h"

namespace {

using tb::MeshData;
using tb::Vec3;
using tb::Vec4;

struct Shape {
    Vec3 center{0, 0, 0};
    Vec3 half{0.5f, 0.5f, 0.5f};
    float radius = 0.1f;
    Vec4 color{1, 1, 1, 1};
    Vec3 euler{0, 0, 0};  // degrees, applied about the centre
    int segments = 4;     // per face side: 16 around a rounded edge, smooth at the size toys are seen
    int topSegments = 0;  // the upper (+Y) face's, when not 0 (a flat slab: radius 0, so no seams)
};

// Appends one rounded box: a subdivided cube whose points are pulled onto the rounded surface.
void AddRoundedBox(MeshData& mesh, const Shape& s) {
    const float r = std::min({s.radius, s.half.x, s.half.y, s.half.z});
    const Vec3 inner = s.half - Vec3(r);
    const tb::Quat rot = tb::Quat(glm::radians(s.euler));
    // Six faces: normal axis, and the two axes that span the face.
    const Vec3 axes[6][3] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& face : axes) {
        const int n = face[0].y > 0.5f && s.topSegments > 0 ? s.topSegments : s.segments;
        const auto base = static_cast<uint32_t>(mesh.positions.size());
        for (int j = 0; j <= n; ++j) {
            for (int i = 0; i <= n; ++i) {
                // Points spread by a tangent so the rounded corners get their share.
                const float u = std::tan((static_cast<float>(i) / static_cast<float>(n) * 2 - 1) * 0.785398f);
                const float v = std::tan((static_cast<float>(j) / static_cast<float>(n) * 2 - 1) * 0.785398f);
                const Vec3 cube = face[0] + face[1] * u + face[2] * v;  // on the unit cube
                const Vec3 p = cube * s.half;
                const Vec3 q = glm::clamp(p, -inner, inner);
                Vec3 normal = p - q;
                const float len = glm::length(normal);
                normal = len > 1e-6f ? normal / len : face[0];
                const Vec3 surface = q + normal * r;
                mesh.positions.push_back(s.center + rot * surface);
                mesh.normals.push_back(rot * normal);
                mesh.colors.push_back(s.color);
            }
        }
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < n; ++i) {
                const uint32_t a = base + static_cast<uint32_t>(j * (n + 1) + i);
                const uint32_t b = a + 1, c = a + static_cast<uint32_t>(n + 1), d = c + 1;
                // Counter-clockwise seen from outside in a left-handed frame.
                mesh.indices.insert(mesh.indices.end(), {a, c, b, b, c, d});
            }
        }
    }
}

void AddSphere(MeshData& m, Vec3 c, float r, Vec4 color = {1, 1, 1, 1}) {
    AddRoundedBox(m,
                  {.center = c, .half = Vec3(r), .radius = r, .color = color, .segments = r < 0.08f ? 2 : 3});
}

// Appends a flat shape lying in the XZ plane at height y, facing up: a fan from the centre over an
// outline given counter-clockwise seen from above (angles rising from +X towards +Z). The outline
// must be seen whole from the centre (a star or a cross is).
void AddFlatShape(MeshData& m, float y, const std::vector<tb::Vec2>& outline, Vec4 color = {1, 1, 1, 1}) {
    const auto centre = static_cast<uint32_t>(m.positions.size());
    m.positions.push_back({0, y, 0});
    for (const tb::Vec2& p : outline) m.positions.push_back({p.x, y, p.y});
    for (size_t i = 0; i <= outline.size(); ++i) {
        m.normals.push_back({0, 1, 0});
        m.colors.push_back(color);
    }
    const auto n = static_cast<uint32_t>(outline.size());
    for (uint32_t i = 0; i < n; ++i)
        m.indices.insert(m.indices.end(), {centre, centre + 1 + (i + 1) % n, centre + 1 + i});
}

// Appends a flat ring lying in the XZ plane at height y, facing up: `segments` quads between the
// radii `inner` and `outer`.
void AddFlatRing(MeshData& m, float y, float inner, float outer, int segments, Vec4 color = {1, 1, 1, 1}) {
    const auto base = static_cast<uint32_t>(m.positions.size());
    for (int i = 0; i < segments; ++i) {
        const float a = static_cast<float>(i) * 6.2831853f / static_cast<float>(segments);
        for (const float r : {inner, outer}) {
            m.positions.push_back({r * std::cos(a), y, r * std::sin(a)});
            m.normals.push_back({0, 1, 0});
            m.colors.push_back(color);
        }
    }
    const auto n = static_cast<uint32_t>(segments);
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t in = base + 2 * i, out = in + 1, nextIn = base + 2 * ((i + 1) % n),
                       nextOut = nextIn + 1;
        m.indices.insert(m.indices.end(), {in, nextIn, out, out, nextIn, nextOut});
    }
}

// A regular outline of `points` corners, radius r, the first at `startDeg`; with `inner` > 0 a star
// whose notches lie at that radius.
std::vector<tb::Vec2> Polygon(int points, float r, float startDeg, float inner = 0) {
    std::vector<tb::Vec2> out;
    const int steps = inner > 0 ? points * 2 : points;
    for (int i = 0; i < steps; ++i) {
        const float a =
            glm::radians(startDeg) + static_cast<float>(i) * 6.2831853f / static_cast<float>(steps);
        const float radius = inner > 0 && i % 2 == 1 ? inner : r;
        out.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return out;
}

constexpr Vec4 WHITE{1, 1, 1, 1};
constexpr Vec4 EYE{0.12f, 0.12f, 0.14f, 1};
constexpr Vec4 CHEEK{1.0f, 0.78f, 0.78f, 1};
constexpr Vec4 SHADE{0.82f, 0.82f, 0.85f, 1};

// The toy's pieces, each about its own attach point (see Templates/Toys/Toy.json).
void Body(MeshData& m, Vec3 o) {
    AddRoundedBox(m, {.center = o, .half = {0.34f, 0.40f, 0.28f}, .radius = 0.22f});
    AddRoundedBox(m, {.center = o + Vec3(0, -0.05f, -0.27f),
                      .half = {0.16f, 0.12f, 0.03f},
                      .radius = 0.03f,
                      .color = SHADE,
                      .segments = 2});  // a belly patch
}
void Head(MeshData& m, Vec3 o) {
    AddRoundedBox(m, {.center = o, .half = {0.34f, 0.31f, 0.30f}, .radius = 0.28f});
    AddSphere(m, o + Vec3(-0.12f, 0.04f, -0.27f), 0.055f, EYE);
    AddSphere(m, o + Vec3(0.12f, 0.04f, -0.27f), 0.055f, EYE);
    AddSphere(m, o + Vec3(-0.2f, -0.08f, -0.24f), 0.045f, CHEEK);
    AddSphere(m, o + Vec3(0.2f, -0.08f, -0.24f), 0.045f, CHEEK);
    AddSphere(m, o + Vec3(-0.24f, 0.3f, 0), 0.1f);  // ears
    AddSphere(m, o + Vec3(0.24f, 0.3f, 0), 0.1f);
}
void Arm(MeshData& m, Vec3 o, float side) {
    AddRoundedBox(m, {.center = o + Vec3(side * 0.04f, -0.13f, 0),
                      .half = {0.11f, 0.25f, 0.11f},
                      .radius = 0.11f,
                      .euler = {0, 0, side * 12},
                      .segments = 3});
}
void Leg(MeshData& m, Vec3 o) {
    AddRoundedBox(
        m, {.center = o + Vec3(0, -0.12f, 0), .half = {0.13f, 0.22f, 0.14f}, .radius = 0.12f, .segments = 3});
}

// The part icons of a part box's lid are drawn in the lid's screen frame: the belt turns each box
// a quarter round (its local +X runs up the screen, its -Z to the right), so a point (right, up)
// of the picture is local (up, -right). Each piece is convex and fanned from its own centre.
void AddLidPiece(MeshData& m, float y, const std::vector<tb::Vec2>& outline) {
    tb::Vec2 centre{0, 0};
    for (const tb::Vec2& p : outline) centre += p / static_cast<float>(outline.size());
    const auto first = static_cast<uint32_t>(m.positions.size());
    m.positions.push_back({centre.y, y, -centre.x});
    for (const tb::Vec2& p : outline) m.positions.push_back({p.y, y, -p.x});
    for (size_t i = 0; i <= outline.size(); ++i) {
        m.normals.push_back({0, 1, 0});
        m.colors.push_back(WHITE);
    }
    // Counter-clockwise on the screen is counter-clockwise seen from above in the lid's frame too.
    const auto n = static_cast<uint32_t>(outline.size());
    for (uint32_t i = 0; i < n; ++i)
        m.indices.insert(m.indices.end(), {first, first + 1 + (i + 1) % n, first + 1 + i});
}
void AddLidDisc(MeshData& m, float y, tb::Vec2 at, float r) {
    std::vector<tb::Vec2> disc = Polygon(16, r, 0);
    for (tb::Vec2& p : disc) p += at;
    AddLidPiece(m, y, disc);
}
// A rectangle from `lo` to `hi` (right, up).
void AddLidRect(MeshData& m, float y, tb::Vec2 lo, tb::Vec2 hi) {
    AddLidPiece(m, y, {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}});
}
// A bar of half-width w from a to b.
void AddLidBar(MeshData& m, float y, tb::Vec2 a, tb::Vec2 b, float w) {
    const tb::Vec2 d = glm::normalize(b - a), n{-d.y * w, d.x * w};
    AddLidPiece(m, y, {a - n, b - n, b + n, a + n});
}
// A head with its two ears.
void LidHead(MeshData& m) {
    AddLidDisc(m, 0, {0, -0.02f}, 0.12f);
    for (const float side : {-1.0f, 1.0f}) AddLidDisc(m, 0.002f, {side * 0.095f, 0.085f}, 0.055f);
}
// An arm hanging out to `side` (-1 the toy's left, on the left of the screen) from its shoulder,
// the round hand at its lower end.
void LidArm(MeshData& m, float side) {
    const tb::Vec2 shoulder{-side * 0.06f, 0.13f}, hand{side * 0.075f, -0.1f};
    AddLidBar(m, 0, shoulder, hand, 0.045f);
    AddLidDisc(m, 0.002f, shoulder, 0.045f);
    AddLidDisc(m, 0.002f, hand, 0.07f);
}
// A leg standing upright, the foot turned out to `side`.
void LidLeg(MeshData& m, float side) {
    AddLidRect(m, 0, {-0.065f, -0.07f}, {0.065f, 0.16f});
    AddLidRect(m, 0.002f, {side < 0 ? -0.17f : -0.065f, -0.16f}, {side < 0 ? 0.065f : 0.17f, -0.06f});
}

struct Entry {
    const char* name;
    std::function<void(MeshData&)> build;
};

const std::vector<Entry>& Entries() {
    static const std::vector<Entry> entries = {
        {"toy_body",
         [](MeshData& m) {
             Body(m, {0, 0, 0});
         }},
        {"toy_head",
         [](MeshData& m) {
             Head(m, {0, 0, 0});
         }},
        {"toy_arm_left",
         [](MeshData& m) {
             Arm(m, {0, 0, 0}, -1);
         }},
        {"toy_arm_right",
         [](MeshData& m) {
             Arm(m, {0, 0, 0}, 1);
         }},
        {"toy_leg_left",
         [](MeshData& m) {
             Leg(m, {0, 0, 0});
         }},
        {"toy_leg_right",
         [](MeshData& m) {
             Leg(m, {0, 0, 0});
         }},
        // The whole toy in one piece, about a point 0.8 above its feet.
        {"toy_full",
         [](MeshData& m) {
             const Vec3 feet(0, -0.8f, 0);
             Body(m, feet + Vec3(0, 0.7f, 0));
             Head(m, feet + Vec3(0, 1.45f, 0));
             Arm(m, feet + Vec3(-0.45f, 0.95f, 0), -1);
             Arm(m, feet + Vec3(0.45f, 0.95f, 0), 1);
             Leg(m, feet + Vec3(-0.18f, 0.35f, 0));
             Leg(m, feet + Vec3(0.18f, 0.35f, 0));
         }},
        // Cotton puffs show where a part is missing.
        {"cotton_head",
         [](MeshData& m) {
             AddRoundedBox(m, {.center = {0, -0.3f, 0}, .half = {0.2f, 0.08f, 0.17f}, .radius = 0.08f});
             AddSphere(m, {-0.08f, -0.24f, 0.02f}, 0.07f);
             AddSphere(m, {0.09f, -0.25f, -0.03f}, 0.06f);
         }},
        {"cotton_arm",
         [](MeshData& m) {
             AddSphere(m, {0, 0, 0}, 0.12f);
         }},
        // A missing leg's puff sits on the tray in front of the toy, where the body does not hide it.
        {"cotton_leg",
         [](MeshData& m) {
             AddSphere(m, {0, 0, 0}, 0.13f);
             AddSphere(m, {-0.09f, 0.05f, -0.04f}, 0.07f);
             AddSphere(m, {0.08f, 0.06f, 0.02f}, 0.065f);
         }},
        // On a part box's lid: a flat white limb with its round joint, saying "a part inside".
        {"lid_icon",
         [](MeshData& m) {
             AddRoundedBox(m, {.center = {0.03f, 0, -0.04f},
                               .half = {0.07f, 0.02f, 0.17f},
                               .radius = 0.02f,
                               .euler = {0, 35, 0},
                               .segments = 2});
             AddRoundedBox(m, {.center = {-0.09f, 0, 0.14f},
                               .half = {0.09f, 0.025f, 0.09f},
                               .radius = 0.025f,
                               .segments = 2});
         }},
        // The part a box will give, on its lid (PartBoxIcons): flat white shapes about 0.3 across,
        // as the play view sees a box on the belt, the toy's left on the left. A head with
        // its ears; an arm, a bar hanging out to its side with the hand at its lower end; a leg, a
        // bar with the foot turned out to its side. Left and right are mirror images.
        {"lid_head", [](MeshData& m) { LidHead(m); }},
        {"lid_arm_left", [](MeshData& m) { LidArm(m, -1); }},
        {"lid_arm_right", [](MeshData& m) { LidArm(m, 1); }},
        {"lid_leg_left", [](MeshData& m) { LidLeg(m, -1); }},
        {"lid_leg_right", [](MeshData& m) { LidLeg(m, 1); }},
        // The colour symbols (GameSettings/ColorSettings): flat white shapes, 0.13 across at most,
        // one per colour, each unlike the others in outline so that none is told by colour alone.
        // A ring, not a disc: at the size of a lid a disc is hardly told from the square.
        {"symbol_ring", [](MeshData& m) { AddFlatRing(m, 0, 0.065f, 0.145f, 14); }},
        {"symbol_square", [](MeshData& m) { AddFlatShape(m, 0, Polygon(4, 0.14f, 45)); }},
        // Pointing away from the camera (+Z), so that it reads as a triangle, not an arrowhead.
        {"symbol_triangle", [](MeshData& m) { AddFlatShape(m, 0, Polygon(3, 0.15f, 90)); }},
        {"symbol_star", [](MeshData& m) { AddFlatShape(m, 0, Polygon(5, 0.15f, 90, 0.065f)); }},
        // Taller than wide, so it is not the square turned.
        {"symbol_diamond",
         [](MeshData& m) {
             AddFlatShape(m, 0, {{0.085f, 0}, {0, 0.15f}, {-0.085f, 0}, {0, -0.15f}});
         }},
        {"symbol_cross",
         [](MeshData& m) {
             constexpr float A = 0.045f, B = 0.14f;
             AddFlatShape(m, 0,
                          {{B, -A},
                           {B, A},
                           {A, A},
                           {A, B},
                           {-A, B},
                           {-A, A},
                           {-B, A},
                           {-B, -A},
                           {-A, -A},
                           {-A, -B},
                           {A, -B},
                           {A, -A}});
         }},
        // The cross over a toy whose tap was refused: two red bars in the XY plane, edged in white
        // (a white cross just behind them) so that it reads over a red toy too.
        {"refuse_cross",
         [](MeshData& m) {
             constexpr Vec4 RED{0.92f, 0.16f, 0.2f, 1};
             for (const float turn : {45.0f, -45.0f})
                 AddRoundedBox(m, {.center = {0, 0, 0.04f},
                                   .half = {0.41f, 0.14f, 0.03f},
                                   .radius = 0.03f,
                                   .color = WHITE,
                                   .euler = {0, 0, turn},
                                   .segments = 2});
             for (const float turn : {45.0f, -45.0f})
                 AddRoundedBox(m, {.center = {0, 0, 0},
                                   .half = {0.34f, 0.08f, 0.05f},
                                   .radius = 0.05f,
                                   .color = RED,
                                   .euler = {0, 0, turn},
                                   .segments = 2});
         }},
        {"toy_tray",
         [](MeshData& m) {
             AddRoundedBox(m, {.center = {0, -0.04f, 0},
                               .half = {0.62f, 0.05f, 0.55f},
                               .radius = 0.05f,
                               .color = {0.85f, 0.85f, 0.85f, 1},
                               .segments = 2});  // thin: its rounded rim is a few pixels high
             AddRoundedBox(
                 m, {.center = {0, 0.0f, 0}, .half = {0.5f, 0.02f, 0.43f}, .radius = 0.02f, .segments = 2});
         }},
        {"part_box",
         [](MeshData& m) {
             AddRoundedBox(m, {.center = {0, 0.3f, 0},
                               .half = {0.4f, 0.3f, 0.4f},
                               .radius = 0.09f,
                               .color = {0.88f, 0.88f, 0.88f, 1}});
             AddRoundedBox(m, {.center = {0, 0.61f, 0},
                               .half = {0.3f, 0.02f, 0.3f},
                               .radius = 0.02f,
                               .segments = 2});  // a lighter lid
         }},
        {"slot_base",
         [](MeshData& m) {
             AddRoundedBox(m, {.center = {0, -0.04f, 0}, .half = {0.85f, 0.09f, 0.85f}, .radius = 0.09f});
             AddRoundedBox(m, {.center = {0, 0.05f, 0},
                               .half = {0.6f, 0.01f, 0.6f},
                               .radius = 0.01f,
                               .color = {0.85f, 0.9f, 1.0f, 1},
                               .segments = 2});
         }},
        // The slot's arm: a rounded head on a short neck; the claw hangs below it.
        {"arm_base",
         [](MeshData& m) {
             const Vec4 steel{0.78f, 0.8f, 0.86f, 1};
             AddRoundedBox(
                 m,
                 {.center = {0, 0.32f, 0.1f}, .half = {0.07f, 0.2f, 0.07f}, .radius = 0.06f, .color = steel});
             AddRoundedBox(m, {.center = {0, 0.1f, 0.0f},
                               .half = {0.2f, 0.12f, 0.28f},
                               .radius = 0.11f,
                               .color = {1.0f, 0.78f, 0.25f, 1}});
         }},
        {"arm_claw",
         [](MeshData& m) {
             const Vec4 dark{0.35f, 0.38f, 0.45f, 1};
             AddRoundedBox(m, {.center = {0, -0.05f, 0},
                               .half = {0.22f, 0.08f, 0.14f},
                               .radius = 0.06f,
                               .color = {1.0f, 0.78f, 0.25f, 1}});
             AddRoundedBox(m, {.center = {-0.17f, -0.22f, 0},
                               .half = {0.04f, 0.14f, 0.07f},
                               .radius = 0.035f,
                               .color = dark,
                               .euler = {0, 0, -10},
                               .segments = 2});
             AddRoundedBox(m, {.center = {0.17f, -0.22f, 0},
                               .half = {0.04f, 0.14f, 0.07f},
                               .radius = 0.035f,
                               .color = dark,
                               .euler = {0, 0, 10},
                               .segments = 2});
         }},
        // The package: a coloured band at the foot, four card walls hinged at their lower edges and
        // a lid hinged at the back's upper edge (the cards fold about their object's origin).
        {"package_band",
         [](MeshData& m) {
             AddRoundedBox(m, {.center = {0, 0.12f, 0}, .half = {0.72f, 0.13f, 0.62f}, .radius = 0.05f});
         }},
        {"package_side",
         [](MeshData& m) {
             AddRoundedBox(
                 m,
                 {.center = {0, 0.95f, 0}, .half = {0.035f, 0.95f, 0.55f}, .radius = 0.03f, .segments = 2});
         }},
        {"package_face",
         [](MeshData& m) {
             AddRoundedBox(
                 m,
                 {.center = {0, 0.95f, 0}, .half = {0.65f, 0.95f, 0.035f}, .radius = 0.03f, .segments = 2});
         }},
        {"package_lid",
         [](MeshData& m) {
             AddRoundedBox(m, {.center = {0, 0.03f, -0.55f},
                               .half = {0.68f, 0.035f, 0.57f},
                               .radius = 0.03f,
                               .segments = 2});
             AddRoundedBox(m, {.center = {0, 0.075f, -0.55f},
                               .half = {0.2f, 0.01f, 0.57f},
                               .radius = 0.01f,
                               .color = {0.8f, 0.72f, 0.55f, 1},
                               .segments = 2});  // tape
         }},
        // The stage: a wide floor, and a rounded table top at y = 0 that the level stands on.
        {"floor",
         [](MeshData& m) {
             // Its top in a grid fine enough for the fog, worked out per vertex, to follow the distance;
             // its sides and bottom, never seen up close, in one piece each.
             AddRoundedBox(m, {.center = {0, -0.6f, 0},
                               .half = {60, 0.5f, 60},
                               .radius = 0,
                               .segments = 1,
                               .topSegments = 16});
         }},
        {"table",
         [](MeshData& m) {
             AddRoundedBox(
                 m, {.center = {0, -0.25f, 0}, .half = {0.5f, 0.25f, 0.5f}, .radius = 0.04f, .segments = 6});
         }},
    };
    return entries;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: meshgen <output dir>\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    for (const Entry& e : Entries()) {
        MeshData mesh;
        e.build(mesh);
        mesh.ComputeBounds();
        std::string error;
        const auto file = dir / (std::string(e.name) + ".glb");
        if (!tb::SaveMeshFile(file, mesh, error)) {
            std::fprintf(stderr, "%s: %s\n", file.string().c_str(), error.c_str());
            return 1;
        }
        std::printf("%s: %zu triangles\n", file.string().c_str(), mesh.indices.size() / 3);
    }
    return 0;
}
