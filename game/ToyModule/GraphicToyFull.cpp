/*
 * Passes one colour to the finished toy's pieces; an empty list leaves them unchanged.
 */
#include "game/ToyModule/GraphicToyFull.h"

namespace Toybelt {

void GraphicToyFull::SetColor(Template::ColorType colorType) {
    for (const tb::Ref<Template::ColorComponent>& c : colorComponents)
        if (Template::ColorComponent* component = c.Get()) component->SetColor(colorType);
}

}  // namespace Toybelt
