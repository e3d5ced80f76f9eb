#pragma once
// ShowForSeconds: a UI element that pops in each time it is shown (a scale punch) and hides itself
// `seconds` later, such as the praise words: every show starts both over.
#include "platform/scene/Routine.h"
#include "template/Core/BaseMono.h"

namespace Template {

class ShowForSeconds : public BaseMono {
public:
    float seconds = 1.2f;       // shown this long (scaled time); 0 or less: stays shown
    float popScale = 1.25f;     // the punch grows to this and back to 1...
    float popDuration = 0.25f;  // ...within this many seconds

protected:
    void OnEnable() override;

private:
    tb::Routine HideLaterCo();
};

}  // namespace Template
