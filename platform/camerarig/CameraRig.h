#pragma once
// The virtual-camera rig. Virtual cameras stand in the scene, each one angle to show it from: the
// pose of its transform and, optionally, a lens. A CameraBrain on the real camera's object (the
// Camera the renderer reads) shows the live one: the enabled virtual camera on an active object
// with the highest priority. A tie keeps the camera that is live; otherwise the one enabled first
// wins. When the live camera changes, the brain blends the real camera from where it stands to the
// new one with its default blend (style and time); the first camera it ever shows is cut to.
// The brain works in LateUpdate, on scaled time unless told otherwise, so a time scale of 0 holds
// a blend like every other motion.
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/EngineService.h"
#include "platform/scene/Ref.h"

namespace tb {

class Engine;

class Camera;
class VirtualCamera;

// How a blend moves from the old camera to the new one over its time.
enum class CameraBlendStyle {
    Cut,        // at once, whatever the time
    EaseInOut,  // slow start, slow end
    EaseIn,     // slow start, sudden end
    EaseOut,    // sudden start, slow end
    HardIn,     // slower start, sudden end
    HardOut,    // sudden start, slower end
    Linear,     // constant speed
};

// Blend weight (0: all old camera, 1: all new) for progress t in [0, 1]; clamps t.
float EvaluateCameraBlend(CameraBlendStyle style, float t);

struct CameraBlendDefinition {
    CameraBlendStyle style = CameraBlendStyle::EaseInOut;
    float time = 2;  // seconds; 0 or less cuts
};

class VirtualCamera : public Component {
public:
    int priority = 10;           // the highest priority is live
    float fieldOfView = 0;       // > 0: vertical field of view in degrees; else the camera's own
    float orthographicSize = 0;  // > 0: orthographic half-height; else the camera's own

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// The rig's list of enabled virtual cameras, in the order they were enabled (one per engine).
class CameraRig : public IEngineService {
public:
    explicit CameraRig(Engine& /*engine*/) {}
    // The camera that should be live: highest priority; a tie keeps `current`, else the earliest
    // enabled. Cameras on their way out (destroyed this frame) are passed over.
    // nullptr when there is none.
    VirtualCamera* Choose(const VirtualCamera* current);
    const std::vector<Ref<VirtualCamera>>& Cameras() const { return _cameras; }

private:
    friend class VirtualCamera;
    void Add(VirtualCamera* camera);
    void Remove(VirtualCamera* camera);
    std::vector<Ref<VirtualCamera>> _cameras;
};

class CameraBrain : public Component {
public:
    CameraBlendDefinition defaultBlend;  // used for every change of the live camera
    bool ignoreTimeScale = false;        // blend on real time instead of scaled time

    VirtualCamera* ActiveVirtualCamera() const { return _live.Get(); }
    bool IsBlending() const { return _blending; }
    // Picks the live camera and moves the real one; LateUpdate runs it once per frame.
    void ManualUpdate(float deltaTime);

protected:
    void LateUpdate() override;

private:
    struct Pose {
        Vec3 position{0};
        Quat rotation = QuatIdentity();
        float fieldOfView = 60;
        float orthographicSize = 5;
    };
    Pose Current(const Camera* camera) const;
    Pose Target(const VirtualCamera& live) const;
    void Apply(const Pose& pose, Camera* camera);

    Ref<VirtualCamera> _live;
    Pose _from;
    CameraBlendStyle _blendStyle = CameraBlendStyle::Cut;
    float _blendTime = 0;
    float _blendElapsed = 0;
    bool _blending = false;
    bool _hasShown = false;  // some virtual camera has been shown
    // The lens the camera has of its own (set by other components, e.g. a fit to the screen), and
    // what the brain last wrote over it: a value that differs from the written one is the new own lens.
    float _ownFieldOfView = 60;
    float _ownOrthographicSize = 5;
    float _writtenFieldOfView = 0;
    float _writtenOrthographicSize = 0;
    bool _wroteLens = false;
};

}  // namespace tb
