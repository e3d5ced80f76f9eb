/*
 * Maps part types to their names for content and traces, and looks up a part's template by linear
 * search.
 */
#include "game/ToyModule/ToyParts/ToyPart.h"

namespace Toybelt {

const char* ToyPartName(ToyPartType type) {
    switch (type) {
        case ToyPartType::Head:
            return "Head";
        case ToyPartType::LeftArm:
            return "LeftArm";
        case ToyPartType::RightArm:
            return "RightArm";
        case ToyPartType::LeftLeg:
            return "LeftLeg";
        case ToyPartType::RightLeg:
            return "RightLeg";
    }
    // Reached only by a value outside the enum; a non-null result lets TraceArg build its string
    // regardless.
    return "Unknown";
}

std::string TraceArg(ToyPartType type) {
    return std::string("\"") + ToyPartName(type) + "\"";
}

tb::Prefab* ToyPartStorage::GetPart(ToyPartType type) const {
    for (const PartData& p : parts)
        if (p.type == type) return p.prefab;
    return nullptr;
}

}  // namespace Toybelt
