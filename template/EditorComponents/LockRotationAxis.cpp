/*
 * Overwrites the chosen Euler angles and writes all three back; one flag shared by every instance
 * gates the per-frame path, while a direct call to Lock works whatever the flag says.
 */
#include "template/EditorComponents/LockRotationAxis.h"

#include "platform/scene/Transform.h"

namespace Template {
namespace {
bool g_editing = false;
}

bool LockRotationAxis::IsEditing() {
    return g_editing;
}

void LockRotationAxis::SetEditing(bool editing) {
    g_editing = editing;
}

void LockRotationAxis::Lock() {
    tb::Transform& t = GetTransform();
    tb::Vec3 euler = t.EulerAngles();
    if (lockX) euler.x = lockValue;
    if (lockY) euler.y = lockValue;
    if (lockZ) euler.z = lockValue;
    t.SetEulerAngles(euler);
}

void LockRotationAxis::Update() {
    if (g_editing) Lock();
}

}  // namespace Template
