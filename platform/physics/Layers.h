#pragma once
// Layers: every scene object is on one of 32 layers (GameObject::layer); masks select layers for
// queries. Layer names are project-wide: the built-in ones below, plus any a tool or test names.
//   0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI",
//   8 "PlayerBlockCollider" (walls that ray-guarded movers stop at).
// Raycasts default to DEFAULT_RAYCAST_LAYERS (every layer but "Ignore Raycast"); overlap queries
// default to every layer.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tb {

inline constexpr uint32_t LAYER_MASK_ALL = 0xFFFFFFFFu;
inline constexpr int LAYER_COUNT = 32;
inline constexpr int DEFAULT_LAYER = 0;
inline constexpr int IGNORE_RAYCAST_LAYER = 2;
inline constexpr int PLAYER_BLOCK_COLLIDER_LAYER = 8;

// The mask bit of a layer; layers outside 0..31 count as layer 0.
inline constexpr uint32_t LayerBit(int layer) {
    return 1u << static_cast<unsigned>(layer >= 0 && layer < LAYER_COUNT ? layer : 0);
}

inline constexpr uint32_t DEFAULT_RAYCAST_LAYERS = LAYER_MASK_ALL & ~LayerBit(IGNORE_RAYCAST_LAYER);

class LayerMask {
public:
    // The layer of a name, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // The name of a layer; empty for unnamed layers and numbers outside 0..31.
    static std::string LayerToName(int layer);
    // The mask of the named layers; unknown names add nothing.
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    // Names (or, with an empty name, unnames) a layer; numbers outside 0..31 are ignored.
    static void SetLayerName(int layer, std::string name);
};

}  // namespace tb
