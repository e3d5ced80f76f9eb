#pragma once
// GeneralMethods (motion part): a jump that can hand the object back to a pool, a drop into a
// holder, and a canvas-group fade. Fire-and-forget; nothing running on the object is stopped.
// Callbacks run before an object goes back into its pool.
#include <memory>

#include "platform/math/Math.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Ease.h"
#include "platform/ui/CanvasGroup.h"
#include "template/Core/Callbacks.h"

namespace Template {

class PoolingPattern;

class GeneralMethods {
public:
    using GeneralDelegate = Template::GeneralDelegate;

    GeneralMethods() = delete;

    // The alpha the latest fade step wrote.
    static inline float fadeAlphaValue = 0;

    // One jump of `item` to `targetPos`; at the end `onJumpComplete`, then the item goes back into
    // `backToPool` (if given and the item still exists).
    static void JumpToTarget(tb::Transform& item, tb::Vec3 targetPos,
                             std::shared_ptr<PoolingPattern> backToPool = {}, float jumpPower = 0.5f,
                             float duration = 1, tb::Ease ease = tb::Ease::Linear,
                             Action onJumpComplete = {});
    // Re-parents `item` under `holder` (or to the scene root when not `isHolderParent`) keeping its
    // world pose, then jumps it to where the holder is now; at the end `onDropDone`, then the item
    // goes back into `backToPool` (if given and the item still exists).
    static void DropItemOnPlace(tb::Transform& item, tb::Transform& holder, GeneralDelegate onDropDone = {},
                                std::shared_ptr<PoolingPattern> backToPool = {}, float jumpPower = 0.5f,
                                bool isHolderParent = true, float duration = 0.5f, int numberOfJumps = 1,
                                tb::Ease ease = tb::Ease::Linear);
    // Fades the group's alpha from `startAlpha` to `targetAlpha` over `duration` real seconds after
    // `initDelay`, then `onFadeDone`. Nothing at all for a missing group; a group destroyed during
    // the fade ends it without the callback. The tween's id is the name of the group's object.
    static void FadeUIObject(tb::Ref<tb::CanvasGroup> canvasGroup, float startAlpha = 0,
                             float targetAlpha = 1, float duration = 0.5f, float initDelay = 0,
                             GeneralDelegate onFadeDone = {});
};

}  // namespace Template
