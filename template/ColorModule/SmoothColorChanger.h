#pragma once
// SmoothColorChanger: fades chosen material slots of a mesh renderer between a faded and a vibrant
// colour (0.5 s colour tweens, scaled time, the default ease). Only the colours of the two materials
// are used. Each renderer owns its materials, so other objects keep theirs. With fadeOnStart the
// faded colour is set at once on the first frame. An index that names no slot of the renderer is
// passed over with a warning naming the field.
#include <vector>

#include "platform/render/Render.h"
#include "platform/scene/Ref.h"
#include "template/Core/BaseMono.h"

namespace Template {

class SmoothColorChanger : public BaseMono {
public:
    static constexpr float FADE_DURATION = 0.5f;

    tb::Ref<tb::MeshRenderer> meshRenderer;
    tb::Material fadedColorMaterial;
    tb::Material vibrantColorMaterial;
    std::vector<int> materialIndexes;
    bool fadeOnStart = false;

    void SetFaded() { SetColorSmoothly(fadedColorMaterial.color, FADE_DURATION); }
    void SetVibrant() { SetColorSmoothly(vibrantColorMaterial.color, FADE_DURATION); }

protected:
    void Start() override;

private:
    void SetColorSmoothly(tb::Color targetColor, float duration);
    void SetColor(tb::Color targetColor);
    bool ValidSlot(const tb::MeshRenderer& renderer, int index) const;
};

}  // namespace Template
