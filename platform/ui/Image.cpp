/*
 * Counts the masks above anew at each call and writes the stencil settings into a copy, leaving
 * `material` untouched.
 */
#include "platform/ui/Image.h"

#include "platform/ui/Mask.h"

namespace tb {

UIMaterial Image::MaterialForRendering() const {
    UIMaterial copy = material;
    if (const int depth = Mask::DepthAbove(GetTransform()); depth > 0) {
        copy.SetInt(UIMaterial::STENCIL_REF, depth);
        copy.SetInt(UIMaterial::STENCIL_COMP, UIMaterial::STENCIL_EQUAL);
    }
    return copy;
}

}  // namespace tb
