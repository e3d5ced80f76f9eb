#pragma once
// ObjectCounter: the label that shows how many objects a trail still has to come.
#include "platform/scene/Ref.h"
#include "platform/ui/Text.h"
#include "template/Core/BaseMono.h"

namespace Template {

class ObjectCounter : public BaseMono {
public:
    tb::Ref<tb::Text> txtCount;

    // Writes the count as a plain decimal integer.
    void UpdateCounter(int wheelCount);
};

}  // namespace Template
