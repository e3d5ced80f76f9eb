#pragma once
// Generational ids: a slot index plus the generation the slot had when the thing was made.
// Generations come from one process-wide counter, so an id never matches anything but the exact
// object it was taken from, even across engine instances. Generation 0 is the null id.
#include <cstdint>
#include <functional>

namespace tb {

struct Id {
    uint32_t index = 0;
    uint32_t generation = 0;

    bool IsNull() const { return generation == 0; }
    bool operator==(const Id&) const = default;
};

uint32_t NextGeneration();

}  // namespace tb

template <>
struct std::hash<tb::Id> {
    size_t operator()(const tb::Id& id) const noexcept {
        return std::hash<uint64_t>()((uint64_t{id.generation} << 32) | id.index);
    }
};
