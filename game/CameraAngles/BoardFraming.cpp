#include "game/CameraAngles/BoardFraming.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "game/UI/CanvasController.h"
#include "platform/assets/MeshData.h"
#include "platform/camera/Camera.h"
#include "platform/camera/Screen.h"
#include "platform/core/Log.h"
#include "platform/render/Render.h"
#include "platform/scene/EngineApi.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "template/LevelModule/LevelManager.h"

namespace Toybelt {

namespace {

struct Extent {
    tb::Vec3 lo{std::numeric_limits<float>::max()};
    tb::Vec3 hi{std::numeric_limits<float>::lowest()};
    bool any = false;
    void Add(tb::Vec3 p) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return;
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
        any = true;
    }
};

void AddDrawn(const tb::GameObject& o, Extent& e) {
    if (!o.ActiveInHierarchy()) return;
    const tb::Transform& t = o.GetTransform();
    if (const auto* mr = o.GetComponent<tb::MeshRenderer>(); mr && mr->Enabled()) {
        // As the renderer finds it: on the object, or on its parent (colour variants share one).
        const tb::MeshFilter* mf = o.GetComponent<tb::MeshFilter>();
        if (!mf && t.Parent()) mf = t.Parent()->GetGameObject().GetComponent<tb::MeshFilter>();
        if (mf) {
            if (const tb::MeshData* mesh = tb::MeshLibrary::Find(mf->mesh, o.name)) {
                for (int i = 0; i < 8; ++i)
                    e.Add(t.TransformPoint({(i & 1) ? mesh->boundsMax.x : mesh->boundsMin.x,
                                            (i & 2) ? mesh->boundsMax.y : mesh->boundsMin.y,
                                            (i & 4) ? mesh->boundsMax.z : mesh->boundsMin.z}));
            }
        }
    }
    if (const auto* lr = o.GetComponent<tb::LineRenderer>(); lr && lr->Enabled()) {
        const float h = std::isfinite(lr->width) ? std::abs(lr->width) * 0.5f : 0;
        for (const tb::Vec3& p : lr->positions) {
            const tb::Vec3 w = lr->useWorldSpace ? p : t.TransformPoint(p);
            e.Add(w - tb::Vec3(h, 0, h));
            e.Add(w + tb::Vec3(h, 0, h));
        }
    }
    // A label in the world is drawn at a fixed size on the screen: its anchor point stands for it.
    if (const auto* label = o.GetComponent<tb::Text>();
        label && label->Enabled() && !o.GetComponent<tb::RectTransform>())
        e.Add(t.Position());
    for (const tb::Transform* child : t.Children()) AddDrawn(child->GetGameObject(), e);
}

}  // namespace

std::optional<tb::Bounds> DrawnBounds(const tb::GameObject& root) {
    Extent e;
    AddDrawn(root, e);
    if (!e.any) return std::nullopt;
    tb::Bounds b;
    b.center = (e.lo + e.hi) * 0.5f;
    b.extents = (e.hi - e.lo) * 0.5f;
    return b;
}

