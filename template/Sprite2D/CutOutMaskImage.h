#pragma once
// CutOutMaskImage: a UI image drawn only outside the shape of a mask above it, which turns the mask
// into a hole. It asks for the stencil test "not equal" (STENCIL_NOT_EQUAL) on a copy of the
// material it would otherwise draw with; the copy is made afresh on each call and owned by the caller.
// Without a mask above it, it cuts nothing: it draws as a plain image.
#include "platform/ui/Image.h"
#include "platform/ui/UIMaterial.h"

namespace Template {

using UIMaterial = tb::UIMaterial;

class CutOutMaskImage : public tb::Image {
public:
    static constexpr const char* STENCIL_COMP = tb::UIMaterial::STENCIL_COMP;
    static constexpr int STENCIL_NOT_EQUAL = tb::UIMaterial::STENCIL_NOT_EQUAL;

    UIMaterial MaterialForRendering() const override;
};

}  // namespace Template
