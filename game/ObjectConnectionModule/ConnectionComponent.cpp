/*
 * Tracks which parts a toy has been promised and which have been seated, as two separate counts
 * over one ordered list of points. ConnectPartLogic books a part, and the next-part queries and
 * IsAllPartsConnected read only those bookings. ConnectPartVisual attaches the part later and
 * works from its own count, which decides when completion is raised. Neither phase checks that the
 * other took place, so the caller has to run both for a part. Init must run before a toy is
 * reused, since nothing else lowers either count.
 */
#include "game/ObjectConnectionModule/ConnectionComponent.h"

#include <algorithm>
#include <string>

#include "game/ToyModule/Toy.h"
#include "game/ToyModule/ToyEvents.h"
#include "platform/core/Assert.h"
#include "platform/core/Log.h"

namespace Toybelt {

std::string TraceArg(ConnectionPoint* point) {
    return point ? TraceArg(point->toyPartType) : std::string("null");
}

void ConnectionComponent::Awake() {
    connectedParts.reserve(connectionPoints.size());
    _currentConnectedTypes.reserve(connectionPoints.size());
    if (tb::Transform* holder = partHolder.Get()) holder->ReserveMoreChildren(connectionPoints.size());
    // The slotted toy's shake listens to every seating.
    OnObjectConnected.Reserve(1);
}

// Resets only the bookkeeping and the placeholders; part objects already parented under the holder
// are left where they are.
void ConnectionComponent::Init() {
    _connectedCountVisual = 0;
    transferredParts = 0;
    connectedParts.clear();
    _currentConnectedTypes.clear();
    for (ConnectionPoint& p : connectionPoints)
        if (tb::GameObject* cotton = p.attachedCotton.Get()) cotton->SetActive(true);
    _isHeadConnected = false;
}

// A linear search that stops at the first match, so with a type listed twice both parts resolve to
// the same point.
int ConnectionComponent::FindPoint(ToyPartType type) const {
    for (size_t i = 0; i < connectionPoints.size(); ++i)
        if (connectionPoints[i].toyPartType == type) return static_cast<int>(i);
    return -1;
}

void ConnectionComponent::ConnectPartLogic(ToyPart* toyPart) {
    TB_ASSERT(toyPart != nullptr, "ConnectPartLogic needs a part");
    const int index = FindPoint(toyPart->toyPartType);
    if (index < 0) return;
    // The two lists are pushed together and must stay the same length, because IsAllPartsConnected
    // counts one and NextPointIndex searches the other. Booking a type again is not refused and
    // adds a second entry.
    connectedParts.emplace_back(toyPart);
    _currentConnectedTypes.push_back(toyPart->toyPartType);
    if (connectionPoints[static_cast<size_t>(index)].toyPartType == ToyPartType::Head)
        _isHeadConnected = true;
}

void ConnectionComponent::ConnectPartVisual(ToyPart* toyPart, Toy* toyTarget) {
    TB_ASSERT(toyPart != nullptr, "ConnectPartVisual needs a part");
    const int index = FindPoint(toyPart->toyPartType);
    if (index < 0) return;
    ConnectionPoint& point = connectionPoints[static_cast<size_t>(index)];

    tb::Transform* holder = partHolder.Get();
    if (!holder) {
        tb::LogWarning("ConnectionComponent on '" + GetName() +
                       "': partHolder is not set; parts sit under the toy");
        holder = &GetTransform();
    }
    tb::Transform& part = toyPart->GetTransform();
    part.SetParent(holder, true);
    // The seat's local pose is copied as it is, so it only fits when the seat is measured in the
    // holder's space. With the fallback parent above, the same numbers are read relative to the
    // toy's own transform.
    if (const tb::Transform* seat = point.point.Get()) {
        part.SetLocalPosition(seat->LocalPosition());
        part.SetLocalRotation(seat->LocalRotation());
    } else {
        tb::LogWarning("ConnectionComponent on '" + GetName() + "': connectionPoints[" +
                       std::to_string(index) + "].point is not set; the part sits at the holder's origin");
        part.SetLocalPosition({0, 0, 0});
        part.SetLocalRotation(tb::QuatIdentity());
    }
    if (tb::GameObject* cotton = point.attachedCotton.Get()) cotton->SetActive(false);
    ++_connectedCountVisual;

    // Handlers below may destroy things; reach this component through a handle afterwards.
    const tb::Ref<ConnectionComponent> self = this;
    // A handler of the first signal may also destroy the part, so the second signal takes it from
    // this handle and not from the raw pointer.
    const tb::Ref<ToyPart> partRef = toyPart;
    OnObjectConnected.Raise();
    if (!self) return;
    // The point is looked up by index again because a handler may have changed the list, which
    // would leave the earlier reference dangling.
    ToyEvents::OnPartConnected.Raise(partRef.Get(), &connectionPoints[static_cast<size_t>(index)]);
    if (!self) return;
    if (_connectedCountVisual >= static_cast<int>(connectionPoints.size()))
        ToyEvents::OnToyCompleted.Raise(toyTarget);
}

bool ConnectionComponent::IsAllPartsConnected() const {
    // More booked parts than points (a template with a part too many) also counts as complete.
    return connectedParts.size() >= connectionPoints.size();
}

// A type counts as booked when it is in either list, which lets a caller look several deliveries
// ahead without changing the toy.
int ConnectionComponent::NextPointIndex(std::span<const ToyPartType> alsoBooked) const {
    auto booked = [&](ToyPartType t) {
        return std::find(_currentConnectedTypes.begin(), _currentConnectedTypes.end(), t) !=
                   _currentConnectedTypes.end() ||
               std::find(alsoBooked.begin(), alsoBooked.end(), t) != alsoBooked.end();
    };
    for (size_t i = 0; i < connectionPoints.size(); ++i)
        if (!booked(connectionPoints[i].toyPartType)) return static_cast<int>(i);
    // Every type is booked; with a type listed twice the point at the booked count may still wait.
    const size_t count = connectedParts.size() + alsoBooked.size();
    // With points A, B, B and A, B booked, the loop finds nothing, count is 2 and index 2 is the
    // second B. After the third booking 3 < 3 fails and the result is -1.
    return count < connectionPoints.size() ? static_cast<int>(count) : -1;
}

std::optional<ToyPartType> ConnectionComponent::NextPartAfter(std::span<const ToyPartType> alsoBooked) const {
    const int i = NextPointIndex(alsoBooked);
    if (i < 0) return std::nullopt;
    return connectionPoints[static_cast<size_t>(i)].toyPartType;
}

std::optional<ToyPartType> ConnectionComponent::GetNextPart() const {
    const int i = NextPointIndex();
    if (i < 0) return std::nullopt;
    return connectionPoints[static_cast<size_t>(i)].toyPartType;
}

tb::Transform* ConnectionComponent::GetNextConnectionPoint() const {
    const int i = NextPointIndex();
    return i < 0 ? nullptr : connectionPoints[static_cast<size_t>(i)].point.Get();
}

tb::Transform* ConnectionComponent::GetConnectionPoint(ToyPartType toyPartType) const {
    const int i = FindPoint(toyPartType);
    return i < 0 ? nullptr : connectionPoints[static_cast<size_t>(i)].point.Get();
}

}  // namespace Toybelt
