#pragma once
// ItemRotation: a fire-and-forget world rotation of one object the shortest way, described by a
// TweenRotationSettings record (read once, at the call); `onComplete`, if given, runs at the end.
#include "platform/math/Math.h"
#include "template/Core/BaseMono.h"
#include "template/Core/Callbacks.h"
#include "template/Scriptable/TweenSettings.h"

namespace Template {

class ItemRotation {
public:
    ItemRotation() = delete;

    // World rotation of the cached transform to `targetRot` (Euler degrees), over `duration`, ease `ease`.
    static void RotateGlobal(BaseMono& obj, tb::Vec3 targetRot, const TweenRotationSettings& rotationSettings,
                             Callback onComplete = {});
};

}  // namespace Template
