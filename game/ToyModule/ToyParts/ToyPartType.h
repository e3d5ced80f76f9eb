#pragma once
// The five detachable body parts of a toy.
#include <cstdint>
#include <string>

namespace Toybelt {

enum class ToyPartType : int32_t {
    Head = 0,
    LeftArm = 1,
    RightArm = 2,
    LeftLeg = 3,
    RightLeg = 4,
};

inline constexpr int TOY_PART_TYPE_COUNT = 5;

// The part's name as content files write it ("LeftArm"); "Unknown" outside the enum.
const char* ToyPartName(ToyPartType type);
// The name as a JSON string, for traces.
std::string TraceArg(ToyPartType type);

}  // namespace Toybelt
