#pragma once
// CanvasGroup: settings shared by a UI element and everything below it.
#include "platform/scene/Component.h"

namespace tb {

class CanvasGroup : public Component {
public:
    float alpha = 1;                  // opacity multiplier, 0..1
    bool interactable = true;         // elements below take input
    bool blocksRaycasts = true;       // elements below can be hit by pointer rays
    bool ignoreParentGroups = false;  // groups above do not apply below this one
};

}  // namespace tb
