#pragma once
// CutOutMaskImage: a UI image drawn only outside the shape of a mask above it, which turns the mask
// into a hole. It asks for the stencil test "not equal" (STENCIL_NOT_EQUAL) on a copy of the
// material it would otherwise draw with; the copy is made afresh on each call and owned by the caller.
#include <string>
#include <vector>

#include "platform/render/Render.h"
#include "platform/ui/Image.h"

namespace Template {

// A material as the UI draws it: the plain material and its integer shader properties.
struct UIMaterial {
    tb::Material material;
    std::vector<std::pair<std::string, int>> ints;

    // The named property; `fallback` when it is not set.
    int GetInt(const std::string& name, int fallback = 0) const;
    void SetInt(const std::string& name, int value);
};

class CutOutMaskImage : public tb::Image {
public:
    static constexpr const char* STENCIL_COMP = "_StencilComp";
    static constexpr int STENCIL_NOT_EQUAL = 6;  // the stencil comparison "not equal"

    UIMaterial material;  // what it would draw with as a plain image

    UIMaterial MaterialForRendering() const;
};

}  // namespace Template
