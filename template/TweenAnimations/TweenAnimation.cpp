/*
 * Runs fire-and-forget tweens on a transform the caller owns. The punch reads the scale once,
 * works out both goals from it and stores the second leg in a kept record; the first leg's
 * completion takes that record and starts the way back.
 */
#include "template/TweenAnimations/TweenAnimation.h"

#include "platform/tween/Tween.h"
#include "template/Core/KeptRecords.h"

namespace Template {

namespace {
// The second leg's state, kept outside the tween closure (KeptRecords) so that it fits its room.
struct BackLeg {
    tb::Ref<tb::Transform> target;
    tb::Vec3 back{1, 1, 1};
    float half = 0;
    tb::Ease ease = tb::Ease::Linear;
    Action onComplete;
};
}  // namespace

void TweenAnimation::SafePunchScale(tb::Transform& obj, const TweenScaleSettings& tweenScaleSettings,
                                    Action onComplete) {
    const tb::Vec3 original = obj.LocalScale();
    const float half = tweenScaleSettings.duration * 0.5f;
    // With scale 2, multipliers 1.5 and 1 and duration 0.4, the object goes to 3 in 0.2 s and back
    // to 2 in 0.2 s.
    auto leg = KeptRecords<BackLeg>::Take(BackLeg{&obj, original * tweenScaleSettings.originalScaleMult, half,
                                                  tweenScaleSettings.easeToOriginal, std::move(onComplete)});
    tb::Tween::Scale(obj, original * tweenScaleSettings.targetScaleMult, half)
        .SetEase(tweenScaleSettings.easeToTarget)
        .OnComplete([leg = std::move(leg)]() mutable {
            tb::Transform* t = leg->target.Get();
            // An object destroyed during the first leg ends the punch here, and `onComplete` is
            // not called.
            if (!t) return;
            const tb::TweenHandle back = tb::Tween::Scale(*t, leg->back, leg->half).SetEase(leg->ease);
            if (leg->onComplete) back.OnComplete(std::move(leg->onComplete));
        });
}

void TweenAnimation::Rotate(tb::Transform& obj) {
    tb::Tween::LocalRotate(obj, {360, 0, 0}, 0.5f, tb::RotateMode::LocalAxisAdd);
}

}  // namespace Template
