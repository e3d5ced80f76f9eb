/*
 * Answers each refused toy input by moving its own rect to the hand and replaying the graphic: a
 * scale tween pops it in and a delayed call hides it. The delayed call is targeted at the
 * graphic's object, so the next refusal can cancel it there.
 */
#include "game/Creative/CreativeCross.h"

#include <vector>

#include "game/ToyModule/ToyEvents.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Toybelt {

void CreativeCross::Init() {
    ToyEvents::OnToyInputBlocked.Subscribe(this, &CreativeCross::HandleToyInputBlocked);
    std::vector<tb::Image*> images;
    GetGameObject().GetComponentsInChildren(images, true);
    for (tb::Image* image : images) image->raycastTarget = false;
    // Texts carry a raycast flag of their own, so clearing the images alone would leave them able
    // to catch a tap.
    std::vector<tb::Text*> texts;
    GetGameObject().GetComponentsInChildren(texts, true);
    for (tb::Text* text : texts) text->raycastTarget = false;
}

void CreativeCross::OnDisable() {
    ToyEvents::OnToyInputBlocked.Unsubscribe(this, &CreativeCross::HandleToyInputBlocked);
}

void CreativeCross::HandleToyInputBlocked(Toy* /*toy*/) {
    Template::CreativeHand* hand = creativeHand.Get();
    if (hand) hand->FollowPointer();  // the refusal comes with the press, before the hand's update
    tb::RectTransform* handRect = hand ? hand->rectTransform.Get() : nullptr;
    // Anchored positions are copied as they are, so the cross meets the hand only if both rects
    // have matching anchors and parent space.
    if (tb::RectTransform* own = RectTransform(); own && handRect)
        own->anchoredPosition = handRect->anchoredPosition;
    if (tb::Transform* gfx = gfxMain.Get()) {
        tb::GameObject& cross = gfx->GetGameObject();
        // Cancels the hide still pending from an earlier refusal. With a show time of 0.6,
        // refusals at 0 and 0.4 would otherwise hide the second cross at 0.6 instead of 1.0.
        tb::Tween::Kill(cross);
        cross.SetActive(false);
        cross.SetActive(true);
        gfx->SetLocalScale({0.5f, 0.5f, 0.5f});
        // OutBack overshoots full size briefly before it settles at 1.
        tb::Tween::Scale(*gfx, 1.0f, popTime).SetEase(tb::Ease::OutBack);
        const tb::ObjectRef ref = &cross;
        tb::Tween::DelayedCall(showTime, [ref] {
            if (tb::GameObject* o = ref.Get()) o->SetActive(false);
        }).SetTarget(cross);
    }
}

}  // namespace Toybelt
