#pragma once
// Colour module: ColorComponent shows one pre-built variant per colour (colour is never painted at
// run time) and remembers the colour shown; ColorSettings (ColorSettings.h) holds the colour values
// of the six colours. Every colour rule of the puzzle reads a ColorComponent's `currentColor`.
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "template/ColorModule/ColorType.h"
#include "template/Core/BaseMono.h"
#include "template/Core/Modules.h"

namespace Template {

// One colour variant: a child object of the coloured thing, shown when its colour is selected.
struct ColorUnit {
    ColorType colorType = ColorType::Red;
    tb::ObjectRef obj;
};

class ColorComponent : public BaseMono, public IModuleInit {
public:
    ColorType currentColor = ColorType::Red;  // the colour shown; its file value counts until Init/SetColor
    std::vector<ColorUnit> units;             // the variants; the first match in list order wins

    // Takes the colour of the first variant left active (its own flag) by the template; with none
    // active nothing changes. Activates and deactivates nothing.
    void Init() override;
    // Shows the variants of `colorType`, hides every other one, records the colour (also when no
    // variant has it: then every variant is hidden and the current unit stays the old one).
    void SetColor(ColorType colorType);
    // The colour of the first unit whose object is itself active; Red when none is. Changes nothing,
    // works before Init (for the level tools).
    ColorType CurrentColorEditMode() const;
    // The first game component on the shown variant's object if it is a T; nullptr when there is no
    // current unit, the object is gone, it has no game component, or the first one is not a T.
    template <class T>
    T* GetComponentOnUnit() const {
        return dynamic_cast<T*>(FirstBehaviourOnUnit());
    }
    // The unit shown now (nullptr until Init found one or SetColor matched one).
    const ColorUnit* CurrentUnit() const { return _currentUnit < 0 ? nullptr : &units[_currentUnit]; }

private:
    BaseMono* FirstBehaviourOnUnit() const;

    int _currentUnit = -1;  // index into units; -1: none
};

}  // namespace Template
