/*
 * Passes its angle to the camera manager at Init; a later Init of the manager puts the default
 * angle back.
 */
#include "template/CameraModule/CameraAngleSwitch.h"

#include "platform/core/Log.h"

namespace Template {

void CameraAngleSwitch::Init() {
    CameraManager* manager = cameraManager.Get();
    if (!manager) {
        tb::LogWarning("CameraAngleSwitch on " + GetName() + ": no camera manager set; the angle stays");
        return;
    }
    manager->ChangeAngle(angle);
}

}  // namespace Template
