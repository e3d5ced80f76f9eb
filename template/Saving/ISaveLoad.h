#pragma once
// ISaveLoad: a component with state to keep between runs. The save manager finds every component
// that implements it when it starts and calls these with its one in-memory record.
#include "template/Saving/SaveData.h"

namespace Template {

class ISaveLoad {
public:
    virtual ~ISaveLoad() = default;
    // Writes this participant's first-run values into the record.
    virtual void Reset(SaveData& saveData) = 0;
    // Takes this participant's state from the record.
    virtual void Load(SaveData& saveData) = 0;
    // Puts this participant's state into the record.
    virtual void Save(SaveData& saveData) = 0;
};

}  // namespace Template
