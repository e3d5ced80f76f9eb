/*
 * Turns settings records into single tweens: three methods drive a world transform, the last an
 * anchored UI rect. Both TransferMove overloads end in the same Move tween; the speed-based one
 * first derives its duration from the distance. No state is kept here between calls.
 */
#include "template/ItemTransferModule/ItemTransfer.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/tween/Tween.h"
#include "template/UI/UIUtility.h"

namespace Template {

void ItemTransfer::TransferMove(BaseMono& obj, tb::Vec3 targetPos, const TweenMoveSettings& moveSettings,
                                Callback onComplete) {
    tb::Tween::Move(*obj.Transform(), targetPos, moveSettings.moveDuration)
        .SetEase(moveSettings.moveEase)
        .OnComplete(std::move(onComplete));
}

void ItemTransfer::TransferMove(BaseMono& obj, tb::Vec3 targetPos,
                                const TweenMoveSpeedSettings& moveSpeedSettings, Callback onComplete) {
    tb::Transform& t = *obj.Transform();
    // Stays 0 when the speed is not positive, which avoids dividing by zero and still starts the
    // tween that carries onComplete. Otherwise 6 units at speed 3 give 2 seconds.
    float duration = 0;
    if (moveSpeedSettings.moveSpeed > 0)
        duration = glm::distance(t.Position(), targetPos) / moveSpeedSettings.moveSpeed;
    else
        tb::LogWarning("TransferMove of '" + obj.GetName() + "': moveSpeed must be above 0 (got " +
                       std::to_string(moveSpeedSettings.moveSpeed) + "); arriving at once");
    tb::Tween::Move(t, targetPos, duration)
        .SetEase(moveSpeedSettings.moveEase)
        .OnComplete(std::move(onComplete));
}

void ItemTransfer::TransferJump(BaseMono& obj, tb::Vec3 targetPosition, const TweenJumpSettings& jumpSettings,
                                Callback onComplete) {
    tb::Tween::Jump(*obj.Transform(), targetPosition, jumpSettings.jumpPower, jumpSettings.numOfJumps,
                    jumpSettings.jumpDuration)
        .SetEase(jumpSettings.jumpEase)
        .OnComplete(std::move(onComplete));
}

void ItemTransfer::TransferBaseUI(BaseMono& baseUI, const tb::RectTransform& targetRT,
                                  const tb::RectTransform& canvasRT, const TweenMoveSettings& tweenSettings,
                                  Callback onComplete) {
    tb::RectTransform* rect = baseUI.RectTransform();
    // Without a rect no tween is started, so onComplete is not called on this path.
    if (!rect) {
        tb::LogError("TransferBaseUI: '" + baseUI.GetName() + "' has no RectTransform; not moved");
        return;
    }
    // An anchored position is relative to its own parent, so targetRT's place is first expressed
    // in canvasRT's space.
    const tb::Vec2 target = UIUtility::GetRootCanvasPosition(targetRT, canvasRT);
    tb::Tween::AnchorPos(*rect, target, tweenSettings.moveDuration)
        .SetEase(tweenSettings.moveEase)
        .OnComplete(std::move(onComplete));
}

}  // namespace Template
