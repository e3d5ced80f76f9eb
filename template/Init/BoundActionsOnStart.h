#pragma once
// BoundActionsOnStart: runs a list of actions bound in content (tb::BoundAction) on its first
// frame, after `delay` seconds of scaled time, in list order. Staged scenes use it to start
// countdowns and reveals without code.
#include <vector>

#include "platform/reflect/Operations.h"
#include "platform/scene/Component.h"

namespace Template {

class BoundActionsOnStart : public tb::Component {
public:
    float delay = 0;                       // seconds after the first frame
    std::vector<tb::BoundAction> actions;  // run in order

protected:
    void Start() override;

private:
    tb::Routine RunCo();
};

}  // namespace Template
