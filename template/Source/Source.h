#pragma once
// Currency: the kinds (SourceType) and the asset that holds one currency's running amount (Source).
// The amount lives in the loaded asset for the whole run; nothing saves it or resets it between levels.
#include <string>

#include "platform/assets/Asset.h"

namespace Template {

enum class SourceType : int { Gold = 0 };

const char* ToString(SourceType type);

class Source : public tb::Asset {
public:
    SourceType sourceType = SourceType::Gold;
    std::string icon;        // sprite shown beside the amount
    float initialValue = 0;  // the authored starting amount (read by nothing at run time)
    float currentValue = 0;  // the running amount; changed by SourceManager only
};

// The trace form of a source: {"name": asset name, "type": its SourceType, "value": currentValue}.
std::string TraceArg(Source* source);

}  // namespace Template
