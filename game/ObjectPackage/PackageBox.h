#pragma once
// Package boxes: PackageComponent on each toy builds a pooled ColoredPackageBox of the toy's colour
// at its anchor; the PackageBox of the shown colour variant folds its cards one after the other and
// reports when the last fold has ended. PackageBoxData describes the fold.
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Ease.h"
#include "template/ColorModule/ColorComponent.h"
#include "template/Core/BaseMono.h"
#include "template/Core/Callbacks.h"
#include "template/Core/Modules.h"

namespace Toybelt {

// One flap of a box.
struct PackageCard {
    tb::Ref<tb::Transform> obj;
    tb::Vec3 initRotation{0, 0, 0};    // local Euler angles of the open flap, degrees
    tb::Vec3 targetRotation{0, 0, 0};  // local Euler angles of the closed flap, degrees
};

struct PackageBoxData {
    float scale = 1;                           // uniform scale of the box
    float rotateDuration = 0.5f;               // each card's fold, seconds
    float scaleDuration = 0.3f;                // each card's grow from nothing, seconds
    tb::Ease easeRotation = tb::Ease::Linear;  // kept with the record; the folds use the default ease
    float delayBetweenCards = 0.15f;           // pause after starting each card but the last two
    float delayForLastCard = 2;                // pause after starting each of the last two cards
};

class PackageBox : public Template::BaseMono, public Template::IModuleInit {
public:
    std::vector<PackageCard> cards;  // folding order
    tb::Ref<tb::Transform> vfxPackageDone;

    // Opens every card: local Euler angles = initRotation, local scale 0. Abandons a fold in progress.
    void Init() override;
    // Init, then folds the cards in list order on a step routine; `onAnimationDone` runs when the
    // last fold has ended (never for a box without cards: that logs a warning).
    void AnimateCards(const PackageBoxData& data, Template::Action onAnimationDone);
    bool IsFolding() const { return _folding; }

protected:
    // A box that goes back to its pool or away stops folding and never reports.
    void OnDisable() override;

private:
    tb::Routine AnimateCardsCo(PackageBoxData data);
    void CardFolded(unsigned run);
    void Abandon();

    Template::Action _onAnimationDone;
    unsigned _run = 0;  // one number per fold; callbacks of an abandoned fold see another
    int _foldsDone = 0;
    bool _folding = false;
};

class ColoredPackageBox : public Template::BaseMono {
public:
    tb::Ref<Template::ColorComponent> colorComponent;  // one variant per colour, each with a PackageBox first
};

}  // namespace Toybelt
