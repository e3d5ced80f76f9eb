/*
 * Forwards to the platform cursor, where visibility and lock state are set separately; the two
 * Adjust functions therefore set both, and each reverses the other.
 */
#include "template/Input/CursorUtility.h"

#include "platform/input/Cursor.h"

namespace Template {

void CursorUtility::Show() {
    tb::Cursor::SetVisible(true);
}
void CursorUtility::Hide() {
    tb::Cursor::SetVisible(false);
}
void CursorUtility::Lock() {
    tb::Cursor::SetLockState(tb::CursorLockMode::Locked);
}
void CursorUtility::UnLock() {
    tb::Cursor::SetLockState(tb::CursorLockMode::None);
}
void CursorUtility::AdjustForPlayer() {
    Hide();
    Lock();
}
void CursorUtility::AdjustForUI() {
    Show();
    UnLock();
}

}  // namespace Template
