#include "game/Creative/CreativeCross.h"

#include "game/ToyModule/ToyEvents.h"
#include "platform/ui/RectTransform.h"

namespace Toybelt {

void CreativeCross::Init() {
    ToyEvents::OnToyInputBlocked.Subscribe(this, &CreativeCross::HandleToyInputBlocked);
}

void CreativeCross::OnDisable() {
    ToyEvents::OnToyInputBlocked.Unsubscribe(this, &CreativeCross::HandleToyInputBlocked);
}

void CreativeCross::HandleToyInputBlocked(Toy* /*toy*/) {
    Template::CreativeHand* hand = creativeHand.Get();
    if (hand) hand->FollowPointer();  // the refusal comes with the press, before the hand's update
    tb::RectTransform* handRect = hand ? hand->rectTransform.Get() : nullptr;
    if (tb::RectTransform* own = RectTransform(); own && handRect)
        own->anchoredPosition = handRect->anchoredPosition;
    if (tb::Transform* gfx = gfxMain.Get()) {
        gfx->GetGameObject().SetActive(false);
        gfx->GetGameObject().SetActive(true);
    }
}

}  // namespace Toybelt
