#include "template/Source/SourceManager.h"

#include <cstdio>
#include <string>

#include "platform/core/Log.h"
#include "platform/scene/Trace.h"
#include "template/Events/Events.h"

namespace Template {

const char* ToString(SourceType type) {
    switch (type) {
        case SourceType::Gold:
            return "Gold";
    }
    return "?";
}

std::string TraceArg(Source* source) {
    if (!source) return "null";
    char value[32];
    std::snprintf(value, sizeof value, "%g", static_cast<double>(source->currentValue));
    return "{\"name\":" + tb::JsonQuote(source->Name()) + ",\"type\":\"" + ToString(source->sourceType) +
           "\",\"value\":" + value + "}";
}

Source* SourceManager::First(SourceType type) {
    for (Source* source : sources)
        if (source && source->sourceType == type) return source;
    return nullptr;
}

bool SourceManager::CheckContains(SourceType type) {
    if (First(type)) return true;
    tb::LogWarning(std::string("Source with given name: - ") + ToString(type) + " - does not exist!");
    return false;
}

float SourceManager::GetSource(SourceType type) {
    if (!CheckContains(type)) return 0;
    return First(type)->currentValue;
}

void SourceManager::AddSource(SourceType type, float amount) {
    Source* source = First(type);
    if (!source) return;
    source->currentValue += amount;
    SourceEvents::OnUpdatedSource.Raise(source);
}

bool SourceManager::TrySpendSource(SourceType type, float amount) {
    Source* source = First(type);
    if (!source || amount > source->currentValue) return false;
    source->currentValue -= amount;
    SourceEvents::OnUpdatedSource.Raise(source);
    return true;
}

}  // namespace Template
