/*
 * Start and Update each test their own flag, then share Apply, which reads the camera's position
 * afresh each time.
 */
#include "template/CameraModule/LookAtCamera.h"

namespace Template {

void LookAtCamera::Start() {
    if (callOnStart) Apply();
}

void LookAtCamera::Update() {
    if (callOnUpdate) Apply();
}

void LookAtCamera::Apply() {
    if (tb::Camera* camera = cam.Get()) Transform()->LookAt(camera->GetTransform().Position(), tb::VEC3_UP);
}

}  // namespace Template