tb::Vec3 FitCameraPosition(const tb::Bounds& board, tb::Quat rotation, float fovDeg, float aspect,
                           const ScreenBand& band) {
    const tb::Vec3 right = rotation * tb::VEC3_RIGHT, up = rotation * tb::VEC3_UP,
                   forward = rotation * tb::VEC3_FORWARD;
    const float ky = std::tan(glm::radians(std::clamp(fovDeg, 1.0f, 170.0f)) * 0.5f);
    const float kx = ky * std::max(aspect, 1e-3f);
    // The band as slopes of the view frustum: x / z between l and r, y / z between b and t.
    const float l = (2 * band.left - 1) * kx, r = (2 * band.right - 1) * kx;
    const float b = (2 * band.bottom - 1) * ky, t = (2 * band.top - 1) * ky;
    // With the camera at a*right + b*up + c*forward, a point (x, y, z) in the camera's axes must
    // satisfy l <= (x - a) / (z - c) <= r: a <= x - l z + l c and a >= x - r z + r c.
    float al = std::numeric_limits<float>::max(), ar = std::numeric_limits<float>::lowest();
    float bb = std::numeric_limits<float>::max(), bt = std::numeric_limits<float>::lowest();
    const tb::Vec3 lo = board.Min(), hi = board.Max();
    for (int i = 0; i < 8; ++i) {
        const tb::Vec3 p{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        const float x = glm::dot(p, right), y = glm::dot(p, up), z = glm::dot(p, forward);
        al = std::min(al, x - l * z);
        ar = std::max(ar, x - r * z);
        bb = std::min(bb, y - b * z);
        bt = std::max(bt, y - t * z);
    }
    // The nearest depth at which both pairs of bounds still leave room, then the middle of the room.
    const float c = std::min((al - ar) / (r - l), (bb - bt) / (t - b));
    const float a = 0.5f * ((ar + r * c) + (al + l * c));
    const float v = 0.5f * ((bt + t * c) + (bb + b * c));
    return right * a + up * v + forward * c;
}

ScreenBand ProjectedBand(const tb::Bounds& board, tb::Vec3 position, tb::Quat rotation, float fovDeg,
                         float aspect) {
    const tb::Vec3 right = rotation * tb::VEC3_RIGHT, up = rotation * tb::VEC3_UP,
                   forward = rotation * tb::VEC3_FORWARD;
    const float ky = std::tan(glm::radians(std::clamp(fovDeg, 1.0f, 170.0f)) * 0.5f);
    const float kx = ky * std::max(aspect, 1e-3f);
    ScreenBand out{1, 0, 1, 0};
    const tb::Vec3 lo = board.Min(), hi = board.Max();
    for (int i = 0; i < 8; ++i) {
        const tb::Vec3 d =
            tb::Vec3{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z} - position;
        const float z = std::max(glm::dot(d, forward), 1e-4f);
        const float x = 0.5f + 0.5f * glm::dot(d, right) / (z * kx),
                    y = 0.5f + 0.5f * glm::dot(d, up) / (z * ky);
        out.left = std::min(out.left, x);
        out.right = std::max(out.right, x);
        out.bottom = std::min(out.bottom, y);
        out.top = std::max(out.top, y);
    }
    return out;
}

ViewPose FitView(const tb::Bounds& board, tb::Quat authored, float maxPitch, float fovDeg, float aspect,
                 const ScreenBand& band) {
    ViewPose pose{FitCameraPosition(board, authored, fovDeg, aspect, band), authored};
    const tb::Vec3 euler = tb::EulerFromQuat(authored);
    const float bandHeight = band.top - band.bottom;
    // Tilt down a degree at a time while the board leaves a tenth of the band's height unused.
    // (Counted in whole degrees: a float counter would gather rounding errors with every step.)
    for (int degrees = 1; euler.x + static_cast<float>(degrees) <= maxPitch; ++degrees) {
        const float pitch = euler.x + static_cast<float>(degrees);
        const ScreenBand seen = ProjectedBand(board, pose.position, pose.rotation, fovDeg, aspect);
        if (seen.top - seen.bottom >= 0.9f * bandHeight) break;
        pose.rotation = tb::QuatFromEuler({pitch, euler.y, euler.z});
        pose.position = FitCameraPosition(board, pose.rotation, fovDeg, aspect, band);
    }
    return pose;
}

ScreenBand BoardFraming::Band() const {
    const float w = static_cast<float>(std::max(tb::Screen::Width(), 1));
    const float h = static_cast<float>(std::max(tb::Screen::Height(), 1));
    float scale = referenceScale > 0 ? referenceScale : h / 1280.0f;
    if (CanvasController* ui = CanvasController::instance())
        if (const tb::Canvas* canvas = ui->canvas.Get()) scale = canvas->EffectiveScaleFactor();
    ScreenBand band;
    band.left = std::clamp(sideReserve * scale / w, 0.0f, 0.4f);
    band.right = 1 - band.left;
    band.bottom = std::clamp(bottomReserve * scale / h, 0.0f, 0.4f);
    band.top = 1 - std::clamp((w > h ? topReserveLandscape : topReserve) * scale / h, 0.0f, 0.4f);
    return band;
}

void BoardFraming::Update() {
    auto* manager = GetGameObject().GetEngine().FindFirstActive<Template::PrefabLevelManager>();
    tb::GameObject* level = manager ? manager->CurrentLevelObject() : nullptr;
    if (level != _level.Get()) {
        _level = level;
        Refit();
    } else if (_board && (tb::Screen::Width() != _screenW || tb::Screen::Height() != _screenH)) {
        Frame();  // the same board on a screen of another shape
    }
}

void BoardFraming::Refit() {
    tb::GameObject* level = _level.Get();
    _board = level ? DrawnBounds(*level) : std::nullopt;
    if (!_board) return;
    // The scene holds one table: the one found before serves while it stays enabled and active.
    BoardTable* table = _table.Get();
    if (!table || !table->Enabled() || !table->GetGameObject().ActiveInHierarchy()) {
        table = GetGameObject().GetEngine().FindFirstActive<BoardTable>();
        _table = table;
    }
    if (table) _board = table->FitTo(*_board, level->name);
    Frame();
}

void BoardFraming::Frame() {
    _screenW = tb::Screen::Width();
    _screenH = tb::Screen::Height();
    const tb::Camera* camera = tb::Camera::Main();
    if (!_board || !camera) return;
    const ScreenBand full = Band();
    if (_authored.size() != views.size()) {
        _authored.clear();
        for (const FramedView& view : views)
            _authored.push_back(view.cam ? view.cam->GetTransform().Rotation() : tb::QuatIdentity());
    }
    for (size_t i = 0; i < views.size(); ++i) {
        const FramedView& view = views[i];
        tb::VirtualCamera* cam = view.cam.Get();
        if (!cam) continue;
        const float fill = std::isfinite(view.fill) ? std::clamp(view.fill, 0.1f, 1.0f) : 1.0f;
        const float cx = 0.5f * (full.left + full.right), cy = 0.5f * (full.bottom + full.top);
        const float hw = 0.5f * (full.right - full.left) * fill, hh = 0.5f * (full.top - full.bottom) * fill;
        const ScreenBand band{cx - hw, cx + hw, cy - hh, cy + hh};
        const float fov = cam->fieldOfView > 0 ? cam->fieldOfView : camera->fieldOfView;
        tb::Transform& t = cam->GetTransform();
        // A landscape screen sees the board from lower down the table than a portrait one: looking
        // down more steeply there keeps the back rows' lower half in sight.
        tb::Quat authored = _authored[i];
        if (const tb::Vec3 euler = tb::EulerFromQuat(authored);
            camera->Aspect() > 1 && view.landscapePitch > euler.x)
            authored = tb::QuatFromEuler({view.landscapePitch, euler.y, euler.z});
        const ViewPose pose = FitView(*_board, authored, view.maxPitch, fov, camera->Aspect(), band);
        t.SetRotation(pose.rotation);
        t.SetPosition(pose.position);
    }
}

tb::Bounds BoardTable::FitTo(const tb::Bounds& board, const std::string& levelName) {
    tb::Transform& t = GetTransform();
    const tb::Vec2 want{board.Size().x + 2 * margin, board.Size().z + 2 * margin};
    if (want.x > maxSize.x || want.y > maxSize.y) {
        char size[96];
        std::snprintf(size, sizeof size, "%.1f by %.1f, the largest table is %.1f by %.1f", want.x, want.y,
                      maxSize.x, maxSize.y);
        tb::LogWarning("Levels/" + levelName +
                       ".json: the layout of toys, slots and conveyor needs a table of " + size +
                       "; the table is drawn at its largest");
    }
    const tb::Vec3 s = t.LocalScale();
    const tb::Vec2 size{std::clamp(want.x, minSize.x, maxSize.x), std::clamp(want.y, minSize.y, maxSize.y)};
    t.SetLocalScale({size.x, s.y, size.y});
    const tb::Vec3 p = t.Position();
    t.SetPosition({board.center.x, p.y, board.center.z});
    // The board cut to the table.
    const tb::Vec3 half{0.5f * size.x, 0, 0.5f * size.y};
    tb::Vec3 lo = glm::max(board.Min(), board.center - half), hi = glm::min(board.Max(), board.center + half);
    lo.y = board.Min().y;
    hi.y = board.Max().y;
    tb::Bounds on;
    on.center = (lo + hi) * 0.5f;
    on.extents = (hi - lo) * 0.5f;
    return on;
}

}  // namespace Toybelt
