#pragma once
// Camera-facing quads that components hand to the renderer each drawn frame (particles, sparkles,
// floating icons). A component that implements IBillboardSource and is enabled on an active object
// is asked for its quads once per drawn frame, after the game's frame has run; headless runs never
// ask. The renderer draws them after the opaque scene, depth-tested, unlit, in the order given:
// alpha-blended ones first, then the additive ones (light added on top: sparks, glows).
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace tb {

struct BillboardQuad {
    Vec3 center{0, 0, 0};  // world position
    Vec2 size{1, 1};       // world units, width and height on screen-aligned axes
    float rotation = 0;    // degrees about the view direction
    Color color;           // tint (alpha included)
    std::string sprite;    // sprite name (content/Sprites/<name>.png); empty: a soft round dot
    bool additive = false;  // adds its colour (times alpha) to what is behind instead of covering it
};

class IBillboardSource {
public:
    virtual ~IBillboardSource() = default;
    virtual void CollectBillboards(std::vector<BillboardQuad>& out) const = 0;
};

}  // namespace tb
