#pragma once
// ColorSymbol: shows the symbol of a coloured thing's colour on a child object (its MeshFilter takes
// the symbol's mesh) while ColorSettings' `showSymbols` is on, and hides it otherwise or when the
// colour has no symbol. It follows the colour shown and the switch every frame, so pooled trays and
// boxes recoloured for a new toy, and the settings panel's switch, show at once.
#include <string>

#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "template/ColorModule/ColorComponent.h"
#include "template/Core/BaseMono.h"

namespace Template {

class ColorSymbol : public BaseMono {
public:
    tb::Ref<ColorComponent> colorComponent;  // whose colour the symbol tells
    tb::ObjectRef symbol;                    // the object drawing the symbol (a MeshFilter on it)

    // The mesh shown now; empty while no symbol is shown.
    const std::string& ShownMesh() const { return _shown; }

protected:
    void Start() override { Refresh(); }
    void LateUpdate() override { Refresh(); }

private:
    void Refresh();

    std::string _shown;
    bool _refreshed = false;
};

}  // namespace Template
