#include "template/Sprite2D/CutOutMaskImage.h"

namespace Template {

int UIMaterial::GetInt(const std::string& name, int fallback) const {
    for (const auto& [key, value] : ints)
        if (key == name) return value;
    return fallback;
}

void UIMaterial::SetInt(const std::string& name, int value) {
    for (auto& [key, v] : ints)
        if (key == name) {
            v = value;
            return;
        }
    ints.emplace_back(name, value);
}

UIMaterial CutOutMaskImage::MaterialForRendering() const {
    UIMaterial copy = material;
    copy.SetInt(STENCIL_COMP, STENCIL_NOT_EQUAL);
    return copy;
}

}  // namespace Template
