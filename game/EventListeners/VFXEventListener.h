#pragma once
// VFXEventListener: decides which game moment spawns which pooled effect where (through the
// VFXManager): a part attaching (at its connection point, turned like it), a toy completing (at
// the toy, unturned), a toy packaged (offsetY above the toy, turned -90 degrees about X). Toy
// moments are heard from one second (scaled) after Init on; disabling the listener stops them.
// Every change of the gold total plays the burst at the gold counter (VFXUI's coinEffect), heard
// from Init on.
#include "template/Core/BaseMono.h"
#include "template/Core/Modules.h"

namespace Template {
class Source;
}

namespace Toybelt {

class Toy;
class ToyPart;
struct ConnectionPoint;

class VFXEventListener : public Template::BaseMono, public Template::IModuleInit {
public:
    float offsetY = 1;  // world units above the toy's origin for the package effect

    void Init() override;

protected:
    void OnDisable() override;

private:
    void SubscribeToyChannels();
    int _listenSerial = 0;  // which Init the pending toy-channel subscription belongs to
    void HandlePartConnected(ToyPart* toyPart, ConnectionPoint* connectionPoint);
    void HandleToyCompleted(Toy* toy);
    void HandleToyPackaged(Toy* toy);
    void HandleSourceUpdated(Template::Source* source);

    bool _warnedNoCoinHolder = false;
};

}  // namespace Toybelt
