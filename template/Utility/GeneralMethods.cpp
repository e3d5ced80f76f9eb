#include "template/Utility/GeneralMethods.h"

#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"
#include "template/Pool/PoolingPattern.h"

namespace Template {

namespace {
// At the end of a jump: the callback first, then back into the pool if the item is still there.
auto CallThenPool(tb::Ref<tb::Transform> item, std::shared_ptr<PoolingPattern> pool, Action callback) {
    return [item, pool = std::move(pool), callback = std::move(callback)] {
        if (callback) callback();
        if (!pool) return;
        if (tb::Transform* t = item.Get()) pool->AddObjToPool(&t->GetGameObject());
    };
}
}  // namespace

void GeneralMethods::JumpToTarget(tb::Transform& item, tb::Vec3 targetPos,
                                  std::shared_ptr<PoolingPattern> backToPool, float jumpPower, float duration,
                                  tb::Ease ease, Action onJumpComplete) {
    tb::Tween::Jump(item, targetPos, jumpPower, 1, duration)
        .SetEase(ease)
        .OnComplete(CallThenPool(&item, std::move(backToPool), std::move(onJumpComplete)));
}

void GeneralMethods::DropItemOnPlace(tb::Transform& item, tb::Transform& holder, GeneralDelegate onDropDone,
                                     std::shared_ptr<PoolingPattern> backToPool, float jumpPower,
                                     bool isHolderParent, float duration, int numberOfJumps, tb::Ease ease) {
    item.SetParent(isHolderParent ? &holder : nullptr, true);
    tb::Tween::Jump(item, holder.Position(), jumpPower, numberOfJumps, duration)
        .SetEase(ease)
        .OnComplete(CallThenPool(&item, std::move(backToPool), std::move(onDropDone)));
}

void GeneralMethods::FadeUIObject(tb::Ref<tb::CanvasGroup> canvasGroup, float startAlpha, float targetAlpha,
                                  float duration, float initDelay, GeneralDelegate onFadeDone) {
    tb::CanvasGroup* group = canvasGroup.Get();
    if (!group) return;
    fadeAlphaValue = startAlpha;
    // Each fade runs its own value (fadeAlphaValue only mirrors the latest step), so fades of two
    // groups at once do not write each other's alpha.
    tb::Tween::To([startAlpha] { return startAlpha; },
                  [canvasGroup](float alpha) {
                      fadeAlphaValue = alpha;
                      if (tb::CanvasGroup* g = canvasGroup.Get()) g->alpha = alpha;
                  },
                  targetAlpha, duration)
        .SetTarget(*group)
        .SetUpdate(true)
        .SetDelay(initDelay)
        .SetId(group->GetGameObject().name)
        .OnComplete(std::move(onFadeDone));
}

}  // namespace Template
