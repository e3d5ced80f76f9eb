#pragma once
// ToyCues: what a waiting toy shows of its state before and after a tap. While another toy stands
// in its way the toy is drawn dimmed and paler (`blockedBrightness`, `blockedSaturation`), and
// drawn as itself again the frame its way is free (or once it has left for a slot). A refused tap
// (OnToyRefused for this toy) pops the red cross above it for `crossTime` seconds; a new refusal
// starts the cross again.
#include <vector>

#include "platform/render/Render.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "template/Core/BaseMono.h"

namespace Toybelt {

class Toy;

class ToyCues : public Template::BaseMono {
public:
    tb::Ref<Toy> toy;
    tb::Ref<tb::Transform> graphic;   // everything drawn of the waiting toy (body, parts, tray)
    tb::Ref<tb::Transform> cross;     // shown over the toy after a refused tap
    float blockedBrightness = 0.72f;  // colour kept by a blocked toy, 0..1
    float blockedSaturation = 0.45f;  // colourfulness kept by a blocked toy, 0..1
    float crossTime = 0.6f;           // seconds the cross stays up
    float crossPop = 0.12f;           // seconds of its pop from half size

    bool ShowsBlocked() const { return _dimmed; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Refused(Toy* refused, std::string reason);
    void Dim();
    void Undim();
    // What Dim changed, to put back: each renderer with how many of its materials' colours it
    // keeps in _keptColors (in order). Lists reserved once, at enable, so dimming and undimming
    // during play allocate nothing.
    struct Kept {
        tb::Ref<tb::Renderer> renderer;
        size_t colors = 0;
    };
    std::vector<Kept> _kept;
    std::vector<tb::Color> _keptColors;
    std::vector<tb::Renderer*> _renderers;  // scratch of Dim
    bool _dimmed = false;
    bool _subscribed = false;
    int _crossSerial = 0;
    tb::Vec3 _crossScale{1, 1, 1};
};

}  // namespace Toybelt
