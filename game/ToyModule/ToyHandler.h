#pragma once
// ToyHandler: starts the level's toys and drives every finished toy out of the level. On
// OnToyCompleted the toy shows its one-piece model, its slot's arm swings back, and after
// moveStartDelay the toy moves forward out of its slot into the package lane in front of the slot
// row; only then is the slot free again. A package box of the toy's colour folds around it; when
// it has closed (OnToyPackaged) the toy tilts and slides along X to an exit point at the end of the
// lane (packageExitPoint on the right, packageExitPointLeft on the left when the scene has one),
// and at the end of the slide it is destroyed, toyLeftCount rises and OnToyLeft is raised.
// Several toys may be on their way at once and none passes through another (PackageLane): a
// package takes the nearer exit when no other toy on its way stands between, else the other one,
// else it waits until one is free; a toy hops into the lane only once no sliding package has still
// to pass its spot. Every step holds the toy, its slot and the handler by handle: a level replaced
// in between drops the rest of the sequence.
#include <optional>
#include <vector>

#include "game/Movement/PackageLane.h"
#include "game/Movement/ToyLeaveSettingsSo.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Routine.h"
#include "template/Core/BaseMono.h"
#include "template/Core/Modules.h"

namespace Toybelt {

class Toy;
class ToySlot;

class ToyHandler : public Template::BaseMono, public Template::IModuleInit {
public:
    ToyLeaveSettingsSo* toyLeaveSettingsSo = nullptr;  // timing and motion of the sequence
    int totalToyCount = 0;                             // toys started by Init
    int toyLeftCount = 0;                              // toys that have left

    // Starts every active Toy on this object and below (hierarchy order), counts them, then listens
    // to OnToyCompleted (completions raised while the toys start are therefore not handled).
    void Init() override;
    bool AreAllToysLeft() const { return toyLeftCount >= totalToyCount; }
    // Appends, for every toy on its way out that still stands (in its slot or in the lane) and for
    // every slotted toy other than `except` whose parts are all booked (it is about to finish), the
    // box its folded package takes in the lane: what a part flying in front of the slots must clear.
    void LaneObstacles(const Toy* except, std::vector<tb::Bounds>& out) const;

protected:
    // Room for the toys that may be on their way at once (one per slot and a few sliding out).
    void Awake() override;
    void OnDisable() override;

private:
    void HandleToyCompleted(Toy* toy);
    // Starts the move into the lane when the spot may be entered now; false otherwise.
    bool TryMoveFront(Toy& toy, ToySlot& slot, tb::Vec3 front);
    // Tries each frame until the move has started.
    tb::Routine MoveFrontWhenFreeCo(tb::Ref<Toy> toy, tb::Ref<ToySlot> slot, tb::Vec3 front);
    void MoveFrontEnded(Toy& toy, ToySlot& slot);
    void PackageToy(Toy& toy);
    void PackageDone(Toy& toy);
    tb::Routine ExitWhenFreeCo(tb::Ref<Toy> toy);
    void PackagedToyExit(Toy& toy, int direction);
    void RemoveToy(Toy& toy);
    // Sets up the lane's exits from the scene's Points; false without a right exit.
    void UpdateLaneExits();
    // Forgets the toys on their way that are gone.
    void PruneLane();
    // The settings asset's record, or the defaults (with an error, once) when none is set.
    const ToyLeaveSettings& Settings();

    bool _subscribed = false;
    bool _warnedNoSettings = false;
    PackageLane _lane;
    struct OnItsWay {
        tb::Ref<Toy> toy;
        tb::Vec3 front{0, 0, 0};  // its spot in the lane
    };
    std::vector<OnItsWay> _onTheirWay;  // the toys in _lane
    // A folded package's box around its toy's root, measured at the first fold of the run; until
    // then the toy's own box, grown by the package's usual margin, stands for it.
    static inline std::optional<tb::Bounds> _packageBox;
};

}  // namespace Toybelt
