/*
 * Each effect looks up the graphic, then starts a tween whose completion carries it on to the next
 * leg, the next round, the guard's release or the caller's `onDone`. Shake and ScaleUpDown pair a
 * flag with a tween handle: the flag is cleared at the start and set at the natural end, and the
 * handle reopens the guard when the tween was killed elsewhere. Completions look their references
 * up again, since the animator or the graphic may be gone by then.
 */
#include "template/TweenAnimations/ObjectAnimator.h"

#include <string>

#include "platform/core/Log.h"

namespace Template {

tb::Transform* ObjectAnimator::GraphicOrError(const char* effect) const {
    tb::Transform* g = graphic.Get();
    if (!g)
        tb::LogError("ObjectAnimator '" + GetName() + "': field graphic is empty; " + effect + " not played");
    return g;
}

void ObjectAnimator::Shake(Action onDone) {
    if (!CanShake()) return;
    tb::Transform* g = GraphicOrError("Shake");
    if (!g) return;
    _canShake = false;
    const tb::Ref<ObjectAnimator> self = this;
    _shakeTween = tb::Tween::ShakeRotation(*g, shakeDuration, static_cast<float>(shakeStrength), vibrato,
                                           static_cast<float>(shakeRandomness), true)
                      .OnComplete([self, onDone = std::move(onDone)] {
                          // The guard opens before `onDone` runs, so `onDone` may itself call
                          // Shake.
                          if (ObjectAnimator* a = self.Get()) a->_canShake = true;
                          if (onDone) onDone();
                      });
}

void ObjectAnimator::Bounce(Action onDone) {
    tb::Transform* g = GraphicOrError("Bounce");
    if (!g) return;
    const tb::Vec3 final = g->LocalScale();
    // With a scale of 2 and factors 0.5 and 1.5, the graphic jumps to 1, grows to 3 and settles at
    // 2.
    g->SetLocalScale(final * bounceSmallScale);
    const tb::Ref<tb::Transform> ref = g;
    // Copied now, so the settling leg needs only the graphic, not this animator.
    const float duration2 = bounceDuration2;
    const tb::Ease ease2 = bounceEase2;
    tb::Tween::Scale(*g, final * bounceBigScale, bounceDuration1)
        .SetEase(bounceEase1)
        .OnComplete([ref, final, duration2, ease2, onDone = std::move(onDone)]() mutable {
            tb::Transform* t = ref.Get();
            if (!t) return;
            tb::Tween::Scale(*t, final, duration2).SetEase(ease2).OnComplete(std::move(onDone));
        });
}

void ObjectAnimator::ScaleUpDown(Action onDone) {
    if (!CanScaleUp()) return;
    tb::Transform* g = GraphicOrError("ScaleUpDown");
    if (!g) return;
    _canScaleUp = false;
    // Read while the guard is closed to other calls, so a second call cannot take a half-grown
    // scale as the one to return to.
    const tb::Vec3 reset = g->LocalScale();
    const float resetTime = scaleResetTime;
    const tb::Ease resetEase = scaleResetEase;
    const tb::Ref<ObjectAnimator> self = this;
    _scaleTween = tb::Tween::Scale(*g, tb::Vec3(scaleUp), scaleUpTime)
                      .SetEase(scaleUpEase)
                      .OnComplete([self, reset, resetTime, resetEase, onDone = std::move(onDone)]() mutable {
                          ObjectAnimator* a = self.Get();
                          if (!a) return;
                          tb::Transform* t = a->graphic.Get();
                          if (!t) return;
                          // The handle must move on to the down leg: the up leg has ended, and
                          // CanScaleUp has to follow the tween that is running now.
                          a->_scaleTween = tb::Tween::Scale(*t, reset, resetTime)
                                               .SetEase(resetEase)
                                               .OnComplete([self, onDone = std::move(onDone)] {
                                                   if (ObjectAnimator* b = self.Get()) b->_canScaleUp = true;
                                                   if (onDone) onDone();
                                               });
                      });
}

void ObjectAnimator::ShakeForever() {
    tb::Transform* g = GraphicOrError("ShakeForever");
    if (!g) return;
    const tb::Ref<ObjectAnimator> self = this;
    tb::Tween::ShakePosition(*g, shakeDurationFo, tb::Vec3(shakeStrengthFo), vibratoFo,
                             static_cast<float>(shakeRandomnessFo), true)
        .OnComplete([self] {
            // Each round starts the next from its completion, so killing the running tween also
            // ends the chain.
            if (ObjectAnimator* a = self.Get()) a->ShakeForever();
        });
}

void ObjectAnimator::StopShake() {
    if (tb::Transform* g = graphic.Get()) tb::Tween::Kill(*g);
    // A killed tween never reaches the completion that sets these flags, so they are set here.
    _canShake = true;
    _canScaleUp = true;
}

}  // namespace Template
