#pragma once
// Points: the scene's exit points. Packaged toys slide along X to packageExitPoint's world X.
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "template/Core/BaseMono.h"

namespace Toybelt {

class Points : public Template::BaseMono {
public:
    tb::Ref<tb::Transform> packageExitPoint;
};

}  // namespace Toybelt
