/*
 * Folds a box by scaling and rotating its cards one after another, then reports once when the last
 * fold has ended. AnimateCards resets the cards and starts a routine that launches the tweens;
 * each finished rotation calls CardFolded, which counts up to the number of cards. A run number
 * ties every completion to the fold that started it, so an abandoned fold cannot advance a newer
 * one.
 */
#include "game/ObjectPackage/PackageBox.h"

#include <string>
#include <utility>

#include "platform/core/Log.h"
#include "platform/tween/Tween.h"

namespace Toybelt {

void PackageBox::Init() {
    // Running tweens are killed first, or they would go on writing over the pose set below.
    Abandon();
    for (PackageCard& card : cards) {
        if (tb::Transform* t = card.obj.Get()) {
            t->SetLocalEulerAngles(card.initRotation);
            t->SetLocalScale({0, 0, 0});
        }
    }
}

void PackageBox::AnimateCards(const PackageBoxData& data, Template::Action onAnimationDone) {
    Init();
    if (cards.empty()) {
        tb::LogWarning("PackageBox on '" + GetName() + "': cards is empty; the box counts as closed at once");
        if (onAnimationDone) onAnimationDone();
        return;
    }
    // Both are set before the routine starts, because CardFolded ignores every fold while _folding
    // is false.
    _onAnimationDone = std::move(onAnimationDone);
    _folding = true;
    StartRoutine(AnimateCardsCo(data));
}

// The settings are taken by value since the routine lives on after the caller's reference may be
// gone.
tb::Routine PackageBox::AnimateCardsCo(PackageBoxData data) {
    const unsigned run = _run;
    const size_t n = cards.size();
    const tb::Ref<PackageBox> self = this;
    for (size_t i = 0; i < n; ++i) {
        if (tb::Transform* t = cards[i].obj.Get()) {
            tb::Tween::Scale(*t, tb::Vec3(1, 1, 1), data.scaleDuration);
            tb::Tween::LocalRotate(*t, cards[i].targetRotation, data.rotateDuration, tb::RotateMode::Fast)
                .OnComplete([self, run] {
                    if (PackageBox* box = self.Get()) box->CardFolded(run);
                });
        } else {
            tb::LogWarning("PackageBox on '" + GetName() + "': cards[" + std::to_string(i) +
                           "].obj is not set; it counts as folded");
            CardFolded(run);
        }
        // With four cards, i = 0 and 1 wait delayBetweenCards, and i = 2 waits delayForLastCard
        // before the fourth card starts.
        co_await tb::WaitSeconds{i + 2 < n ? data.delayBetweenCards : data.delayForLastCard};
    }
}

void PackageBox::CardFolded(unsigned run) {
    if (run != _run || !_folding) return;
    if (++_foldsDone < static_cast<int>(cards.size())) return;
    _folding = false;
    // The callback is moved out and the state cleared before the call, so it may start a new fold
    // on this box without its own callback being wiped.
    Template::Action done = std::move(_onAnimationDone);
    _onAnimationDone = {};
    if (done) done();
}

void PackageBox::Abandon() {
    ++_run;
    _foldsDone = 0;
    _folding = false;
    _onAnimationDone = {};
    StopAllRoutines();
    for (PackageCard& card : cards)
        if (tb::Transform* t = card.obj.Get()) tb::Tween::Kill(*t);
}

// Disabling the box in mid-fold drops the callback without calling it, so whoever waits for the
// fold hears nothing.
void PackageBox::OnDisable() {
    Abandon();
}

}  // namespace Toybelt
