/*
 * Turns coloured boxes on a belt into parts that fly onto toys. CanTransfer picks a toy for a box
 * and leaves it in _toyTarget; TransferObject reads that reference, so it must follow a successful
 * check of the same box. JumpAndConnectPart then books the part before the flight and attaches it
 * in the landing callback. Toys and parts are held through Ref across these steps, because either
 * may be gone by the time it is needed.
 */
#include "game/PartBoxModule/BoxTrail.h"

#include <string>

#include "game/Animations/PartFlight.h"
#include "game/ComponentAccess/ComponentFinder.h"
#include "game/Movement/Clearance.h"
#include "game/ObjectCreation/ObjectCreator.h"
#include "game/ToyModule/Toy.h"
#include "game/ToyModule/ToyEvents.h"
#include "game/ToyModule/ToyHandler.h"
#include "game/ToySlots/ToySlotHandler.h"
#include "platform/core/Log.h"
#include "platform/scene/EngineApi.h"

namespace Toybelt {

Toy* BoxTrail::ToyTarget() const {
    return _toyTarget.Get();
}

Template::BaseMono* BoxTrail::CreateObject(Template::ColorType colorType) {
    ObjectCreator* creator = ObjectCreator::instance();
    PartBox* box = creator ? creator->CreateBox() : nullptr;
    if (!box) {
        tb::LogError("BoxTrail '" + GetName() + "': no part box could be made (ObjectCreator poolBox)");
        return nullptr;
    }
    _partBoxCreated = box;
    // A box without a colorComponent is still returned and joins the belt, but CanTransfer turns
    // it away every time.
    if (Template::ColorComponent* color = box->colorComponent.Get())
        color->SetColor(colorType);
    else
        tb::LogError("BoxTrail '" + GetName() + "': the part box '" + box->GetName() +
                     "' has no colorComponent; it will never be handed over");
    return box;
}

bool BoxTrail::CanTransfer(Template::BaseMono& obj) {
    // Cleared before the early returns, so a refused box does not leave the toy of an earlier
    // check behind.
    _toyTarget.Reset();
    auto* box = dynamic_cast<PartBox*>(&obj);
    Template::ColorComponent* color = box ? box->colorComponent.Get() : nullptr;
    if (!color) return false;
    ComponentFinder* finder = ComponentFinder::instance();
    ToySlotHandler* slots = finder ? finder->ToySlotHandler() : nullptr;
    if (!slots) {
        // The check is repeated for as long as a box waits, so the flag keeps the error to one
        // entry per trail.
        if (!_warnedNoSlots)
            tb::LogError("BoxTrail '" + GetName() +
                         "': no ToySlotHandler in the scene; no box is handed over");
        _warnedNoSlots = true;
        return false;
    }
    Toy* found = nullptr;
    const bool available = slots->IsThereAvailableToy(color->currentColor, found);
    _toyTarget = found;
    return available && found;
}

void BoxTrail::TransferObject(Template::BaseMono& obj) {
    auto& box = static_cast<PartBox&>(obj);  // CanTransfer let only part boxes through
    Toy* toy = _toyTarget.Get();
    ConnectionComponent* connection = toy ? toy->connectionComponent.Get() : nullptr;
    // The part type and its connection point are both read before JumpAndConnectPart books the
    // part; after the booking the toy's next part would be a different one.
    const std::optional<ToyPartType> type = connection ? connection->GetNextPart() : std::nullopt;
    tb::Transform* point = connection ? connection->GetNextConnectionPoint() : nullptr;
    if (toy && type && point) {
        ObjectCreator* creator = ObjectCreator::instance();
        ToyPart* part = creator ? creator->CreateToyPart(*type) : nullptr;
        if (part) {
            // The box's colorComponent is used unchecked here because CanTransfer has already
            // refused boxes without one.
            if (Template::ColorComponent* partColor = part->colorComponent.Get())
                partColor->SetColor(box.colorComponent->currentColor);
            const tb::Transform* spawn = box.partSpawnPoint.Get();
            // The part must stand at its start before the flight begins; a box without a spawn
            // point releases it from its own position.
            part->GetTransform().SetPosition(spawn ? spawn->Position() : box.GetTransform().Position());
            JumpAndConnectPart(*part, *toy, *point);
        } else {
            tb::LogError(
                "BoxTrail '" + GetName() + "': no " + ToyPartName(*type) +
                " part could be made (ObjectCreator toyParts); the box is used up without a delivery");
        }
    } else {
        tb::LogError("BoxTrail '" + GetName() +
                     "': the target toy is gone or needs no part; the box is used up");
    }
    // The box has done its work: back to its pool for the next one the trail makes.
    if (ObjectCreator* creator = ObjectCreator::instance())
        creator->RemoveBox(&box);
    else
        GetGameObject().GetEngine().Destroy(&box.GetGameObject());
    StartRoutine(PositionRemainingObjects());
    StartRoutine(RotateRemainingObjects());
}

void BoxTrail::JumpAndConnectPart(ToyPart& toyPart, Toy& targetToy, tb::Transform& nextConnectionPoint) {
    // Booking comes before the flight so that the next delivery sees this part as taken. If a toy
    // lacks two parts and two boxes of its colour go on successive ticks, the second box gets the
    // second part although the first is still in the air.
    targetToy.connectionComponent->ConnectPartLogic(&toyPart);
    const tb::Ref<ToyPart> partRef = &toyPart;
    const tb::Ref<Toy> toyRef = &targetToy;
    // The part flies over every other toy of the board (slotted, waiting, leaving with its package).
    static std::vector<tb::Bounds> standing;  // the game runs on one thread; kept for its room
    // The list is static and still holds the bounds gathered for the previous flight. Without a
    // ToyHandler it stays empty and the flight is given no obstacles.
    standing.clear();
    ComponentFinder* finder = ComponentFinder::instance();
    if (const ToyHandler* toys = finder ? finder->ToyHandler() : nullptr) {
        BoardObstacles(*toys, &targetToy, nullptr, standing);
        // And the packages about to stand in front of the slots it flies over.
        toys->LaneObstacles(&targetToy, standing);
    }
    PartFlight::JumpAndSnap(
        toyPart, nextConnectionPoint,
        [partRef, toyRef] {
            ToyPart* part = partRef.Get();
            Toy* toy = toyRef.Get();
            ConnectionComponent* connection = toy ? toy->connectionComponent.Get() : nullptr;
            // If the part or the toy went away during the flight, the landing does nothing: no
            // attachment, no count and no event.
            if (!part || !connection) return;
            connection->ConnectPartVisual(part, toy);
            // The attachment's handlers (completion among them) have run; reach everything afresh.
            part = partRef.Get();
            toy = toyRef.Get();
            connection = toy ? toy->connectionComponent.Get() : nullptr;
            if (!part || !connection) return;
            // The count rises before the event is raised, so its handlers read a number that
            // includes this part.
            ++connection->transferredParts;
            ToyEvents::OnPartTransferDone.Raise(part, toy);
        },
        standing);
}

}  // namespace Toybelt
