#pragma once
// Module initialisers: each holds an ordered list of scene objects and, when it runs, calls Init on
// the first IModuleInit component of every listed object that is active in the hierarchy, in list
// order. The list order, not creation order, sequences the game's start. Kinds differ in when they run:
// InitModulesOnAwake on creation, InitModulesOnStart on its first frame.
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Template {

class BaseInitModules : public tb::Component {
public:
    std::vector<tb::ObjectRef> modules;
    // Runs the list; may be called again, initialising the listed modules again.
    virtual void Init();
};

class InitModulesOnAwake : public BaseInitModules {
protected:
    void Awake() override { Init(); }
};

class InitModulesOnStart : public BaseInitModules {
protected:
    void Start() override { Init(); }
};

}  // namespace Template
