#include "template/TweenAnimations/TweenAnimation.h"

#include "platform/tween/Tween.h"

namespace Template {

void TweenAnimation::SafePunchScale(tb::Transform& obj, const TweenScaleSettings& tweenScaleSettings,
                                    Action onComplete) {
    const tb::Vec3 original = obj.LocalScale();
    const float half = tweenScaleSettings.duration * 0.5f;
    const tb::Vec3 back = original * tweenScaleSettings.originalScaleMult;
    const tb::Ease easeBack = tweenScaleSettings.easeToOriginal;
    const tb::Ref<tb::Transform> ref = &obj;
    tb::Tween::Scale(obj, original * tweenScaleSettings.targetScaleMult, half)
        .SetEase(tweenScaleSettings.easeToTarget)
        .OnComplete([ref, back, half, easeBack, onComplete = std::move(onComplete)]() mutable {
            tb::Transform* t = ref.Get();
            if (!t) return;
            tb::Tween::Scale(*t, back, half).SetEase(easeBack).OnComplete(std::move(onComplete));
        });
}

void TweenAnimation::Rotate(tb::Transform& obj) {
    tb::Tween::LocalRotate(obj, {360, 0, 0}, 0.5f, tb::RotateMode::LocalAxisAdd);
}

}  // namespace Template
