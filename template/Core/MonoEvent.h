#pragma once
// MonoEvent: a component that registers to its events while enabled.
#include "platform/scene/Component.h"

namespace Template {

class MonoEvent : public tb::Component {
public:
    virtual void RegisterToEvents() = 0;
    virtual void UnRegisterToEvents() = 0;

protected:
    void OnEnable() override { RegisterToEvents(); }
    void OnDisable() override { UnRegisterToEvents(); }
};

}  // namespace Template
