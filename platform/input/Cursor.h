#pragma once
// The pointer's cursor: shown or hidden, free or locked (relative mode: the pointer stays put and
// only its motion is reported). The state lives here; a window backend that can show it installs
// an ICursorBackend, which gets the current state at once and every change after. Headless runs
// have no backend and keep the state only.
namespace tb {

enum class CursorLockMode { None, Locked };

class ICursorBackend {
public:
    virtual ~ICursorBackend() = default;
    virtual void SetCursorVisible(bool visible) = 0;
    virtual void SetCursorLocked(bool locked) = 0;
};

class Cursor {
public:
    static bool Visible();
    static void SetVisible(bool visible);
    static CursorLockMode LockState();
    static void SetLockState(CursorLockMode mode);
    // nullptr removes the backend (a window does so before it closes).
    static void SetBackend(ICursorBackend* backend);
    // Visible and free, no backend (tests start from here).
    static void Reset();
};

}  // namespace tb
