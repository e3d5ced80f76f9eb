#include "platform/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/assets/Font.h"
#include "platform/camera/Camera.h"
#include "platform/camera/Screen.h"
#include "platform/core/SmallSort.h"
#include "platform/render/Drawables.h"
#include "platform/render/Render.h"
#include "platform/scene/EngineApi.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace tb {

size_t DrawList::InstanceCount() const {
    size_t n = 0;
    for (const MeshBatch& b : batches) n += b.instances.size();
    return n;
}

namespace {

// A scene label's fontSize is pixels on a screen whose longer side is this long, so a phone turned
// on its side shows its labels at the same size.
constexpr float REFERENCE_SCREEN_SIDE = 1920;
constexpr float RIBBON_LIFT = 0.012f;  // a ribbon floats this far above its points
// A straight stretch of a ribbon is drawn as pieces up to this long (metres) and this many points
// left out; a point this close to the straight line between its neighbours counts as on it.
constexpr float RIBBON_STRETCH = 2.0f;
constexpr size_t RIBBON_STRETCH_POINTS = 64;
constexpr float RIBBON_STRAIGHT = 1e-4f;

Vec4 ToVec4(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

std::string PathOf(const GameObject& o) {
    std::string path = o.name;
    for (const Transform* t = o.GetTransform().Parent(); t; t = t->Parent())
        path.insert(0, t->GetGameObject().name + "/");
    return path;
}

void SetCamera(const Camera& cam, int width, int height, DrawList& out) {
    out.hasCamera = true;
    out.view = cam.WorldToCameraMatrix();
    out.cameraPosition = cam.GetTransform().Position();
    float aspect = cam.aspectOverride > 0
                       ? cam.aspectOverride
                       : static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    if (!std::isfinite(aspect) || aspect <= 0) aspect = 1;
    float nearPlane = std::isfinite(cam.nearClipPlane) && cam.nearClipPlane > 0 ? cam.nearClipPlane : 0.01f;
    float farPlane =
        std::isfinite(cam.farClipPlane) && cam.farClipPlane > nearPlane ? cam.farClipPlane : nearPlane + 1000;
    if (cam.orthographic) {
        const float hh = std::isfinite(cam.orthographicSize) && cam.orthographicSize > 1e-5f
                             ? cam.orthographicSize
                             : 1e-5f;
        out.projection = glm::orthoLH_NO(-hh * aspect, hh * aspect, -hh, hh, nearPlane, farPlane);
    } else {
        float fov = cam.fieldOfView;
        fov = std::isfinite(fov) ? std::clamp(fov, 0.01f, 179.99f) : 60.0f;
        out.projection = glm::perspectiveLH_NO(glm::radians(fov), aspect, nearPlane, farPlane);
    }
}

// The view frustum as six planes (inside where dot(n, p) + d >= 0), from the camera's
// view-projection; a box is outside when it lies wholly outside one of them.
struct Frustum {
    Vec4 planes[6];
    bool on = false;  // without a camera nothing is culled

    void Set(const Mat4& viewProj) {
        const Mat4 m = glm::transpose(viewProj);  // rows of viewProj as columns
        planes[0] = m[3] + m[0];
        planes[1] = m[3] - m[0];
        planes[2] = m[3] + m[1];
        planes[3] = m[3] - m[1];
        planes[4] = m[3] + m[2];
        planes[5] = m[3] - m[2];
        on = true;
        for (const Vec4& p : planes)
            if (!std::isfinite(p.x + p.y + p.z + p.w)) on = false;  // a broken camera culls nothing
    }
    bool Sees(Vec3 lo, Vec3 hi) const {
        if (!on) return true;
        if (!std::isfinite(lo.x + lo.y + lo.z + hi.x + hi.y + hi.z)) return true;
        for (const Vec4& p : planes) {
            const Vec3 far(p.x >= 0 ? hi.x : lo.x, p.y >= 0 ? hi.y : lo.y, p.z >= 0 ? hi.z : lo.z);
            if (p.x * far.x + p.y * far.y + p.z * far.z + p.w < 0) return false;
        }
        return true;
    }
};

// How far along the light a caster's shadow is looked for: further than any shadow the game's
// scenes throw onto their ground.
constexpr float SHADOW_REACH = 20.0f;

// The placeholder block drawn for a missing mesh.
constexpr Vec3 PLACEHOLDER_MIN{-0.25f, 0, -0.25f}, PLACEHOLDER_MAX{0.25f, 0.5f, 0.25f};

// Room the gathering keeps from call to call on its thread, so that gathering a frame allocates
// nothing once these lists have grown. Each is emptied where it is used.
struct GatherRoom {
    std::vector<Vec3> linePoints, lineSides;  // a line's points in the world and their sideways
    std::vector<float> lineStarts;            // where each line of a label starts
    std::vector<const Canvas*> canvases;
    std::vector<const tb::Text*> sceneLabels;
    std::vector<WorldQuad> billboards;
    std::vector<BillboardQuad> sceneQuads, uiQuads;
    std::vector<std::vector<RibbonVertex>> spareVertices;  // of the last frame's ribbons
};

GatherRoom& Room() {
    thread_local GatherRoom room;
    return room;
}

struct Collector {
    DrawList& out;
    const Camera* camera;
    Frustum frustum;
    bool shadows = false;  // casters outside the view are kept for the shadow map
    std::vector<WorldQuad>& billboards;
    std::vector<BillboardQuad>& scratch;

    MeshBatch& Batch(const std::string& name, const GameObject& user) {
        for (MeshBatch& b : out.batches)
            if (b.meshName == name) return b;
        MeshBatch& b = out.batches.emplace_back();
        b.meshName = name;
        b.user = PathOf(user);
        b.mesh = MeshLibrary::Find(name, b.user);
        return b;
    }

    void Mesh(GameObject& o, MeshRenderer& r) {
        const MeshFilter* filter = o.GetComponent<MeshFilter>();
        if (!filter && o.GetTransform().Parent())
            filter = o.GetTransform().Parent()->GetGameObject().GetComponent<MeshFilter>();
        if (!filter) return;  // nothing to draw: a renderer without a mesh holder
        MeshBatch& b = Batch(filter->mesh, o);
        const Mat4 model = o.GetTransform().LocalToWorldMatrix();
        // The mesh's box in the world: its centre moved, its half extent through |rotation x scale|.
        const Vec3 bmin = b.mesh ? b.mesh->boundsMin : PLACEHOLDER_MIN;
        const Vec3 bmax = b.mesh ? b.mesh->boundsMax : PLACEHOLDER_MAX;
        const Vec3 centre = Vec3(model * Vec4((bmin + bmax) * 0.5f, 1));
        const Vec3 half = (bmax - bmin) * 0.5f;
        const Vec3 reach = glm::abs(Vec3(model[0])) * half.x + glm::abs(Vec3(model[1])) * half.y +
                           glm::abs(Vec3(model[2])) * half.z;
        const Vec3 lo = centre - reach, hi = centre + reach;
        if (frustum.Sees(lo, hi)) {
            b.instances.push_back({model, ToVec4(r.GetMaterial().color)});
            b.castsShadow.push_back(r.castShadows);
            return;
        }
        if (!shadows || !r.castShadows) return;
        // Out of the view: its shadow, thrown along the light, may still fall into it.
        const Vec3 thrown = out.lightDirection * SHADOW_REACH;
        if (frustum.Sees(glm::min(lo, lo + thrown), glm::max(hi, hi + thrown))) b.shadowOnly.push_back(model);
    }

    void Line(GameObject& o, LineRenderer& line) {
        const size_t n = line.positions.size();
        if (n < 2) return;
        const Mat4 m = line.useWorldSpace ? Mat4(1) : o.GetTransform().LocalToWorldMatrix();
        GatherRoom& room = Room();
        std::vector<Vec3>& p = room.linePoints;
        p.resize(n);
        Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
        for (size_t i = 0; i < n; ++i) {
            p[i] = Vec3(m * Vec4(line.positions[i], 1));
            lo = glm::min(lo, p[i]);
            hi = glm::max(hi, p[i]);
        }
        const float half = std::max(line.width, 0.0f) * 0.5f;
        const Vec3 margin(half + RIBBON_LIFT);
        if (!frustum.Sees(lo - margin, hi + margin)) return;
        Ribbon& ribbon = out.ribbons.emplace_back();
        if (!room.spareVertices.empty()) {
            ribbon.vertices = std::move(room.spareVertices.back());
            room.spareVertices.pop_back();
            ribbon.vertices.clear();
        }
        ribbon.color = ToVec4(line.GetMaterial().color);
        std::vector<Vec3>& side = room.lineSides;
        side.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const Vec3 tangent = p[std::min(i + 1, n - 1)] - p[i > 0 ? i - 1 : 0];
            side[i] = glm::cross(VEC3_UP, tangent);
            const float len = glm::length(side[i]);
            side[i] = len > 1e-6f ? side[i] / len : VEC3_RIGHT;
        }
        const auto add = [&](size_t i) {
            const Vec3 lift(0, RIBBON_LIFT, 0);
            ribbon.vertices.push_back({p[i] + side[i] * half + lift, VEC3_UP});
            ribbon.vertices.push_back({p[i] - side[i] * half + lift, VEC3_UP});
        };
        // Points on a straight stretch between their neighbours are left out: a long straight line
        // of many points would be many sliver triangles, each of which a software rasteriser shades
        // in blocks of pixels of its own.
        add(0);
        for (size_t from = 0, i = 1; i + 1 < n; ++i)
            if (!Straight(p, side, from, i + 1)) {
                add(i);
                from = i;
            }
        add(n - 1);
    }

    // Whether the points between `from` and `to` can be left out of a ribbon: each lies on the
    // segment between them, further along than the one before, turned the same way; and the stretch
    // is at most RIBBON_STRETCH long and leaves out at most RIBBON_STRETCH_POINTS points (the light is
    // worked out at the vertices, and the test stays short).
    static bool Straight(const std::vector<Vec3>& p, const std::vector<Vec3>& side, size_t from, size_t to) {
        const Vec3 d = p[to] - p[from];
        const float length = glm::length(d);
        if (length > RIBBON_STRETCH || length < 1e-6f || to - from > RIBBON_STRETCH_POINTS + 1) return false;
        const Vec3 along = d / length;
        float last = 0;
        for (size_t k = from + 1; k <= to; ++k) {
            if (glm::dot(side[k], side[from]) < 1 - 1e-6f) return false;
            if (k == to) break;
            const Vec3 q = p[k] - p[from];
            const float t = glm::dot(q, along);
            if (t <= last || t >= length || glm::length(q - along * t) > RIBBON_STRAIGHT) return false;
            last = t;
        }
        return true;
    }

    bool SeesQuad(const Vec3 (&corners)[4]) const {
        const Vec3 lo = glm::min(glm::min(corners[0], corners[1]), glm::min(corners[2], corners[3]));
        const Vec3 hi = glm::max(glm::max(corners[0], corners[1]), glm::max(corners[2], corners[3]));
        return frustum.Sees(lo, hi);
    }

    void Sprite(GameObject& o, SpriteRenderer& s) {
        const Mat4 m = o.GetTransform().LocalToWorldMatrix();
        const Vec2 h = s.size * 0.5f;
        WorldQuad q;
        q.corners[0] = Vec3(m * Vec4(-h.x, -h.y, 0, 1));
        q.corners[1] = Vec3(m * Vec4(-h.x, h.y, 0, 1));
        q.corners[2] = Vec3(m * Vec4(h.x, h.y, 0, 1));
        q.corners[3] = Vec3(m * Vec4(h.x, -h.y, 0, 1));
        if (!SeesQuad(q.corners)) return;
        q.color = ToVec4(s.GetMaterial().color);
        q.sprite = s.sprite;
        out.worldQuads.push_back(std::move(q));
    }

    void Billboards(const IBillboardSource& source) {
        if (!camera) return;
        scratch.clear();
        source.CollectBillboards(scratch);
        const Transform& t = camera->GetTransform();
        const Vec3 right = t.Right(), up = t.Up();
        for (const BillboardQuad& b : scratch) {
            const float a = glm::radians(b.rotation);
            const Vec3 r = (right * std::cos(a) + up * std::sin(a)) * (b.size.x * 0.5f);
            const Vec3 u = (up * std::cos(a) - right * std::sin(a)) * (b.size.y * 0.5f);
            WorldQuad q;
            q.corners[0] = b.center - r - u;
            q.corners[1] = b.center - r + u;
            q.corners[2] = b.center + r + u;
            q.corners[3] = b.center + r - u;
            if (!SeesQuad(q.corners)) continue;
            q.color = ToVec4(b.color);
            q.sprite = b.sprite;
            q.softDot = b.sprite.empty();
            q.additive = b.additive;
            billboards.push_back(std::move(q));
        }
    }
};

// --- UI -------------------------------------------------------------------------------------------

struct UiPass {
    DrawList& out;
    Vec2 pixelScale;            // target pixels per screen pixel
    Vec3 canvasRight{1, 0, 0};  // the canvas being walked: its world x and y axes
    Vec3 canvasUp{0, 1, 0};
    std::vector<BillboardQuad>& scratch;
    ScreenStencil clip;  // of what is being walked: inside the masks above it

