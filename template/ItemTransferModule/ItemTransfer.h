#pragma once
// ItemTransfer: fire-and-forget moves and jumps of one object, described by the tween records of
// TweenSettings.h (read once, at the call). Each starts one tween on the object's cached transform
// (or rect) and calls `onComplete`, if given, when it ends; nothing running on the object is
// stopped. A tween whose object is destroyed is dropped without calling back.
#include "platform/math/Math.h"
#include "platform/ui/RectTransform.h"
#include "template/Core/BaseMono.h"
#include "template/Core/Callbacks.h"
#include "template/Scriptable/TweenSettings.h"

namespace Template {

class ItemTransfer {
public:
    ItemTransfer() = delete;

    // World position to `targetPos` over `moveDuration`, ease `moveEase`.
    static void TransferMove(BaseMono& obj, tb::Vec3 targetPos, const TweenMoveSettings& moveSettings,
                             Callback onComplete = {});
    // The same move at `moveSpeed` world units per second from where the object is now; already
    // there, it ends at once. A speed of 0 or less logs a warning and arrives at once.
    static void TransferMove(BaseMono& obj, tb::Vec3 targetPos,
                             const TweenMoveSpeedSettings& moveSpeedSettings, Callback onComplete = {});
    // Jump to `targetPosition`: `numOfJumps` hops of height `jumpPower` over `jumpDuration`; `jumpEase`
    // warps the whole jump.
    static void TransferJump(BaseMono& obj, tb::Vec3 targetPosition, const TweenJumpSettings& jumpSettings,
                             Callback onComplete = {});
    // Anchored-position move of the UI element's cached rect to where `targetRT` sits inside
    // `canvasRT` (taken at the call), over `moveDuration`, ease `moveEase`.
    static void TransferBaseUI(BaseMono& baseUI, const tb::RectTransform& targetRT,
                               const tb::RectTransform& canvasRT, const TweenMoveSettings& tweenSettings,
                               Callback onComplete = {});
};

}  // namespace Template
