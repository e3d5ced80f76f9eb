#pragma once
// Interaction triggers: a CharacterInteractionComponent on a character's trigger tells the
// interactable objects that come inside (IInteractable) when the character arrives and leaves.
#include <functional>
#include <vector>

#include "platform/physics/DynamicsWorld.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Template {

class BaseCharacter;

class IInteractable {
public:
    virtual ~IInteractable() = default;
    virtual void OnInteractStart(tb::Transform* character) = 0;
    virtual void OnInteractEnd(tb::Transform* character) = 0;
};

class CharacterInteractionComponent : public tb::Component, public tb::ITriggerHandler {
public:
    // The other object's transform; true on entry, false on exit.
    std::function<void(tb::Transform*, bool)> onTriggerStateModified;

    // An entry not already inside: onTriggerStateModified(t, true), OnInteractStart(t), then it is
    // appended. A second entry without a leave does nothing.
    void OnTriggerEnter(tb::Collider& other) override;
    // A leave of one inside: onTriggerStateModified(t, false), OnInteractEnd(t), then it is removed.
    void OnTriggerExit(tb::Collider& other) override;

    // Tell the IInteractable on t (if any) that this component's object came or went.
    virtual void OnInteractStart(tb::Transform* t);
    virtual void OnInteractEnd(tb::Transform* t);

    // The last one still inside; needs at least one (null otherwise).
    tb::Transform* LastInteractedObj() const;
    BaseCharacter* Character() const;

protected:
    void Awake() override;

    std::vector<tb::Ref<tb::Transform>> ItemsTriggered;  // inside now, in entry order

private:
    tb::Ref<BaseCharacter> _character;
};

}  // namespace Template