    // Screen pixels of a world point on this canvas (overlay: x, y as they are).
    Vec2 ToTarget(Vec3 world, const Camera* cam) const {
        Vec2 screen = cam ? Vec2(cam->WorldToScreenPoint(world)) : Vec2(world);
        return screen * pixelScale;
    }

    void Text(const tb::Text& label, const Vec2 (&corners)[4], float pxPerUnit, float alpha) {
        const Font* font = Font::Default();
        if (!font || label.text.empty() || !(pxPerUnit > 0)) return;
        const float size = std::max(label.fontSize, 0.0f) * pxPerUnit;
        if (size < 0.5f) return;
        const Vec2 lo = glm::min(glm::min(corners[0], corners[1]), glm::min(corners[2], corners[3]));
        const Vec2 hi = glm::max(glm::max(corners[0], corners[1]), glm::max(corners[2], corners[3]));
        const int anchor = static_cast<int>(label.alignment);
        const int col = anchor % 3, row = anchor / 3;  // 0: left/upper
        const Vec2 textSize = font->Measure(label.text, size);
        float top = row == 0 ? hi.y : row == 1 ? (lo.y + hi.y + textSize.y) * 0.5f : lo.y + textSize.y;
        // Per-line horizontal placement.
        std::vector<float>& lineX = Room().lineStarts;
        lineX.clear();
        size_t start = 0;
        for (;;) {
            const size_t end = label.text.find('\n', start);
            const std::string_view line =
                std::string_view(label.text)
                    .substr(start, end == std::string::npos ? std::string::npos : end - start);
            const float w = font->LineWidth(line, size);
            lineX.push_back(col == 0 ? lo.x : col == 1 ? (lo.x + hi.x - w) * 0.5f : hi.x - w);
            if (end == std::string::npos) break;
            start = end + 1;
        }
        Vec4 color = ToVec4(label.color);
        color.w *= alpha;
        const float lineHeight = font->LineHeight(size);
        font->Layout(label.text, size, [&](const Font::Glyph& g, float penX, float baseline, float scale) {
            const auto line =
                static_cast<size_t>(std::max(0.0f, std::round((baseline - font->Ascent(size)) / lineHeight)));
            const float x = std::round(lineX[std::min(line, lineX.size() - 1)]) + penX;
            const float y = std::round(top) - baseline;  // baseline in target pixels (y up)
            ScreenQuad q;
            const float x0 = x + g.x0 * scale, x1 = x + g.x1 * scale;
            const float y0 = y - g.y1 * scale, y1 = y - g.y0 * scale;
            q.corners[0] = {x0, y0};
            q.corners[1] = {x0, y1};
            q.corners[2] = {x1, y1};
            q.corners[3] = {x1, y0};
            q.uv0 = {g.u0, g.v1};
            q.uv1 = {g.u1, g.v0};
            q.color = color;
            q.glyph = true;
            q.stencil = clip;
            out.screenQuads.push_back(q);
        });
    }

