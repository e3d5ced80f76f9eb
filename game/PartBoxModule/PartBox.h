#pragma once
// PartBox: a coloured box on the conveyor (BoxTrail.h) that releases one toy part at its spawn point.
// Kept in the box pool of the ObjectCreator; one colour variant per colour. Its lid shows the part
// it will give (PartBoxIcons.h).
#include "platform/render/Render.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "template/ColorModule/ColorComponent.h"
#include "template/Core/BaseMono.h"

namespace Toybelt {

class PartBox : public Template::BaseMono {
public:
    tb::Ref<Template::ColorComponent> colorComponent;  // shows and holds the box's colour
    tb::Ref<tb::Transform> partSpawnPoint;             // where the released part appears
    tb::Ref<tb::MeshFilter> lidIcon;                   // the white icon on the lid
};

}  // namespace Toybelt
