#pragma once
// Level designers' scene tools. An EditorApplyReset carries two flags the designer ticks, `apply`
// and `reset`; RunRequested (called by the edit mode each frame, or by a level tool) runs the
// tool's apply step for a set `apply` and its reset step for a set `reset`, clearing each flag.
// CopyPasteTransform copies world poses from one list of transforms onto another; SetAveragePosition
// moves a target to the average position of a list. The running game never calls them.
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "template/Core/BaseMono.h"

namespace Template {

class EditorApplyReset : public BaseMono {
public:
    bool apply = false;
    bool reset = false;

    // Runs the apply step if `apply` is set, then the reset step if `reset` is set; each flag is
    // cleared before its step runs, so a step runs once per tick of its flag.
    void RunRequested();

    // The two steps, for tools that trigger them directly.
    void Apply() { RunApply(); }
    void Reset() { RunReset(); }

protected:
    virtual void RunApply() = 0;
    virtual void RunReset() = 0;
};

// Gives entry i of pastedTransforms the world position, Euler angles and local scale of entry i of
// copiedTransform. A copied list shorter than the pasted one is refused with an error naming both
// counts (nothing is pasted).
class CopyPasteTransform : public EditorApplyReset {
public:
    std::vector<tb::Ref<tb::Transform>> copiedTransform;
    std::vector<tb::Ref<tb::Transform>> pastedTransforms;

protected:
    void RunApply() override;
    void RunReset() override;  // empties both lists
};

// Moves targetTransform to the average world position of `transforms`. An empty list (or no
// target) logs an error and moves nothing; missing entries are left out of the average.
class SetAveragePosition : public EditorApplyReset {
public:
    std::vector<tb::Ref<tb::Transform>> transforms;
    tb::Ref<tb::Transform> targetTransform;

protected:
    void RunApply() override;
    void RunReset() override;  // empties the list and forgets the target

private:
    tb::Vec3 _total{0, 0, 0};
};

}  // namespace Template