    // Camera-facing quads on the UI (a particle burst at a counter): round dots or sprites in the
    // canvas's plane, their world sizes measured along the canvas's own x axis. Additive ones are
    // blended as the others are (the UI pass has one blend mode).
    void Quads(const IBillboardSource& source, const Camera* cam, float alpha) {
        scratch.clear();
        source.CollectBillboards(scratch);
        for (const BillboardQuad& b : scratch) {
            const Vec2 centre = ToTarget(b.center, cam);
            const float w = glm::length(ToTarget(b.center + canvasRight * b.size.x, cam) - centre);
            const float h = glm::length(ToTarget(b.center + canvasUp * b.size.y, cam) - centre);
            if (!(w > 0.25f) || !(h > 0.25f) || !std::isfinite(w + h)) continue;
            ScreenQuad q;
            q.corners[0] = centre + Vec2(-w, -h) * 0.5f;
            q.corners[1] = centre + Vec2(-w, h) * 0.5f;
            q.corners[2] = centre + Vec2(w, h) * 0.5f;
            q.corners[3] = centre + Vec2(w, -h) * 0.5f;
            q.color = ToVec4(b.color);
            q.color.w *= alpha;
            q.sprite = b.sprite;
            if (b.sprite.empty()) q.cornerRadius = std::min(w, h) * 0.5f;
            q.stencil = clip;
            if (q.color.w > 0) out.screenQuads.push_back(std::move(q));
        }
    }

