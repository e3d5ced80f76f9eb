#include "template/Init/BoundActionsOnStart.h"

namespace Template {

void BoundActionsOnStart::Start() {
    StartRoutine(RunCo());
}

tb::Routine BoundActionsOnStart::RunCo() {
    if (delay > 0) co_await tb::WaitSeconds{delay};
    const std::vector<tb::BoundAction> list = actions;  // an action may change the list
    for (const tb::BoundAction& action : list) action.Invoke();
}

}  // namespace Template
