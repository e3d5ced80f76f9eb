#pragma once
// BaseCharacter: the owner of a character's movers. isUpdateActive tells the character's own
// per-frame code whether to run.
#include "template/Core/BaseMono.h"
#include "template/Core/Modules.h"

namespace Template {

class BaseCharacter : public BaseMono, public IModuleInit {
public:
    bool isUpdateActive = true;

    void Init() override = 0;
    virtual void ActivateUpdate() { isUpdateActive = true; }
    virtual void DeActivateUpdate() { isUpdateActive = false; }
};

}  // namespace Template
