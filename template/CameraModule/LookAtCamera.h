#pragma once
// Turns its object so that its forward axis points at a camera, world up as up: once on its first
// frame (callOnStart) and/or every frame (callOnUpdate). Without a camera it does nothing.
#include "platform/camera/Camera.h"
#include "platform/scene/Ref.h"
#include "template/Core/BaseMono.h"

namespace Template {

class LookAtCamera : public BaseMono {
public:
    tb::Ref<tb::Camera> cam;
    bool callOnStart = true;
    bool callOnUpdate = false;

protected:
    void Start() override;
    void Update() override;

private:
    void Apply();
};

}  // namespace Template
