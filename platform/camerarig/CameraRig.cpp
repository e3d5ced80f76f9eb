/*
 * Chooses which virtual camera is live and drives the real camera towards it. Virtual cameras
 * enter and leave the engine's CameraRig as they are enabled and disabled. Each update, the
 * CameraBrain asks the rig for its choice, starts a blend or a cut if that changed, and writes the
 * resulting pose to its own transform and Camera. The lens is read back before it is written, so
 * that changes made by other components can be told from the brain's own.
 */
#include "platform/camerarig/CameraRig.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/scene/EngineApi.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"

namespace tb {

float EvaluateCameraBlend(CameraBlendStyle style, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float u = 1 - t;
    switch (style) {
        case CameraBlendStyle::Cut:
            return 1;
        case CameraBlendStyle::EaseInOut:
            return t * t * (3 - 2 * t);
        case CameraBlendStyle::EaseIn:
            return t * t;
        case CameraBlendStyle::EaseOut:
            return 1 - u * u;
        case CameraBlendStyle::HardIn:
            return t * t * t;
        case CameraBlendStyle::HardOut:
            return 1 - u * u * u;
        case CameraBlendStyle::Linear:
            return t;
    }
    return t;
}

// --- VirtualCamera ---------------------------------------------------------------------------

void VirtualCamera::OnEnable() {
    GetGameObject().GetEngine().Service<CameraRig>().Add(this);
}

void VirtualCamera::OnDisable() {
    if (auto* rig = GetGameObject().GetEngine().FindService<CameraRig>()) rig->Remove(this);
}

// --- CameraRig -------------------------------------------------------------------------------

void CameraRig::Add(VirtualCamera* camera) {
    // Removing first prevents duplicates and puts a re-enabled camera at the end, where it loses
    // ties to those enabled earlier.
    Remove(camera);
    _cameras.emplace_back(camera);
}

void CameraRig::Remove(VirtualCamera* camera) {
    // Also sweeps out references whose camera no longer exists.
    std::erase_if(_cameras,
                  [camera](const Ref<VirtualCamera>& r) { return r.IsMissing() || r.Get() == camera; });
}

VirtualCamera* CameraRig::Choose(const VirtualCamera* current) {
    VirtualCamera* best = nullptr;
    for (const Ref<VirtualCamera>& ref : _cameras) {
        VirtualCamera* c = ref.Get();
        if (!c || !c->IsActiveAndEnabled() || c->IsPendingDestroy() ||
            c->GetGameObject().IsPendingDestroyInHierarchy())
            continue;
        // The strict comparison lets the earliest of equals stand, and the last clause lets
        // `current` displace it: with priorities 10 and 10 and the second one live, the second
        // stays.
        if (!best || c->priority > best->priority || (c == current && c->priority == best->priority))
            best = c;
    }
    return best;
}

// --- CameraBrain -----------------------------------------------------------------------------

void CameraBrain::LateUpdate() {
    const TimeState& time = GetGameObject().GetEngine().GetTime();
    ManualUpdate(ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime);
}

// Reads the pose as it stands now, so a change in the middle of a blend starts from the
// half-blended view without a jump.
CameraBrain::Pose CameraBrain::Current(const Camera* camera) const {
    Pose p;
    p.position = GetTransform().Position();
    p.rotation = GetTransform().Rotation();
    p.fieldOfView = camera ? camera->fieldOfView : _ownFieldOfView;
    p.orthographicSize = camera ? camera->orthographicSize : _ownOrthographicSize;
    return p;
}

CameraBrain::Pose CameraBrain::Target(const VirtualCamera& live) const {
    Pose p;
    p.position = live.GetTransform().Position();
    p.rotation = live.GetTransform().Rotation();
    // Falls back to the camera's own lens, not its present value, which may still be the previous
    // virtual camera's.
    p.fieldOfView = live.fieldOfView > 0 ? live.fieldOfView : _ownFieldOfView;
    p.orthographicSize = live.orthographicSize > 0 ? live.orthographicSize : _ownOrthographicSize;
    return p;
}

void CameraBrain::Apply(const Pose& pose, Camera* camera) {
    GetTransform().SetPosition(pose.position);
    GetTransform().SetRotation(pose.rotation);
    if (!camera) return;
    camera->fieldOfView = pose.fieldOfView;
    camera->orthographicSize = pose.orthographicSize;
    // Remembered so that the next ManualUpdate can recognise these values as the brain's and not
    // take them for the camera's own lens.
    _writtenFieldOfView = camera->fieldOfView;
    _writtenOrthographicSize = camera->orthographicSize;
    _wroteLens = true;
}

void CameraBrain::ManualUpdate(float deltaTime) {
    Camera* camera = GetComponent<Camera>();
    // A lens value the brain did not write was set by someone else: it is the camera's own now.
    if (camera) {
        if (!_wroteLens || camera->fieldOfView != _writtenFieldOfView) _ownFieldOfView = camera->fieldOfView;
        if (!_wroteLens || camera->orthographicSize != _writtenOrthographicSize)
            _ownOrthographicSize = camera->orthographicSize;
    }

    VirtualCamera* next = GetGameObject().GetEngine().Service<CameraRig>().Choose(_live.Get());
    if (!next) {
        // Nothing to show: the camera stays where the last one left it.
        _live = nullptr;
        // With no live camera, the next one to appear counts as a change, and since _hasShown
        // stays set it is blended to from here.
        _blending = false;
        return;
    }
    if (next != _live.Get()) {
        const bool cut =
            !_hasShown || defaultBlend.style == CameraBlendStyle::Cut || !(defaultBlend.time > 0);
        // Must be taken before any Apply in this call; it stays fixed for the blend, while the
        // target is read anew each frame and may move.
        _from = Current(camera);
        _blending = !cut;
        // Style and time are copied, so editing defaultBlend affects the next blend, not the
        // running one.
        _blendStyle = defaultBlend.style;
        _blendTime = defaultBlend.time;
        _blendElapsed = 0;
        _live = next;
        _hasShown = true;
    }

    const Pose target = Target(*next);
    if (!_blending) {
        Apply(target, camera);
        return;
    }
    // The frame that starts a blend already advances it; negative steps count as zero.
    _blendElapsed += std::max(deltaTime, 0.0f);
    // _blendTime is above zero here, since any other time was made a cut.
    const float t = _blendElapsed / _blendTime;
    const float w = EvaluateCameraBlend(_blendStyle, t);
    Pose pose;
    // With a 2 second EaseInOut, 0.5 s gives t = 0.25 and w = 0.156, so a field of view going from
    // 60 to 40 is at 56.9.
    pose.position = glm::mix(_from.position, target.position, w);
    pose.rotation = glm::normalize(glm::slerp(_from.rotation, target.rotation, w));
    pose.fieldOfView = std::lerp(_from.fieldOfView, target.fieldOfView, w);
    pose.orthographicSize = std::lerp(_from.orthographicSize, target.orthographicSize, w);
    if (t >= 1.0f - 1e-5f) {  // a sum of frame times may fall a hair short of the blend time
        _blending = false;
        // Lands exactly on the target instead of a weight just below 1.
        pose = target;
    }
    Apply(pose, camera);
}

}  // namespace tb
