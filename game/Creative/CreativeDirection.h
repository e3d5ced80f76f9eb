#pragma once
// Direction of the ad creative clips: what keeps a staged scene moving and playing by itself.
//   CameraDrift     sways the camera slowly from side to side and up and down, and pushes it in
//                   towards the set over its first seconds, on scaled game time
//   CreativeFinger  a scripted finger: glides the pointer (and so the on-screen hand) to each step's
//                   object in turn and presses there, through the engine's one tap path, holding the
//                   press for the step's `hold`, and after the last one glides back to where it
//                   waited; a step naming no active object is one warning, and the finger goes on
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace Toybelt {

class CameraDrift : public tb::Component {
public:
    float sway = 0.35f;  // side to side, world units
    float bob = 0.12f;   // up and down, world units
    float period = 6;    // seconds of one sway
    float push = 1.2f;   // world units along the view, reached after pushTime
    float pushTime = 8;  // seconds

protected:
    void Start() override;
    void Update() override;

private:
    tb::Vec3 _base{0, 0, 0};
    double _started = 0;
};

struct FingerStep {
    float time = 0;      // scene seconds at which the finger presses
    std::string target;  // the object pressed (its collider's centre), by name
    float hold = 0.15f;  // seconds the press is held
};

class CreativeFinger : public tb::Component {
public:
    std::vector<FingerStep> steps;  // in time order
    float glideTime = 0.6f;         // seconds of the glide towards each press
    tb::Vec2 rest{0.7f, 0.25f};     // where the finger waits first, as fractions of the screen

protected:
    void Start() override;
    void Update() override;

private:
    bool TargetPoint(const FingerStep& step, tb::Vec2& out);
    size_t _next = 0;
    tb::Vec2 _from{0, 0};  // where the current glide began
    bool _gliding = false;
    double _releaseAt = -1;
    tb::Vec2 _pressedAt{0, 0};
    double _started = 0;
    bool _returned = false;
    float _returnStart = 0;
};

}  // namespace Toybelt