    // Inside `depth` masks: drawn where the stencil holds that depth (everywhere outside masks).
    static ScreenStencil ClipAt(int depth) {
        ScreenStencil s;
        if (depth > 0) {
            s.compare = UIMaterial::STENCIL_EQUAL;
            s.ref = depth;
        }
        return s;
    }

    // A mask's shape (`image`, the tint left out: the rectangle, its corners and the sprite's opaque
    // pixels) turns the stencil from `from` into `to` and draws no colour. From `depth` to
    // `depth` + 1 before what lies below the mask, and back after it.
    void MaskShape(ScreenQuad shape, int from, int to) {
        shape.color = {1, 1, 1, 1};
        shape.stencil = ClipAt(from);
        shape.stencil.write = to;
        shape.stencil.color = false;
        out.screenQuads.push_back(std::move(shape));
    }

    void Walk(const Transform& t, const Camera* cam, float alpha, int depth) {
        const GameObject& o = t.GetGameObject();
        if (!o.ActiveInHierarchy()) return;
        if (const auto* group = o.GetComponent<CanvasGroup>(); group && group->Enabled()) {
            const float a = std::isfinite(group->alpha) ? std::clamp(group->alpha, 0.0f, 1.0f) : 1.0f;
            alpha = group->ignoreParentGroups ? a : alpha * a;
        }
        const auto* rect = o.GetComponent<RectTransform>();
        const Mask* mask = nullptr;
        ScreenQuad shape;  // the mask's, when there is one
        if (rect) {
            const std::array<Vec3, 4> world = rect->WorldCorners();
            Vec2 c[4];
            for (int i = 0; i < 4; ++i) c[i] = ToTarget(world[static_cast<size_t>(i)], cam);
            const Rect local = rect->GetRect();
            const float edge = glm::length(c[3] - c[0]);
            const float pxPerUnit = std::abs(local.width) > 1e-6f ? edge / std::abs(local.width) : 0.0f;
            clip = ClipAt(depth);
            if (const auto* m = o.GetComponent<Mask>(); m && m->IsMasking()) mask = m;
            if (const auto* image = o.GetComponent<tb::Image>(); image && image->Enabled()) {
                ScreenQuad q;
                for (int i = 0; i < 4; ++i) q.corners[i] = c[i];
                q.color = ToVec4(image->color);
                q.color.w *= alpha;
                q.sprite = image->sprite;
                q.cornerRadius = std::max(image->cornerRadius, 0.0f) * pxPerUnit;
                if (mask) {
                    shape = q;
                    q.stencil = clip;
                    if (!mask->showMaskGraphic) q.color.w = 0;
                } else if (depth > 0) {
                    // Outside every mask the stencil is clear, and a test of it would show the image
                    // everywhere or nowhere: there it is drawn untested (a cut-out without a mask
                    // cuts nothing).
                    const UIMaterial material = image->MaterialForRendering();
                    q.stencil.compare = material.GetInt(UIMaterial::STENCIL_COMP, UIMaterial::STENCIL_ALWAYS);
                    q.stencil.ref = material.GetInt(UIMaterial::STENCIL_REF, 0);
                }
                if (alpha > 0 && q.color.w > 0) out.screenQuads.push_back(std::move(q));
                // Even a hidden mask clips: a child may ignore its groups' alpha.
                if (mask) MaskShape(shape, depth, depth + 1);
            }
            if (alpha > 0) {
                if (const auto* label = o.GetComponent<tb::Text>(); label && label->Enabled())
                    Text(*label, c, pxPerUnit, alpha);
                for (size_t i = 0; i < o.ComponentCount(); ++i) {
                    const Component* comp = o.ComponentAt(i);
                    if (const auto* source = ComponentAs<IBillboardSource>(comp); source && comp->Enabled())
                        Quads(*source, cam, alpha);
                }
            }
        }
        const int below = mask ? depth + 1 : depth;
        for (const Transform* child : t.Children()) Walk(*child, cam, alpha, below);
        if (mask) MaskShape(shape, below, depth);
        clip = ClipAt(depth);
    }
};

}  // namespace

