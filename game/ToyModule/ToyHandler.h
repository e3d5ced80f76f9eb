#pragma once
// ToyHandler: starts the level's toys and drives every finished toy out of the level. On
// OnToyCompleted the toy shows its one-piece model, its slot's arm swings back, and after
// moveStartDelay the toy moves forward out of its slot; only then is the slot free again. A package
// box of the toy's colour folds around it; when it has closed the toy tilts and slides along X to
// the exit point (OnToyPackaged right after the tilt starts), and at the end of the slide it is
// destroyed, toyLeftCount rises and OnToyLeft is raised. Several toys may be on their way at once.
// Every step holds the toy, its slot and the handler by handle: a level replaced in between drops
// the rest of the sequence.
#include <vector>

#include "game/Movement/ToyLeaveSettingsSo.h"
#include "platform/math/Math.h"
#include "platform/scene/Ref.h"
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

protected:
    void OnDisable() override;

private:
    void HandleToyCompleted(Toy* toy);
    void MoveFrontEnded(Toy& toy, ToySlot& slot);
    void PackageToy(Toy& toy);
    void PackageDone(Toy& toy);
    void PackagedToyExit(Toy& toy);
    void RemoveToy(Toy& toy);
    // The settings asset's record, or the defaults (with an error, once) when none is set.
    const ToyLeaveSettings& Settings();

    bool _subscribed = false;
    bool _warnedNoSettings = false;
};

}  // namespace Toybelt
