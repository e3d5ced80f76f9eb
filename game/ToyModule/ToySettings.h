#pragma once
// Toy tuning (jumps into slots, part flights, arms, trays) and animation tuning, as settings assets
// loaded from "GameSettings/ToySettings" and "GameSettings/AnimationSettings".
#include "game/HandleArmModule/HandleArmData.h"
#include "platform/assets/Asset.h"
#include "platform/math/Math.h"
#include "template/Scriptable/GameSettings.h"
#include "template/Scriptable/TweenSettings.h"

namespace Toybelt {

class ToySettings : public tb::Asset {
public:
    static ToySettings* Instance() { return Template::SettingsInstance(_instance, Path); }

    Template::TweenJumpSettings jumpOnSlotSettings;              // a toy's jump into a slot
    Template::TweenRotationSettings jumpOnSlotRotationSettings;  // its turn while it jumps
    tb::Vec3 toyRotationOnSlot{0, 0, 0};                         // world Euler angles of a slotted toy
    Template::TweenJumpSettings partJumpMovement;                // a part's jump out of its box
    Template::TweenRotationSettings partJumpRotation;            // the part's turn during that jump
    Template::TweenMoveSettings partMoveSnapSettings;            // the part's final slide onto its point
    float partMoveSnapOffset = 1;  // distance in front of the point where the jump ends
    HandleArmData handleArmSettings;
    float trayOffsetY = 1;       // how far below the toy its tray sits
    float trayOffsetZ1 = 0.69f;  // tray forward offset while the toy has no head
    float trayOffsetZ2 = 0.69f;  // tray forward offset once the head is connected
    float trayScale = 0.92f;

private:
    static constexpr const char* Path = "GameSettings/ToySettings";
    static inline Template::SettingsCache<ToySettings> _instance;
};

class AnimationSettings : public tb::Asset {
public:
    static AnimationSettings* Instance() { return Template::SettingsInstance(_instance, Path); }

    Template::TweenScaleSettings toyPartJumpPunchScale;  // punch on a part's graphics as it leaves its box

private:
    static constexpr const char* Path = "GameSettings/AnimationSettings";
    static inline Template::SettingsCache<AnimationSettings> _instance;
};

}  // namespace Toybelt
