#pragma once
// Toy parts: the ToyPart component on every detachable body part, ToyPartData (a part type and the
// pool that makes it, for the object factory) and ToyPartStorage (a part type and its template, for
// the level tools). Types and colour variants are editor data of the part templates.
#include <vector>

#include "game/ToyModule/ToyParts/ToyPartType.h"
#include "platform/assets/Asset.h"
#include "platform/assets/Prefab.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "template/ColorModule/ColorComponent.h"
#include "template/Core/BaseMono.h"
#include "template/Pool/PoolObject.h"

namespace Toybelt {

class ToyPart : public Template::BaseMono {
public:
    ToyPartType toyPartType = ToyPartType::Head;
    tb::Ref<tb::Transform> mainGFX;                    // visual root: the delivery punches and spins this
    tb::Ref<Template::ColorComponent> colorComponent;  // the part's colour variants
    // Pulled from a part pool (a delivered part), so it goes back there when its toy leaves; a part
    // the toy was built with goes with the toy.
    bool fromPool = false;
    // Seated as its toy was laid out (a part the toy was built with), not delivered: its seating
    // makes no sound and no effect.
    bool seatedAtLayout = false;
};

class ToyPartData : public tb::Asset {
public:
    ToyPartType toyPartType = ToyPartType::Head;
    Template::PoolObject* poolObject = nullptr;  // the pool whose template is this part
};

struct PartData {
    ToyPartType type = ToyPartType::Head;
    tb::Prefab* prefab = nullptr;  // the part's template
};

class ToyPartStorage : public tb::Asset {
public:
    std::vector<PartData> parts;

    // The template of the first entry of `type`; nullptr, without a message, when none has it.
    tb::Prefab* GetPart(ToyPartType type) const;
};

}  // namespace Toybelt
