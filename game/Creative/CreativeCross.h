#pragma once
// CreativeCross: a cross that pops up where the on-screen hand is whenever a tap on a toy is refused
// (OnToyInputBlocked); each refusal restarts its appearance, even while the last one still plays.
// An appearance pops the graphic in over `popTime` and hides it again `showTime` after the refusal.
// The cross never takes a tap: its images are no raycast targets, so a tap under it reaches the toy.
// Init runs on its first frame (and again if a module initialiser lists it: it then reacts twice).
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "template/Core/BaseMono.h"
#include "template/Core/Modules.h"
#include "template/Creative/CreativeCues.h"

namespace Toybelt {

class Toy;

class CreativeCross : public Template::BaseMono, public Template::IModuleInit {
public:
    tb::Ref<Template::CreativeHand> creativeHand;
    tb::Ref<tb::Transform> gfxMain;  // the cross graphic, restarted on each refusal
    float showTime = 0.6f;           // seconds the cross stays up after a refusal
    float popTime = 0.15f;           // seconds of its pop from half size to full

    void Init() override;

protected:
    void Start() override { Init(); }
    void OnDisable() override;

private:
    void HandleToyInputBlocked(Toy* toy);
};

}  // namespace Toybelt
