#pragma once
// GraphicToyFull: the one-piece model of a finished toy, shown in place of its assembled parts;
// one ColorComponent per coloured piece.
#include <vector>

#include "platform/scene/Ref.h"
#include "template/ColorModule/ColorComponent.h"
#include "template/Core/BaseMono.h"

namespace Toybelt {

class GraphicToyFull : public Template::BaseMono {
public:
    std::vector<tb::Ref<Template::ColorComponent>> colorComponents;

    // SetColor on every listed component, in list order (missing entries are passed over).
    void SetColor(Template::ColorType colorType);
};

}  // namespace Toybelt
