/*
 * Builds ready-made toys for a creative scene and can send one into a toy slot. CreateObject
 * copies the prefab, prepares the toy, then makes, colours and attaches its initial parts one by
 * one. TransferObject looks up a free slot, fills it, and starts the arm and the jump together;
 * the slot handler's AddVisually waits for the jump to end.
 */
#include "game/Creative/ToyTrail.h"

#include "game/ComponentAccess/ComponentFinder.h"
#include "game/ObjectCreation/ObjectCreator.h"
#include "game/ToyModule/Toy.h"
#include "game/ToyModule/ToySettings.h"
#include "game/ToySlots/ToySlotHandler.h"
#include "platform/core/Log.h"
#include "platform/scene/EngineApi.h"
#include "template/ItemTransferModule/ItemTransfer.h"

namespace Toybelt {

Template::BaseMono* ToyTrail::CreateObject(Template::ColorType colorType) {
    if (!toyPrefab) {
        tb::LogError("ToyTrail '" + GetName() + "': toyPrefab is not set; no toy is made");
        return nullptr;
    }
    tb::GameObject* copy = tb::Instantiate(*toyPrefab);
    Toy* toy = copy ? copy->GetComponent<Toy>() : nullptr;
    if (!toy) {
        tb::LogError("ToyTrail '" + GetName() + "': toyPrefab \"" + toyPrefab->ResourcePath() +
                     "\" has no Toy on its root; no toy is made");
        // The copy exists although its root has no Toy, so it is destroyed here; otherwise it
        // would stay in the scene unused.
        if (copy) GetGameObject().GetEngine().Destroy(copy);
        return nullptr;
    }
    toy->GetTransform().SetLocalScale(tb::Vec3(toyScale));
    toy->Init();
    toy->DisableInput();
    if (Template::ColorComponent* color = toy->colorComponent.Get()) color->SetColor(colorType);
    ObjectCreator* creator = ObjectCreator::instance();
    ConnectionComponent* connection = toy->connectionComponent.Get();
    // A part that fails is logged and skipped, and the toy is still returned: if the second of
    // three parts fails, it wears the first and the third.
    for (ToyPartType type : initialParts) {
        ToyPart* part = creator ? creator->CreateToyPart(type) : nullptr;
        if (!part || !connection) {
            tb::LogError(
                "ToyTrail '" + GetName() + "': no " + ToyPartName(type) +
                " part could be made or attached (ObjectCreator toyParts, the toy's connectionComponent)");
            // A part made for a toy without a connection component has nothing to hold it.
            if (part) GetGameObject().GetEngine().Destroy(&part->GetGameObject());
            continue;
        }
        part->GetTransform().SetLocalScale(tb::Vec3(toyScale));
        if (Template::ColorComponent* partColor = part->colorComponent.Get()) partColor->SetColor(colorType);
        connection->ConnectPartLogic(part);
        connection->ConnectPartVisual(part, toy);
    }
    return toy;
}

void ToyTrail::TransferObject(Template::BaseMono& toyToTransfer) {
    auto* toy = dynamic_cast<Toy*>(&toyToTransfer);
    ComponentFinder* finder = ComponentFinder::instance();
    ToySlotHandler* handler = finder ? finder->ToySlotHandler() : nullptr;
    Template::Slot* empty = nullptr;
    if (!toy || !handler || !handler->TryGetEmptySlot(empty)) return;
    auto* slot = dynamic_cast<ToySlot*>(empty);
    if (!slot) return;
    // Done before the jump starts, not on landing.
    slot->FillSlot(toy);
    if (HandleArm* arm = slot->handleArm.Get())
        if (const tb::Transform* hold = slot->toyHoldPoint.Get()) arm->MoveTo(hold->Position());
    static const ToySettings defaults;
    const ToySettings* settings = ToySettings::Instance();
    const tb::Transform* holder = slot->objectHolder.Get();
    // Without an object holder the toy jumps to the slot's own position.
    const tb::Vec3 target = holder ? holder->Position() : slot->GetTransform().Position();
    // The callback runs when the jump ends, so it holds Refs instead of raw pointers; if the
    // handler is gone by then, nothing is called.
    const tb::Ref<Toy> self = toy;
    const tb::Ref<ToySlotHandler> handlerRef = handler;
    Template::ItemTransfer::TransferJump(*toy, target, (settings ? *settings : defaults).jumpOnSlotSettings,
                                         [self, handlerRef] {
                                             if (ToySlotHandler* h = handlerRef.Get())
                                                 h->AddVisually(self.Get());
                                         });
}

}  // namespace Toybelt
