#pragma once
// Toy: the object the player taps. Init starts its colour, package anchor and connection points,
// attaches the parts its template holds, and one frame later registers its tap sensors and puts
// its tray under it. A tap whose way out (inputBlockCollider) is blocked shakes the toy, pauses its
// taps for 0.2 s and raises OnToyInputBlocked and OnToyRefused ("blocked"); a tap while every slot
// is taken shakes it too and raises OnToyRefused ("slots full"), and taps go on (a slot may free up
// at any moment); otherwise the toy takes the first free slot, gives
// its tray back, jumps and turns into the slot while the slot's arm reaches out (over the other
// toys of the board, popping up first when one stands right beside it: ClearingJump), and at the
// end of the jump joins the slot set's arrival list, raises OnToyTransferDone and shakes at every
// part that attaches from then on.
#include <vector>

#include "game/ObjectConnectionModule/ConnectionComponent.h"
#include "game/ObjectPackage/PackageComponent.h"
#include "game/ToyModule/GraphicToyFull.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Signal.h"
#include "platform/scene/Transform.h"
#include "template/ColorModule/ColorComponent.h"
#include "template/Core/BaseMono.h"
#include "template/Core/Modules.h"
#include "template/InputModule/MouseDownInput.h"
#include "template/TweenAnimations/ObjectAnimator.h"

namespace Toybelt {

class ToySlot;

class Toy : public Template::BaseMono, public Template::IModuleInit {
public:
    // How long taps are refused after a blocked tap, seconds.
    static constexpr float BLOCKED_INPUT_PAUSE = 0.2f;

    tb::Ref<Template::ColorComponent> colorComponent;
    tb::Ref<PackageComponent> packageComponent;
    tb::Ref<tb::BoxCollider> inputBlockCollider;  // probe volume on the toy's way out, tagged "InputBlock"
    tb::Ref<ConnectionComponent> connectionComponent;
    tb::Ref<Template::ObjectAnimator> objectAnimator;  // plays the shake
    tb::Ref<tb::Transform> gfxMain;                    // visuals of the assembled toy; the tray sits under it
    tb::Ref<GraphicToyFull> graphicToyFull;            // one-piece model, inactive until completion
    tb::Signal<> OnInputHandled;                       // after every tap that was neither ignored nor refused

    // Start-up, see the header comment; called by the toy handler (or a trail) on an active toy.
    void Init() override;
    void EnableInput() { _inputEnabled = true; }
    void DisableInput() { _inputEnabled = false; }
    bool IsInputEnabled() const { return _inputEnabled; }
    // Pulls a tray, places it under the toy's feet (further ahead once the head is booked), parents
    // it under gfxMain and colours it.
    void AddTray(Template::ColorType colorType);
    // Destroys the tray (it does not go back to its pool).
    void RemoveTray();
    // Before the toy leaves for good: its seated parts, its package box and its tray go back to
    // their pools (only those it still carries), so that the next toys reuse them.
    void HandBackPooledPieces();
    // Hides gfxMain, shows the one-piece model in the toy's colour.
    void ShowGraphicToyFull();
    tb::GameObject* Tray() const { return _tray.Get(); }
    // The shake played at every attached part once the toy is slotted.
    void ShakeAnimation();
    // The tap sensors registered one frame after Init.
    size_t InputCount() const { return _inputs.size(); }
    // Whether another toy stands in its way out now (false without a probe).
    bool IsBlocked() const;

protected:
    // Room for the toy's tap sensors and its tray, made when it is built.
    void Awake() override;
    // Clears the connection component's OnObjectConnected (every subscriber) and unregisters the taps.
    void OnDisable() override;

private:
    tb::Routine InitialConnectionCo();
    void RegisterInput();
    void UnRegisterInput();
    void HandleInput();
    void JumpEnded(ToySlot* slot);
    void Refuse(const char* reason, bool pause);

    std::vector<tb::Ref<Template::MouseDownInput>> _inputs;
    bool _inputEnabled = true;
    tb::ObjectRef _tray;
};

}  // namespace Toybelt
