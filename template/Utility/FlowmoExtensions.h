#pragma once
// FlowmoExtensions: "safe" punches that always end exactly on a given rest value (scale, world or
// local rotation, material colour), the button-press punch, and a bouncing arrival (MoveOutBack).
// A safe punch is three absolute tweens in a row, each started when the last completes: to the
// rest value (duration x 0.1), to the punch value (x 0.45), back to rest (x 0.45); default ease.
// Overlapping punches therefore cannot drift. Nothing running on the target is stopped.
#include "platform/math/Math.h"
#include "platform/render/Render.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "template/Core/Callbacks.h"

namespace Template {

class FlowmoExtensions {
public:
    using ActivityDo = Template::ActivityDo;

    FlowmoExtensions() = delete;

    // Uniform local scale: originalScale, targetScale (then onGrowthComplete), originalScale, onComplete.
    static void SafePunchScale(tb::Transform& transform, float targetScale = 1.2f, float originalScale = 1,
                               float duration = 0.15f, Callback onComplete = {},
                               Callback onGrowthComplete = {});
    static void SafePunchScale(tb::Transform& transform, tb::Vec3 targetScale, tb::Vec3 originalScale,
                               float duration = 0.15f, Callback onComplete = {},
                               Callback onGrowthComplete = {});
    // World rotation, the shortest way: originalRot, originalRot + extraRotation, originalRot (Euler
    // degrees).
    static void SafePunchRotation(tb::Transform& transform, tb::Vec3 originalRot, tb::Vec3 extraRotation,
                                  float duration = 0.15f, Callback onComplete = {});
    // The same on the local rotation.
    static void SafePunchLocalRotation(tb::Transform& transform, tb::Vec3 originalRot, tb::Vec3 extraRotation,
                                       float duration = 0.15f, Callback onComplete = {});
    // Main colour of the renderer's material `materialIndex`: originalColor, targetColor, originalColor.
    static void SafePunchColor(tb::Renderer& renderer, tb::Color originalColor, tb::Color targetColor,
                               float duration = 0.15f, Callback onComplete = {}, int materialIndex = 0);

    // The press punch of the UI object that has the input focus (passed by the pressed button):
    // scale 1 -> 1.2 -> 1 and local rotation 0 -> 10 degrees about Z -> 0, 0.15 s each. Nothing for
    // a missing object.
    static void OnButtonPressed(tb::ObjectRef selected);

    // Falls onto `targetPos` and bounces back out a fraction p (`jumpPercentNormalized`, 0..1) of the
    // way, `numJump` times, each bounce p times shorter in distance and time; the loop durations
    // d, p d, p^2 d, ... add up to `totalDuration`. Each fall takes d / (p + 1) (InQuart), each
    // bounce d p / (p + 1) (OutQuart). `onHitTarget` runs at every hit, `onComplete` right after the
    // last. p outside [0, 1] logs the error "jumpPercentNormalized must be between [0, 1]" and
    // nothing moves; fewer than 1 jump counts as 1. The last two arguments serve the recursion.
    static void MoveOutBack(tb::Transform& transform, tb::Vec3 targetPos, float totalDuration, int numJump,
                            float jumpPercentNormalized, ActivityDo onHitTarget = {},
                            ActivityDo onComplete = {}, bool isInitialLoop = true,
                            float durationOfThisLoop = 0);
};

}  // namespace Template
