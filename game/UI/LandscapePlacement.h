#pragma once
// A HUD element placed elsewhere on a landscape screen (wider than tall): its rect takes the
// landscape anchors, pivot, offset and (when `sizeDelta` is not zero) size while the screen is wider
// than tall and its own again when it is not, checked each frame so a rotation or a resized window is
// followed.
#include "platform/math/Math.h"
#include "platform/ui/RectTransform.h"
#include "template/Core/BaseMono.h"

namespace Toybelt {

class LandscapePlacement : public Template::BaseMono {
public:
    tb::Vec2 anchorMin{0, 1};
    tb::Vec2 anchorMax{0, 1};
    tb::Vec2 pivot{0, 1};
    tb::Vec2 anchoredPosition{0, 0};
    tb::Vec2 sizeDelta{0, 0};  // (0, 0): the rect keeps its own size

    // Places the rect for the screen as it is now.
    void Apply();

protected:
    void OnEnable() override { Apply(); }
    void Update() override;

private:
    struct Placement {
        tb::Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    };
    bool _haveOwn = false;
    Placement _own{};
    int _shape = 0;  // 1 landscape, -1 portrait, 0 not placed yet
};

}  // namespace Toybelt
