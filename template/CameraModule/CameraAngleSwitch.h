#pragma once
// A module that takes one camera angle when initialised: a module initialiser (for example one
// started by a key) lists it to switch the view.
#include "platform/scene/Ref.h"
#include "template/CameraModule/CameraManager.h"
#include "template/Core/BaseMono.h"
#include "template/Core/Modules.h"

namespace Template {

class CameraAngleSwitch : public BaseMono, public IModuleInit {
public:
    tb::Ref<CameraManager> cameraManager;
    CameraAngleType angle = CameraAngleType::Default;
    // cameraManager->ChangeAngle(angle); without a manager it warns and does nothing.
    void Init() override;
};

}  // namespace Template
