/*
 * Implements the two editor tools and the flag dispatch that drives them. Both apply steps check
 * their inputs first and log an error before any transform is written.
 */
#include "template/EditorComponents/EditorApplyReset.h"

#include <string>

#include "platform/core/Log.h"

namespace Template {

void EditorApplyReset::RunRequested() {
    if (apply) {
        // Clearing first means a flag set again inside the step survives for the next call.
        apply = false;
        RunApply();
    }
    if (reset) {
        reset = false;
        RunReset();
    }
}

void CopyPasteTransform::RunApply() {
    if (copiedTransform.size() < pastedTransforms.size()) {
        tb::LogError("'" + GetName() + "': copiedTransform has " + std::to_string(copiedTransform.size()) +
                     " entries, pastedTransforms " + std::to_string(pastedTransforms.size()) +
                     "; nothing pasted");
        return;
    }
    // The pasted list sets the count: with 3 copied and 2 pasted entries, the third copied one is
    // ignored.
    for (size_t i = 0; i < pastedTransforms.size(); ++i) {
        tb::Transform* from = copiedTransform[i].Get();
        tb::Transform* to = pastedTransforms[i].Get();
        // A gap drops only its own pair; later entries keep their index pairing.
        if (!from || !to) continue;
        to->SetPosition(from->Position());
        to->SetEulerAngles(from->EulerAngles());
        to->SetLocalScale(from->LocalScale());
    }
}

void CopyPasteTransform::RunReset() {
    copiedTransform.clear();
    pastedTransforms.clear();
}

void SetAveragePosition::RunApply() {
    tb::Transform* target = targetTransform.Get();
    // The sum is a member, so without this a second apply would add to the previous total.
    _total = {0, 0, 0};
    int count = 0;
    for (const auto& ref : transforms)
        if (const tb::Transform* t = ref.Get()) {
            _total += t->Position();
            ++count;
        }
    if (!target || count == 0) {
        tb::LogError("'" + GetName() +
                     "': " + (target ? "transforms has no entry to average" : "targetTransform is not set") +
                     "; nothing moved");
        return;
    }
    // Positions with x 2 and 6 plus one missing entry give 8 / 2 = 4, as count skips the gap.
    target->SetPosition(_total / static_cast<float>(count));
}

void SetAveragePosition::RunReset() {
    transforms.clear();
    targetTransform.Reset();
}

}  // namespace Template