void CollectDrawList(Engine& engine, int width, int height, DrawList& out) {
    // The last frame's storage is kept: its batches stay in their order, emptied.
    for (MeshBatch& b : out.batches) {
        b.instances.clear();
        b.castsShadow.clear();
        b.shadowOnly.clear();
    }
    GatherRoom& room = Room();
    for (Ribbon& r : out.ribbons) room.spareVertices.push_back(std::move(r.vertices));
    out.ribbons.clear();
    out.worldQuads.clear();
    out.screenQuads.clear();
    out.width = std::max(width, 1);
    out.height = std::max(height, 1);
    out.view = out.projection = Mat4(1);
    out.cameraPosition = Vec3(0);
    out.hasCamera = false;
    const DrawList defaults;
    out.lightColor = defaults.lightColor;
    out.shadowStrength = defaults.shadowStrength;
    out.lightDirection = glm::normalize(defaults.lightDirection);

    const Camera* camera = Camera::Main();
    if (camera) SetCamera(*camera, out.width, out.height, out);
    const std::vector<Drawable>& drawables = engine.Service<Drawables>().List();
    // The sun: the first light on the list.
    for (const Drawable& d : drawables) {
        if (d.kind != DrawableKind::Light) continue;
        const auto& light = static_cast<const Light&>(*d.component);
        const Vec3 f = light.GetTransform().Forward();
        if (glm::length(f) > 1e-6f) out.lightDirection = glm::normalize(f);
        const float k = std::isfinite(light.intensity) ? std::max(light.intensity, 0.0f) : 1.0f;
        out.lightColor = Vec3(light.color.r, light.color.g, light.color.b) * k;
        out.shadowStrength =
            std::isfinite(light.shadowStrength) ? std::clamp(light.shadowStrength, 0.0f, 1.0f) : 0.55f;
        break;
    }

    room.billboards.clear();
    Collector c{out, camera, {}, false, room.billboards, room.sceneQuads};
    if (camera) {
        c.frustum.Set(out.projection * out.view);
        c.shadows = out.shadowStrength > 0;
    }
    std::vector<const Canvas*>& canvases = room.canvases;
    std::vector<const tb::Text*>& sceneLabels = room.sceneLabels;
    canvases.clear();
    sceneLabels.clear();
    for (const Drawable& d : drawables) {
        Component* comp = d.component;
        GameObject& o = comp->GetGameObject();
        switch (d.kind) {
            case DrawableKind::Mesh:
                c.Mesh(o, static_cast<MeshRenderer&>(*comp));
                break;
            case DrawableKind::Line:
                c.Line(o, static_cast<LineRenderer&>(*comp));
                break;
            case DrawableKind::Sprite:
                c.Sprite(o, static_cast<SpriteRenderer&>(*comp));
                break;
            case DrawableKind::Canvas:
                if (static_cast<Canvas&>(*comp).IsRootCanvas())
                    canvases.push_back(static_cast<Canvas*>(comp));
                break;
            case DrawableKind::Label:
                if (!o.GetComponent<RectTransform>()) sceneLabels.push_back(static_cast<tb::Text*>(comp));
                break;
            case DrawableKind::Quads:
                // Quad sources on the UI (a rect transform) are drawn with their canvas.
                if (auto* source = ComponentAs<IBillboardSource>(comp);
                    source && !o.GetComponent<RectTransform>())
                    c.Billboards(*source);
                break;
            case DrawableKind::Light:
            case DrawableKind::Image:  // with its canvas
                break;
        }
    }
    std::erase_if(out.batches,
                  [](const MeshBatch& b) { return b.instances.empty() && b.shadowOnly.empty(); });
    for (WorldQuad& q : c.billboards) out.worldQuads.push_back(std::move(q));
    c.billboards.clear();

    const Vec2 pixelScale(static_cast<float>(out.width) / static_cast<float>(Screen::Width()),
                          static_cast<float>(out.height) / static_cast<float>(Screen::Height()));
    UiPass ui{out, pixelScale, {1, 0, 0}, {0, 1, 0}, room.uiQuads, {}};
    // Labels in the 3D scene first, under the canvases.
    if (camera) {
        for (const tb::Text* label : sceneLabels) {
            const Vec3 s = camera->WorldToScreenPoint(label->GetTransform().Position());
            if (s.z <= 0) continue;
            const Vec2 p = Vec2(s) * pixelScale;
            const Vec2 corners[4] = {p, p, p, p};
            ui.Text(*label, corners,
                    static_cast<float>(std::max(out.width, out.height)) / REFERENCE_SCREEN_SIDE, 1);
        }
    }
    // By sorting order; canvases of one order in the order of the scene's hierarchy.
    StableSortSmall(canvases.begin(), canvases.end(), [&](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return HierarchyBefore(a->GetTransform(), b->GetTransform());
    });
    for (const Canvas* canvas : canvases) {
        const Camera* cam = canvas->renderMode == RenderMode::ScreenSpaceOverlay  ? nullptr
                            : canvas->renderMode == RenderMode::ScreenSpaceCamera ? canvas->RenderCamera()
                                                                                  : camera;
        if (canvas->renderMode == RenderMode::WorldSpace && !cam) continue;
        ui.canvasRight = canvas->GetTransform().Right();
        ui.canvasUp = canvas->GetTransform().Up();
        ui.Walk(canvas->GetTransform(), cam, 1, 0);
    }
}

}  // namespace tb
