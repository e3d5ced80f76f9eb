#pragma once
// SourceManager: the currency store. Every lookup walks `sources` from the front; the first asset of
// the asked type wins. Every change raises SourceEvents::OnUpdatedSource with the changed asset,
// after the value changed.
//
// The amounts are kept in the save file (an ISaveLoad participant): one entry of the record's
// `sources` per entry of `sources`, in order. A record without amounts (written before they were
// kept) starts every source at its initialValue; amounts that cannot be right (a count that does not
// match, a negative, infinite or not-a-number amount) do the same, with one warning.
#include <vector>

#include "template/Core/Singleton.h"
#include "template/Saving/ISaveLoad.h"
#include "template/Source/Source.h"

namespace Template {

class SourceManager : public Singleton<SourceManager>, public ISaveLoad {
public:
    std::vector<Source*> sources;

    // Writes every source's initialValue.
    void Reset(SaveData& saveData) override;
    // Sets every source's currentValue from the record (see the header comment).
    void Load(SaveData& saveData) override;
    // Writes every source's currentValue.
    void Save(SaveData& saveData) override;

    // The current amount of the first source of `type`; 0, with a warning, when there is none.
    float GetSource(SourceType type);
    // Adds `amount` (negative subtracts, no bounds) to the first source of `type`; nothing, silently,
    // when there is none.
    void AddSource(SourceType type, float amount);
    // Takes `amount` from the first source of `type` when it holds at least that much; false (and
    // nothing changes) otherwise, or when there is no such source.
    bool TrySpendSource(SourceType type, float amount);

private:
    Source* First(SourceType type);
    // Whether any source has that type; warns when none has.
    bool CheckContains(SourceType type);
};

}  // namespace Template
