#pragma once
// How a finished toy leaves: the forward move out of its slot, the package box, the tilt and the
// slide to the exit. A data asset referenced by the toy handler (not loaded by path).
#include "game/ObjectPackage/PackageBox.h"
#include "platform/assets/Asset.h"
#include "platform/math/Math.h"
#include "template/Scriptable/TweenSettings.h"

namespace Toybelt {

struct ToyLeaveSettings {
    float moveFrontDisY = 0.5f;                  // rise of the forward move (+Y)
    float moveFrontDisZ = 2;                     // distance of the forward move (towards -Z)
    float moveStartDelay = 0.5f;                 // seconds from completion to the forward move
    Template::TweenMoveSettings tweenMoveFront;  // the forward move
    PackageBoxData packageSettings;              // how the package box is built and folded
    tb::Vec3 packageRotation{0, 0, 0};           // tilt added to the Euler angles before the slide
    Template::TweenRotationSettings packageRotationSettings;  // the tilt and the tilt back
    Template::TweenMoveSpeedSettings tweenMoveSpeedSlide;     // the slide to the exit, by speed
};

class ToyLeaveSettingsSo : public tb::Asset {
public:
    ToyLeaveSettings settings;
};

}  // namespace Toybelt
