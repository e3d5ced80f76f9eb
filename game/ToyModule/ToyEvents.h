#pragma once
// The toy channels: a toy's arrival in its slot, part deliveries and connections, completion,
// packaging, exit and refused taps. Raisers and listeners are the toy, slot, connection, trail and
// outcome modules; every raise runs its subscribers synchronously in subscription order.
#include <string>

#include "platform/scene/Signal.h"

namespace Toybelt {

class Toy;
class ToySlot;
class ToyPart;
struct ConnectionPoint;

struct ToyEvents {
    ToyEvents() = delete;
    static inline tb::Signal<Toy*, ToySlot*> OnToyTransferDone{"OnToyTransferDone", "toy", "slot"};
    static inline tb::Signal<ToyPart*, Toy*> OnPartTransferDone{"OnPartTransferDone", "part", "toy"};
    static inline tb::Signal<ToyPart*, ConnectionPoint*> OnPartConnected{"OnPartConnected", "part", "point"};
    static inline tb::Signal<Toy*> OnToyCompleted{"OnToyCompleted", "toy"};
    static inline tb::Signal<Toy*> OnToyPackaged{"OnToyPackaged", "toy"};
    static inline tb::Signal<> OnToyLeft{"OnToyLeft"};
    static inline tb::Signal<Toy*> OnToyInputBlocked{"OnToyInputBlocked", "toy"};
    // Every refused tap, with why: "blocked" (another toy stands in its way) or "slots full".
    static inline tb::Signal<Toy*, std::string> OnToyRefused{"OnToyRefused", "toy", "reason"};
};

// Drops every subscription of the toy channels (tests start each case from a clean slate).
inline void ClearToyChannels() {
    ToyEvents::OnToyTransferDone.Clear();
    ToyEvents::OnPartTransferDone.Clear();
    ToyEvents::OnPartConnected.Clear();
    ToyEvents::OnToyCompleted.Clear();
    ToyEvents::OnToyPackaged.Clear();
    ToyEvents::OnToyLeft.Clear();
    ToyEvents::OnToyInputBlocked.Clear();
    ToyEvents::OnToyRefused.Clear();
}

}  // namespace Toybelt
