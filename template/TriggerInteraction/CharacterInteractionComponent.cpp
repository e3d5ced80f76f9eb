/*
 * Turns raw trigger callbacks into start and end notices, using ItemsTriggered to drop repeated
 * entries and exits without an entry. The optional callback is told first, then the object's
 * IInteractable through the virtual methods, which a subclass can override.
 */
#include "template/TriggerInteraction/CharacterInteractionComponent.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "template/CharacterModule/BaseCharacter.h"

namespace Template {

void CharacterInteractionComponent::Awake() {
    _character = GetGameObject().GetComponentInParent<BaseCharacter>(true);
}

BaseCharacter* CharacterInteractionComponent::Character() const {
    return _character.Get();
}

void CharacterInteractionComponent::OnTriggerEnter(tb::Collider& other) {
    tb::Transform* t = &other.GetTransform();
    // Objects are told apart by transform, so several colliders on one object count as one entry.
    if (std::find(ItemsTriggered.begin(), ItemsTriggered.end(), tb::Ref<tb::Transform>(t)) !=
        ItemsTriggered.end())
        return;
    // The object is listed only after the notices, so LastInteractedObj() called during them still
    // gives the earlier one.
    if (onTriggerStateModified) onTriggerStateModified(t, true);
    OnInteractStart(t);
    ItemsTriggered.emplace_back(t);
}

void CharacterInteractionComponent::OnTriggerExit(tb::Collider& other) {
    tb::Transform* t = &other.GetTransform();
    const auto it = std::find(ItemsTriggered.begin(), ItemsTriggered.end(), tb::Ref<tb::Transform>(t));
    if (it == ItemsTriggered.end()) return;
    // During the exit notices the object is still listed.
    if (onTriggerStateModified) onTriggerStateModified(t, false);
    OnInteractEnd(t);
    // The callbacks may have changed the list: remove by value.
    std::erase(ItemsTriggered, tb::Ref<tb::Transform>(t));
}

void CharacterInteractionComponent::OnInteractStart(tb::Transform* t) {
    if (auto* interactable = t->GetGameObject().GetComponent<IInteractable>())
        interactable->OnInteractStart(&GetTransform());
}

void CharacterInteractionComponent::OnInteractEnd(tb::Transform* t) {
    if (auto* interactable = t->GetGameObject().GetComponent<IInteractable>())
        interactable->OnInteractEnd(&GetTransform());
}

tb::Transform* CharacterInteractionComponent::LastInteractedObj() const {
    // Searches from the newest entry and skips references that no longer resolve: if the last of
    // two is gone, the first is returned.
    for (auto it = ItemsTriggered.rbegin(); it != ItemsTriggered.rend(); ++it)
        if (tb::Transform* t = it->Get()) return t;
    return nullptr;
}

}  // namespace Template
