/*
 * Chains tweens through their completion callbacks to build punches and a bouncing move. The
 * punches share SafePunch, which runs three legs: to the rest value, to the peak and back to rest;
 * each public method supplies only the function that starts a leg. MoveOutBack calls itself once
 * per jump with a shorter loop. References are looked up again before each new leg, so a target
 * destroyed on the way ends the chain, and the final callback is then not called.
 */
#include "template/Utility/FlowmoExtensions.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/core/Log.h"
#include "platform/tween/Tween.h"
#include "template/Core/KeptRecords.h"

namespace Template {

namespace {

// One short leg and two long ones add up to the whole: 0.1 + 0.45 + 0.45 = 1. Change them
// together.
constexpr float REST_SHARE = 0.1f;    // first leg: to the rest value
constexpr float PUNCH_SHARE = 0.45f;  // second and third legs

// What a punch carries from leg to leg, kept outside the tween closures (KeptRecords), which hold
// only its lease and so fit their own room.
template <class Target, class Start>
struct PunchLegs {
    tb::Ref<Target> target;
    float duration = 0;
    // Called with leg 0, 1 or 2; leg 1 goes to the peak, the others to the rest value.
    Start start;
    Callback onGrowthComplete;
    Callback onComplete;
};

// Starts one leg on a live target; `start` receives the target and the leg's duration and returns the handle.
template <class Target, class Start>
void SafePunch(Target& target, float duration, Start start, Callback onGrowthComplete, Callback onComplete) {
    using Legs = PunchLegs<Target, Start>;
    auto legs = KeptRecords<Legs>::Take(
        Legs{&target, duration, start, std::move(onGrowthComplete), std::move(onComplete)});
    // Going to rest first keeps a punch that interrupts another from treating a half-punched value
    // as its base.
    start(target, 0, duration * REST_SHARE).OnComplete([legs = std::move(legs)]() mutable {
        Target* t = legs->target.Get();
        if (!t) return;
        // `legs->start` is evaluated before the capture moves `legs` away, an order C++17
        // guarantees for a call and its arguments.
        legs->start(*t, 1, legs->duration * PUNCH_SHARE).OnComplete([legs = std::move(legs)]() mutable {
            if (legs->onGrowthComplete) legs->onGrowthComplete();
            // Looked up after the growth callback, which may have destroyed the target.
            Target* t2 = legs->target.Get();
            if (!t2) return;
            const auto last = legs->start(*t2, 2, legs->duration * PUNCH_SHARE);
            if (legs->onComplete) last.OnComplete(std::move(legs->onComplete));
        });
    });
}

}  // namespace

void FlowmoExtensions::SafePunchScale(tb::Transform& transform, float targetScale, float originalScale,
                                      float duration, Callback onComplete, Callback onGrowthComplete) {
    SafePunchScale(transform, tb::Vec3(targetScale), tb::Vec3(originalScale), duration, std::move(onComplete),
                   std::move(onGrowthComplete));
}

void FlowmoExtensions::SafePunchScale(tb::Transform& transform, tb::Vec3 targetScale, tb::Vec3 originalScale,
                                      float duration, Callback onComplete, Callback onGrowthComplete) {
    SafePunch(
        transform, duration,
        [targetScale, originalScale](tb::Transform& t, int leg, float d) {
            return tb::Tween::Scale(t, leg == 1 ? targetScale : originalScale, d);
        },
        std::move(onGrowthComplete), std::move(onComplete));
}

void FlowmoExtensions::SafePunchRotation(tb::Transform& transform, tb::Vec3 originalRot,
                                         tb::Vec3 extraRotation, float duration, Callback onComplete) {
    SafePunch(
        transform, duration,
        [originalRot, extraRotation](tb::Transform& t, int leg, float d) {
            // The peak is a sum of Euler angles, rest plus extra, so `extraRotation` is relative
            // and `originalRot` absolute.
            return tb::Tween::Rotate(t, leg == 1 ? originalRot + extraRotation : originalRot, d,
                                     tb::RotateMode::Fast);
        },
        {}, std::move(onComplete));
}

void FlowmoExtensions::SafePunchLocalRotation(tb::Transform& transform, tb::Vec3 originalRot,
                                              tb::Vec3 extraRotation, float duration, Callback onComplete) {
    SafePunch(
        transform, duration,
        [originalRot, extraRotation](tb::Transform& t, int leg, float d) {
            return tb::Tween::LocalRotate(t, leg == 1 ? originalRot + extraRotation : originalRot, d,
                                          tb::RotateMode::Fast);
        },
        {}, std::move(onComplete));
}

void FlowmoExtensions::SafePunchColor(tb::Renderer& renderer, tb::Color originalColor, tb::Color targetColor,
                                      float duration, Callback onComplete, int materialIndex) {
    SafePunch(
        renderer, duration,
        [originalColor, targetColor, materialIndex](tb::Renderer& r, int leg, float d) {
            return tb::Tween::MaterialColor(r, leg == 1 ? targetColor : originalColor, d, materialIndex);
        },
        {}, std::move(onComplete));
}

void FlowmoExtensions::OnButtonPressed(tb::ObjectRef selected) {
    tb::GameObject* o = selected.Get();
    if (!o) return;
    // Over 0.15 s the scale takes 0.015 s to reach 1, 0.0675 s to reach 1.2 and 0.0675 s to
    // return. The rotation punch runs beside it with the same timing, tilting 10 degrees about Z.
    SafePunchScale(o->GetTransform(), 1.2f, 1, 0.15f);
    SafePunchLocalRotation(o->GetTransform(), {0, 0, 0}, {0, 0, 10}, 0.15f);
}

// One call makes one hit: move to the target, then, if jumps are left, back out part of the way
// and call again. `totalDuration` and the checks matter only in the first call; later ones take
// their time from `durationOfThisLoop`.
void FlowmoExtensions::MoveOutBack(tb::Transform& transform, tb::Vec3 targetPos, float totalDuration,
                                   int numJump, float jumpPercentNormalized, ActivityDo onHitTarget,
                                   ActivityDo onComplete, bool isInitialLoop, float durationOfThisLoop) {
    const float p = jumpPercentNormalized;
    float d = durationOfThisLoop;
    if (isInitialLoop) {
        // Written as a negated range so that NaN is refused too. Nothing moves and neither
        // callback runs.
        if (!(p >= 0 && p <= 1)) {
            tb::LogError("jumpPercentNormalized must be between [0, 1]");
            return;
        }
        if (numJump < 1) {
            tb::LogWarning("MoveOutBack of '" + transform.GetName() + "': numJump must be at least 1 (got " +
                           std::to_string(numJump) + "); making one jump");
            numJump = 1;
        }
        // d (1 + p + ... + p^(n-1)) = totalDuration; summed this way p = 0 needs no division by p.
        float sum = 0;
        float term = 1;
        // For 3 jumps, p = 0.5 and a total of 7, the sum is 1 + 0.5 + 0.25 = 1.75, so the loops
        // get 4, 2 and 1 seconds. The first term is 1, so the sum is never zero.
        for (int k = 0; k < numJump; ++k, term *= p) sum += term;
        d = totalDuration / sum;
    }
    const float clamped = std::clamp(p, 0.0f, 1.0f);
    // Measured from where this loop starts, so the bounces shrink: from 10 units away with p = 0.5
    // the object backs out to 5, then to 2.5.
    const tb::Vec3 bounce = targetPos + (transform.Position() - targetPos) * clamped;
    const tb::Ref<tb::Transform> ref = &transform;
    // The way in takes d / (1 + p) and the way out p times that, together d. For d = 3 and p = 0.5
    // that is 2 s in and 1 s out.
    tb::Tween::Move(transform, targetPos, d / (clamped + 1))
        .SetEase(tb::Ease::InQuart)
        .OnComplete([ref, targetPos, totalDuration, numJump, p, clamped, d, bounce,
                     onHitTarget = std::move(onHitTarget), onComplete = std::move(onComplete)]() mutable {
            // Runs at every hit, the last included, and there before `onComplete`.
            if (onHitTarget) onHitTarget();
            const int left = numJump - 1;
            // The last hit ends the move at the target, with no way out after it.
            if (left <= 0) {
                if (onComplete) onComplete();
                return;
            }
            // Looked up after `onHitTarget`, which may have destroyed the object.
            tb::Transform* t = ref.Get();
            if (!t) return;
            tb::Tween::Move(*t, bounce, d * clamped / (clamped + 1))
                .SetEase(tb::Ease::OutQuart)
                .OnComplete([ref, targetPos, totalDuration, left, p, clamped, d,
                             onHitTarget = std::move(onHitTarget),
                             onComplete = std::move(onComplete)]() mutable {
                    tb::Transform* t2 = ref.Get();
                    if (!t2) return;
                    // Passing false skips the checks and the sum; the next loop lasts p times this
                    // one, matching the series summed in the first call.
                    MoveOutBack(*t2, targetPos, totalDuration, left, p, std::move(onHitTarget),
                                std::move(onComplete), false, clamped * d);
                });
        });
}

}  // namespace Template
