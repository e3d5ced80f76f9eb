/*
 * Changes only the stencil comparison; the rest of the material comes from tb::Image.
 */
#include "template/Sprite2D/CutOutMaskImage.h"

namespace Template {

UIMaterial CutOutMaskImage::MaterialForRendering() const {
    UIMaterial copy = tb::Image::MaterialForRendering();
    copy.SetInt(STENCIL_COMP, STENCIL_NOT_EQUAL);
    return copy;
}

}  // namespace Template
