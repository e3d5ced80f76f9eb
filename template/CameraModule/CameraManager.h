#pragma once
// Camera angles: each CameraUnit pairs a virtual camera of the rig with the angle it serves and
// the blend that leads into it. CameraManager switches angles by giving the cameras of one angle
// PRIORITY_HIGH and every other camera of its list PRIORITY_LOW, after setting the brain's default
// blend to the unit's; the brain blends on its next update. Every switch raises
// CameraEvents::OnAngleChanged with the requested angle. Init takes defaultAngle.
#include <vector>

#include "platform/camerarig/CameraRig.h"
#include "platform/scene/Ref.h"
#include "template/CameraModule/CameraAngleType.h"
#include "template/Core/BaseMono.h"
#include "template/Core/Modules.h"

namespace Template {

class CameraUnit : public BaseMono {
public:
    tb::Ref<tb::VirtualCamera> cam;                         // the rig camera of this angle
    CameraAngleType angleType = CameraAngleType::Default;   // the angle it serves
    tb::CameraBlendStyle ease = tb::CameraBlendStyle::Cut;  // how the brain blends into it
    float easeDuration = 1;                                 // seconds that blend takes
};

class CameraManager : public BaseMono, public IModuleInit {
public:
    static constexpr int PRIORITY_HIGH = 10;  // the active camera
    static constexpr int PRIORITY_LOW = 0;    // every other camera of the list

    tb::Ref<tb::CameraBrain> vistrelBrain;         // its default blend is rewritten on every switch
    std::vector<tb::Ref<CameraUnit>> cameraUnits;  // the index operations count in this order
    CameraAngleType defaultAngle = CameraAngleType::Default;

    void Init() override;
    // Every unit of that angle goes high (the last one's blend stays on the brain), all others
    // low; an angle without a unit lowers all and leaves CurrentAngleType as it was.
    void ChangeAngle(CameraAngleType targetAngleType);
    // The angle of cameraUnits[index]; an index outside the list is refused with a warning.
    void ChangeAngle(int index);
    // Stores `duration` as that unit's easeDuration (for later switches too), then switches.
    void ChangeAngle(int index, float duration);
    CameraAngleType CurrentAngleType() const { return _currentAngleType; }

private:
    CameraUnit* UnitAt(int index, const char* operation);
    CameraAngleType _currentAngleType = CameraAngleType::Default;
};

}  // namespace Template
