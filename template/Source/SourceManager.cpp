/*
 * Keeps each currency amount on its Source asset and copies the amounts to and from the save
 * record by position. Load checks the whole record before it writes to an asset, so a bad entry
 * cannot leave a mix of stored and initial amounts. Lookups by type go through First, so reading,
 * adding and spending agree on which asset holds a type.
 */
#include "template/Source/SourceManager.h"

#include <cmath>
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

// Builds a JSON object by hand, with JsonQuote escaping the name; a null source becomes the JSON
// literal null. %g keeps six significant digits, so 1234567 is written as 1.23457e+06.
std::string TraceArg(Source* source) {
    if (!source) return "null";
    char value[32];
    std::snprintf(value, sizeof value, "%g", static_cast<double>(source->currentValue));
    return "{\"name\":" + tb::JsonQuote(source->Name()) + ",\"type\":\"" + ToString(source->sourceType) +
           "\",\"value\":" + value + "}";
}

// Only the record changes here; the assets keep their currentValue until a Load.
void SourceManager::Reset(SaveData& saveData) {
    std::vector<float> values;
    // A null entry still writes a 0, because skipping it would shift every later amount by one
    // slot.
    for (const Source* source : sources) values.push_back(source ? source->initialValue : 0.0f);
    saveData.sources = std::move(values);
}

void SourceManager::Load(SaveData& saveData) {
    auto startAll = [this] {
        for (Source* source : sources)
            if (source) source->currentValue = source->initialValue;
    };
    if (!saveData.sources) {
        startAll();  // a record from before amounts were kept
        return;
    }
    const std::vector<float>& stored = *saveData.sources;
    std::string problem;
    if (stored.size() != sources.size()) {
        problem = "holds " + std::to_string(stored.size()) + " amounts for " +
                  std::to_string(sources.size()) + " sources";
    } else {
        // Stops at the first bad amount: for 10, -1, -2 the warning names sources[1] only.
        for (std::size_t i = 0; i < stored.size() && problem.empty(); ++i) {
            if (std::isfinite(stored[i]) && stored[i] >= 0) continue;
            char value[32];
            std::snprintf(value, sizeof value, "%g", static_cast<double>(stored[i]));
            problem = "holds the amount " + std::string(value) + " at sources[" + std::to_string(i) + "]";
        }
    }
    if (!problem.empty()) {
        tb::LogWarning("Save file " + problem + " of '" + GetName() +
                       "'; every source starts at its initialValue");
        startAll();
        return;
    }
    // The sizes are known to match here, so i is valid in both lists.
    for (std::size_t i = 0; i < sources.size(); ++i)
        if (sources[i]) sources[i]->currentValue = stored[i];
}

void SourceManager::Save(SaveData& saveData) {
    std::vector<float> values;
    for (const Source* source : sources) values.push_back(source ? source->currentValue : 0.0f);
    saveData.sources = std::move(values);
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
    // CheckContains has just made the same lookup, so First cannot return null here.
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
    // An amount equal to the balance passes: spending 5 of 5 leaves 0.
    if (!source || amount > source->currentValue) return false;
    source->currentValue -= amount;
    SourceEvents::OnUpdatedSource.Raise(source);
    return true;
}

}  // namespace Template
