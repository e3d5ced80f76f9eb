#pragma once
// ObjectAnimator: configured feedback effects on one graphic transform: a rotation shake and a
// scale up-and-back that never overlap themselves, a squash-and-bounce, and an endless position
// shake. StopShake kills every tween on the graphic.
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "template/Core/BaseMono.h"
#include "template/Core/Callbacks.h"

namespace Template {

class ObjectAnimator : public BaseMono {
public:
    float shakeDuration = 1;   // Shake
    int shakeStrength = 90;    // Shake, degrees
    int vibrato = 10;          // Shake
    int shakeRandomness = 90;  // Shake

    float bounceDuration1 = 1;                // Bounce, growing leg
    float bounceDuration2 = 1;                // Bounce, settling leg
    float bounceSmallScale = 0.5f;            // Bounce, start factor
    float bounceBigScale = 1.5f;              // Bounce, peak factor
    tb::Ease bounceEase1 = tb::Ease::Linear;  // Bounce, growing leg
    tb::Ease bounceEase2 = tb::Ease::Linear;  // Bounce, settling leg

    float scaleUp = 1.5f;                        // ScaleUpDown, absolute peak scale
    float scaleUpTime = 0.5f;                    // ScaleUpDown, up leg
    float scaleResetTime = 0.5f;                 // ScaleUpDown, down leg
    tb::Ease scaleUpEase = tb::Ease::Linear;     // ScaleUpDown, up leg
    tb::Ease scaleResetEase = tb::Ease::Linear;  // ScaleUpDown, down leg

    float shakeDurationFo = 1;   // ShakeForever
    float shakeStrengthFo = 90;  // ShakeForever, distance on each axis
    int vibratoFo = 10;          // ShakeForever
    int shakeRandomnessFo = 90;  // ShakeForever

    tb::Ref<tb::Transform> graphic;  // what every effect animates; set in the editor

    // Rotation shake (fading out); ignored, `onDone` included, while one runs.
    void Shake(Action onDone = {});
    // Shrinks at once to bounceSmallScale x the scale now, grows to bounceBigScale x, settles back. No guard.
    void Bounce(Action onDone = {});
    // To the absolute scale (scaleUp, scaleUp, scaleUp) and back to the scale now; ignored while one runs.
    void ScaleUpDown(Action onDone = {});
    // Position shake that starts itself again at every end, until StopShake.
    void ShakeForever();
    // Kills every tween on the graphic without completing it; their `onDone` never run, and Shake
    // and ScaleUpDown may be played again at once.
    void StopShake();

    bool CanShake() const { return _canShake || !_shakeTween.IsActive(); }
    bool CanScaleUp() const { return _canScaleUp || !_scaleTween.IsActive(); }

private:
    tb::Transform* GraphicOrError(const char* effect) const;

    bool _canShake = true;    // false while a Shake runs
    bool _canScaleUp = true;  // false while a ScaleUpDown runs
    // The running leg of each guarded effect: a guard whose tween was killed elsewhere is released.
    tb::TweenHandle _shakeTween;
    tb::TweenHandle _scaleTween;
};

}  // namespace Template
