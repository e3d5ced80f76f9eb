/*
 * Turns layer names into numbers and masks and back, through one table of 32 strings shared by the
 * whole process, so a rename shows in every later lookup.
 */
#include "platform/physics/Layers.h"

#include <array>

namespace tb {
namespace {

std::array<std::string, LAYER_COUNT>& Names() {
    static std::array<std::string, LAYER_COUNT> names = [] {
        std::array<std::string, LAYER_COUNT> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        n[PLAYER_BLOCK_COLLIDER_LAYER] = "PlayerBlockCollider";
        return n;
    }();
    return names;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them,
    // at the start layer 3.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < LAYER_COUNT; ++i)
        if (names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= LAYER_COUNT) return {};
    return Names()[static_cast<size_t>(layer)];
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view n : names) {
        const int layer = NameToLayer(n);
        // LayerBit(-1) is layer 0's bit, so without this check an unknown name would select
        // "Default". "Water" and "UI" give 16 | 32 = 48.
        if (layer >= 0) mask |= LayerBit(layer);
    }
    return mask;
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= LAYER_COUNT) return;
    Names()[static_cast<size_t>(layer)] = std::move(name);
}

}  // namespace tb
