#pragma once
// Module interfaces: explicit, ordered start-up (IModuleInit), its undo (IModuleInitRevert), and
// attaching to / detaching from event channels (IEvents).

namespace Template {

class IModuleInit {
public:
    virtual ~IModuleInit() = default;
    virtual void Init() = 0;
};

class IModuleInitRevert {
public:
    virtual ~IModuleInitRevert() = default;
    virtual void InitRevert() = 0;
};

class IEvents {
public:
    virtual ~IEvents() = default;
    virtual void SubscribeToEvents() = 0;
    virtual void UnsubscribeToEvents() = 0;
};

}  // namespace Template
