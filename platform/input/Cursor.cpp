/*
 * Keeps the cursor's wished state in one process-wide record and forwards it to a backend when
 * there is one. Setters store first, so a backend installed later is brought up to date by
 * SetBackend. The backend is not owned and must be removed before it is destroyed.
 */
#include "platform/input/Cursor.h"

namespace tb {
namespace {
struct CursorState {
    bool visible = true;
    CursorLockMode lock = CursorLockMode::None;
    ICursorBackend* backend = nullptr;
};
CursorState& State() {
    static CursorState state;
    return state;
}
}  // namespace

bool Cursor::Visible() {
    return State().visible;
}

void Cursor::SetVisible(bool visible) {
    State().visible = visible;
    if (State().backend) State().backend->SetCursorVisible(visible);
}

CursorLockMode Cursor::LockState() {
    return State().lock;
}

void Cursor::SetLockState(CursorLockMode mode) {
    State().lock = mode;
    if (State().backend) State().backend->SetCursorLocked(mode == CursorLockMode::Locked);
}

void Cursor::SetBackend(ICursorBackend* backend) {
    CursorState& s = State();
    s.backend = backend;
    if (!backend) return;
    backend->SetCursorVisible(s.visible);
    backend->SetCursorLocked(s.lock == CursorLockMode::Locked);
}

void Cursor::Reset() {
    // Also forgets the backend, without telling it of the change.
    State() = CursorState{};
}

}  // namespace tb
