#pragma once
// Shortcuts for the cursor's visibility and lock state (platform/input/Cursor.h); nothing in the
// game calls them, they are there for modules that take the pointer for themselves.
namespace Template {

class CursorUtility {
public:
    CursorUtility() = delete;
    static void Show();             // visible
    static void Hide();             // hidden
    static void Lock();             // locked (relative mode)
    static void UnLock();           // free
    static void AdjustForPlayer();  // hidden, then locked
    static void AdjustForUI();      // visible, then free
};

}  // namespace Template
