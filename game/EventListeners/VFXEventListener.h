#pragma once
// VFXEventListener: decides which game moment spawns which pooled effect where (through the
// VFXManager): a part attaching (at its connection point, turned like it), a toy completing (at
// the toy, unturned), a toy packaged (offsetY above the toy, turned -90 degrees about X). Toy
// moments are heard from one second (scaled) after Init on; disabling the listener stops them.
#include "template/Core/BaseMono.h"
#include "template/Core/Modules.h"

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
    void HandlePartConnected(ToyPart* toyPart, ConnectionPoint* connectionPoint);
    void HandleToyCompleted(Toy* toy);
    void HandleToyPackaged(Toy* toy);
};

}  // namespace Toybelt
