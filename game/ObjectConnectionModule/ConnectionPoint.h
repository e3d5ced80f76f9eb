#pragma once
// One attachment point of a toy: the part type that belongs there, the seat transform and the
// placeholder shown while the point is empty.
#include <string>

#include "game/ToyModule/ToyParts/ToyPartType.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Toybelt {

struct ConnectionPoint {
    ToyPartType toyPartType = ToyPartType::Head;
    tb::Ref<tb::Transform>
        point;  // seat: its local pose is copied onto the part (a direct child of partHolder)
    tb::ObjectRef attachedCotton;  // placeholder, hidden once a part is seated
    bool isConnected = false;      // kept with the record; the connection logic does not use it
};

// A point in a trace: the JSON string of its part type ("Head"), or null.
std::string TraceArg(ConnectionPoint* point);

}  // namespace Toybelt
