#pragma once
// Part connection: ConnectionComponent knows a toy's attachment points (ConnectionPoint.h) and
// attaches parts in two phases. ConnectPartLogic books a part when its delivery starts (the toy's
// needs count it at once); ConnectPartVisual seats it when it lands, hides the placeholder, runs
// OnObjectConnected, raises OnPartConnected and, when every point is seated, OnToyCompleted.
// Missing parts are served in the order of the point list.
#include <optional>
#include <span>
#include <vector>

#include "game/ObjectConnectionModule/ConnectionPoint.h"
#include "game/ToyModule/ToyParts/ToyPart.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Signal.h"
#include "platform/scene/Transform.h"
#include "template/Core/BaseMono.h"
#include "template/Core/Modules.h"

namespace Toybelt {

class Toy;

class ConnectionComponent : public Template::BaseMono, public Template::IModuleInit {
public:
    std::vector<ConnectionPoint> connectionPoints;  // one per part type; order = delivery order
    tb::Ref<tb::Transform> partHolder;              // parent of every seated part
    int transferredParts = 0;                       // parts delivered by the conveyor since Init
    std::vector<tb::Ref<ToyPart>> connectedParts;   // booked parts, in booking order
    tb::Signal<> OnObjectConnected;                 // run at every seating (the slotted toy's shake)

    // Empties the booking and seating state and shows every placeholder; OnObjectConnected keeps
    // its subscribers.
    void Init() override;
    // Books the part at the first point of its type (nothing when the toy has no such point).
    void ConnectPartLogic(ToyPart* toyPart);
    // Seats the part on the first point of its type under partHolder, hides the placeholder,
    // counts, runs OnObjectConnected, raises OnPartConnected and, once every point is seated,
    // OnToyCompleted with `toyTarget`. Nothing at all when the toy has no point of that type.
    void ConnectPartVisual(ToyPart* toyPart, Toy* toyTarget);
    // True when as many parts are booked as the toy has points.
    bool IsAllPartsConnected() const;
    // The type of the next point to serve: the first point, in list order, whose type is not booked.
    // Nothing when every point is booked.
    std::optional<ToyPartType> GetNextPart() const;
    // The part GetNextPart would give once the parts of `alsoBooked` were booked too, in that order
    // (the toy itself is not changed); nothing when those leave no point unbooked.
    std::optional<ToyPartType> NextPartAfter(std::span<const ToyPartType> alsoBooked) const;
    // The seat of that same point; nullptr when every point is booked.
    tb::Transform* GetNextConnectionPoint() const;
    // The seat of the first point of `toyPartType`; nullptr when the toy has none.
    tb::Transform* GetConnectionPoint(ToyPartType toyPartType) const;
    bool IsHeadConnected() const { return _isHeadConnected; }
    // Parts seated so far.
    int ConnectedCountVisual() const { return _connectedCountVisual; }
    const std::vector<ToyPartType>& CurrentConnectedTypes() const { return _currentConnectedTypes; }

protected:
    // The booking lists and the part holder get room for every point, so booking and seating
    // during play allocate nothing.
    void Awake() override;

private:
    int FindPoint(ToyPartType type) const;
    int NextPointIndex(std::span<const ToyPartType> alsoBooked = {}) const;

    std::vector<ToyPartType> _currentConnectedTypes;  // types of connectedParts, same order
    int _connectedCountVisual = 0;
    bool _isHeadConnected = false;  // a part was booked at a Head point
};

}  // namespace Toybelt
