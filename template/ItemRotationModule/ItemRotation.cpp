/*
 * Turns a settings record into one rotation tween on the object's transform and hands it the
 * callback, keeping no state of its own.
 */
#include "template/ItemRotationModule/ItemRotation.h"

#include "platform/tween/Tween.h"

namespace Template {

void ItemRotation::RotateGlobal(BaseMono& obj, tb::Vec3 targetRot,
                                const TweenRotationSettings& rotationSettings, Callback onComplete) {
    tb::Tween::Rotate(*obj.Transform(), targetRot, rotationSettings.duration, tb::RotateMode::Fast)
        .SetEase(rotationSettings.ease)
        .OnComplete(std::move(onComplete));
}

}  // namespace Template
