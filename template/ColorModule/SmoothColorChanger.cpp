/*
 * Recolours the listed material slots of one renderer, either with one tween per slot or by
 * writing the colour directly. Both routes resolve the renderer at each call, give up with a
 * warning if there is none, and check each index separately, so a bad one skips only itself.
 */
#include "template/ColorModule/SmoothColorChanger.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/tween/Tween.h"

namespace Template {

void SmoothColorChanger::Start() {
    // Uses the direct write, so no fade from the authored colour is seen at start.
    if (fadeOnStart) SetColor(fadedColorMaterial.color);
}

bool SmoothColorChanger::ValidSlot(const tb::MeshRenderer& renderer, int index) const {
    // With two materials, indexes 0 and 1 pass, while 2 and -1 are reported and refused.
    if (index >= 0 && static_cast<size_t>(index) < renderer.materials.size()) return true;
    tb::LogWarning("SmoothColorChanger '" + GetName() + "': field 'materialIndexes' names slot " +
                   std::to_string(index) + ", but the renderer has " +
                   std::to_string(renderer.materials.size()) + "; passed over");
    return false;
}

void SmoothColorChanger::SetColorSmoothly(tb::Color targetColor, float duration) {
    tb::MeshRenderer* renderer = meshRenderer.Get();
    if (!renderer) {
        tb::LogWarning("SmoothColorChanger '" + GetName() + "': field 'meshRenderer' is not set");
        return;
    }
    for (int index : materialIndexes)
        if (ValidSlot(*renderer, index)) tb::Tween::MaterialColor(*renderer, targetColor, duration, index);
}

void SmoothColorChanger::SetColor(tb::Color targetColor) {
    tb::MeshRenderer* renderer = meshRenderer.Get();
    if (!renderer) {
        tb::LogWarning("SmoothColorChanger '" + GetName() + "': field 'meshRenderer' is not set");
        return;
    }
    for (int index : materialIndexes)
        if (ValidSlot(*renderer, index)) renderer->materials[static_cast<size_t>(index)].color = targetColor;
}

}  // namespace Template
