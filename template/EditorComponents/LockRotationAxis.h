#pragma once
// LockRotationAxis: while a level is being edited (not while the game plays), keeps the chosen
// Euler angles of its object at lockValue each frame, whatever the designer does to the others.
#include "template/Core/BaseMono.h"

namespace Template {

class LockRotationAxis : public BaseMono {
public:
    bool lockX = false;
    bool lockY = false;
    bool lockZ = false;
    float lockValue = 0;  // degrees

    // Sets each locked angle (X, Y, Z in turn) of the object to lockValue, keeping the others.
    void Lock();

    // Whether the scene is being edited rather than played; the edit mode sets it. While false
    // (the game plays) the component does nothing.
    static bool IsEditing();
    static void SetEditing(bool editing);

protected:
    void Update() override;
};

}  // namespace Template
