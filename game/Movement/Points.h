#pragma once
// Points: the scene's exit points. Packaged toys slide along X to packageExitPoint's world X (the
// right end of the package lane) or, when it is set, to packageExitPointLeft's (the left end).
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "template/Core/BaseMono.h"

namespace Toybelt {

class Points : public Template::BaseMono {
public:
    tb::Ref<tb::Transform> packageExitPoint;
    tb::Ref<tb::Transform> packageExitPointLeft;  // optional
};

}  // namespace Toybelt
