/*
 * Turns level and toy events into timed hints. The handlers ask Pending whether a hint may still
 * come, Schedule waits out its delay in a tween, and Show puts up the bubble and the hand until
 * Hide takes them down. Hint 0 goes another way: a level start only marks it due, and Update shows
 * it once the game panel has been up long enough. Each delayed call carries the value of _serial
 * from when it was made, and bumping that counter is how a newer hint or a level change cancels
 * it.
 */
#include "game/UI/TutorialHints.h"

#include <algorithm>
#include <string_view>

#include "game/ComponentAccess/ComponentFinder.h"
#include "game/ToyModule/Toy.h"
#include "game/ToyModule/ToyEvents.h"
#include "game/ToyModule/ToyHandler.h"
#include "game/ToySlots/ToySlotHandler.h"
#include "game/UI/CanvasController.h"
#include "platform/camera/Camera.h"
#include "platform/scene/EngineApi.h"
#include "platform/tween/Tween.h"
#include "template/Events/Events.h"
#include "template/InputModule/MouseDownInput.h"
#include "template/Tutorial/TutorialManager.h"
#include "template/UI/UIUtility.h"

namespace Toybelt {

namespace {
Template::TutorialManager* Manager(tb::Engine& engine) {
    return engine.FindFirstActive<Template::TutorialManager>();
}
}  // namespace

Toy* TutorialHints::Target() const {
    return _target.Get();
}

void TutorialHints::OnEnable() {
    // The scene may have the hand and the bubble active, so they are put away before the first
    // event.
    Hide();
    Template::GameStateEvents::OnLevelStarted.Subscribe(this, &TutorialHints::HandleLevelStarted);
    ToyEvents::OnToyTransferDone.Subscribe(this, &TutorialHints::HandleToyTransferDone);
    ToyEvents::OnPartTransferDone.Subscribe(this, &TutorialHints::HandlePartTransferDone);
    ToyEvents::OnToyInputBlocked.Subscribe(this, &TutorialHints::HandleToyInputBlocked);
    Template::GameStateEvents::OnLevelCompleted.Subscribe(this, &TutorialHints::HandleLevelDecided);
    Template::GameStateEvents::OnLevelFailed.Subscribe(this, &TutorialHints::HandleLevelDecided);
}

void TutorialHints::OnDisable() {
    Template::GameStateEvents::OnLevelStarted.Unsubscribe(this, &TutorialHints::HandleLevelStarted);
    ToyEvents::OnToyTransferDone.Unsubscribe(this, &TutorialHints::HandleToyTransferDone);
    ToyEvents::OnPartTransferDone.Unsubscribe(this, &TutorialHints::HandlePartTransferDone);
    ToyEvents::OnToyInputBlocked.Unsubscribe(this, &TutorialHints::HandleToyInputBlocked);
    Template::GameStateEvents::OnLevelCompleted.Unsubscribe(this, &TutorialHints::HandleLevelDecided);
    Template::GameStateEvents::OnLevelFailed.Unsubscribe(this, &TutorialHints::HandleLevelDecided);
}

Template::TutorialUnit* TutorialHints::Pending(int index) {
    // A hint that is waiting or on screen is refused, so a repeated event does not restart its
    // delay.
    if (_waiting == index || _showing == index) return nullptr;
    Template::TutorialManager* manager = Manager(GetGameObject().GetEngine());
    if (!manager || index < 0 || index >= static_cast<int>(manager->tutorialUnits.size())) return nullptr;
    Template::TutorialUnit* unit = manager->tutorialUnits[static_cast<size_t>(index)];
    if (!unit || unit->isShown) return nullptr;
    return unit;
}

void TutorialHints::HandleLevelStarted() {
    // A new level: whatever was on screen belonged to the last one.
    Hide();
    _waiting = -1;
    // Cancels a delayed Show or a stay timer left from the last level; either would act on the new
    // one.
    ++_serial;
    _playingSince = -1;
    // Pending refuses a showing or waiting hint, so this comes after both fields are cleared.
    _tapHintDue = Pending(TAP_A_TOY) != nullptr;
}

void TutorialHints::HandleLevelDecided() {
    // The win or fail card takes the screen: a hint on it, or still to come, would speak of a board
    // that is no longer in play. One not yet shown stays due for a later level.
    Hide();
    // The bumped serial stops the delayed Show, which is what would otherwise clear _waiting, so
    // it is cleared by hand.
    _waiting = -1;
    ++_serial;
    _tapHintDue = false;
}

void TutorialHints::HandleToyTransferDone(Toy* /*toy*/, ToySlot* /*slot*/) {
    if (_showing == TAP_A_TOY) Hide();
    ComponentFinder* finder = ComponentFinder::instance();
    const ToySlotHandler* slots = finder ? finder->ToySlotHandler() : nullptr;
    if (slots && slots->AreSlotsFull() && Pending(FULL_SLOTS)) Schedule(FULL_SLOTS, nullptr);
}

void TutorialHints::HandlePartTransferDone(ToyPart* /*part*/, Toy* /*toy*/) {
    if (Pending(WATCH_THE_BELT)) Schedule(WATCH_THE_BELT, nullptr);
}

void TutorialHints::HandleToyInputBlocked(Toy* toy) {
    if (Pending(BLOCKED_TOY)) Schedule(BLOCKED_TOY, toy);
}

void TutorialHints::Schedule(int index, Toy* target) {
    Template::TutorialUnit* unit = Pending(index);
    if (!unit) return;
    // Returning before _waiting is set leaves the hint unmarked.
    if (unit->text.empty()) return;  // nothing to say: passed over
    _waiting = index;
    // The newest hint wins. If hint 1 waits with serial 5 and hint 3 is scheduled, the counter
    // becomes 6, and hint 1's call finds 5 != 6 and gives up. The bump also ends the stay timer of
    // a hint on screen, which then normally stays up until this one replaces it.
    const int serial = ++_serial;
    const tb::Ref<TutorialHints> self = this;
    // Held as a reference and resolved when used, since the toy may be gone before the delay is
    // over.
    const tb::Ref<Toy> toy = target;
    tb::Tween::DelayedCall(unit->initialDelay, [self, index, serial, toy] {
        TutorialHints* hints = self.Get();
        if (!hints || hints->_serial != serial) return;
        hints->Show(index, toy);
    }).SetTarget(*this);
}

void TutorialHints::Show(int index, const tb::Ref<Toy>& target) {
    // Must come before Pending, which would refuse this very hint while it still counts as
    // waiting.
    _waiting = -1;
    Template::TutorialUnit* unit = Pending(index);
    if (!unit) return;
    _target = target;
    if (index == TAP_A_TOY) {
        // The toy is chosen now rather than at the level start, because toys may have moved since.
        // With none free the hint is not marked as shown, so a later level can bring it.
        _target = FirstFreeToy();
        if (!_target.Get()) return;  // every toy is on its way already: nothing left to point at
    }
    unit->ShowTutorial();
    _showing = index;
    _words = unit->text;
    // Forces a new fit: the bubble may be as wide as for the previous hint, and FitWords would
    // then keep the old lines.
    _fittedWidth = -1;
    if (tb::RectTransform* b = bubble.Get()) b->GetGameObject().SetActive(true);
    FitWords();
    // Also puts away a hand left by the hint being replaced when this one has no toy.
    if (tb::RectTransform* h = hand.Get()) h->GetGameObject().SetActive(_target.Get() != nullptr);
    PlaceHand();
    const int serial = ++_serial;
    const tb::Ref<TutorialHints> self = this;
    tb::Tween::DelayedCall(unit->stayTime, [self, serial] {
        TutorialHints* hints = self.Get();
        if (hints && hints->_serial == serial) hints->Hide();
    }).SetTarget(*this);
}

// Leaves _serial alone, so a hint already scheduled still comes after the current one is hidden.
void TutorialHints::Hide() {
    _showing = -1;
    _target.Reset();
    if (tb::RectTransform* h = hand.Get()) h->GetGameObject().SetActive(false);
    if (tb::RectTransform* b = bubble.Get()) b->GetGameObject().SetActive(false);
}

bool TutorialHints::OnGamePanel() const {
    const CanvasController* canvasController = CanvasController::instance();
    const std::optional<CanvasType> shown = canvasController ? canvasController->ShownPanel() : std::nullopt;
    return shown && *shown == CanvasType::GamePanel;
}

void TutorialHints::Update() {
    // The first hint waits for the level to be in play on the in-game panel (not behind the start
    // panel), then for its delay.
    if (_tapHintDue) {
        const double now = GetGameObject().GetEngine().GetTime().time;
        if (!OnGamePanel()) {
            // Leaving the panel starts the delay over.
            _playingSince = -1;
        } else if (_playingSince < 0) {
            _playingSince = now;
        } else if (const Template::TutorialUnit* unit = Pending(TAP_A_TOY);
                   !unit || now - _playingSince >= unit->initialDelay) {
            // Cleared before Show, so there is one try per level even when no toy is free. With
            // the panel up at 12.0 and a delay of 1.5, this is reached in the first update at 13.5
            // or later.
            _tapHintDue = false;
            if (unit && !unit->text.empty()) Show(TAP_A_TOY, nullptr);
        }
    }
    if (_showing < 0) return;
    Toy* toy = _target.Get();
    // The first hint is done once the toy has been sent to a slot (it takes no more taps then).
    if (_showing == TAP_A_TOY && (!toy || !toy->IsInputEnabled())) {
        Hide();
        return;
    }
    // Repeated each frame because the bubble's width can change while the hint is up; an unchanged
    // width returns early.
    FitWords();
    PlaceHand();
}

void TutorialHints::FitWords() {
    tb::Text* label = text.Get();
    const tb::RectTransform* b = bubble.Get();
    if (!label || _showing < 0) return;
    const float width = b ? b->sizeDelta.x : 0;
    if (width == _fittedWidth) return;
    _fittedWidth = width;
    // The label's own rect is the bubble's less its padding.
    const tb::RectTransform* own = label->GetGameObject().GetComponent<tb::RectTransform>();
    // A bubble 600 wide and a label sizeDelta.x of -40 leave 560 for the words.
    const float room = width + (own ? own->sizeDelta.x : 0);
    // Without room the loop below would put each word on a line of its own, so the words go in
    // unbroken.
    if (room <= 0) {
        label->text = _words;
        return;
    }
    std::string lines, line;
    std::size_t at = 0;
    const std::string& words = _words;
    while (at < words.size()) {
        // The last word has no space after it: find gives npos, the min caps it at the end, and
        // `at` then passes the size and ends the loop.
        const std::size_t end = std::min(words.find(' ', at), words.size());
        const std::string_view word(words.data() + at, end - at);
        at = end + 1;
        if (word.empty()) continue;
        std::string longer = line.empty() ? std::string(word) : line + " " + std::string(word);
        // A word wider than the room still gets a line to itself, since an empty line takes it
        // unmeasured.
        if (!line.empty() && label->GetPreferredValues(longer).x > room) {
            lines += (lines.empty() ? "" : "\n") + line;
            line = std::string(word);
        } else {
            line = std::move(longer);
        }
    }
    if (!line.empty()) lines += (lines.empty() ? "" : "\n") + line;
    label->text = lines;
}

void TutorialHints::PlaceHand() {
    tb::RectTransform* h = hand.Get();
    const Toy* toy = _target.Get();
    const tb::Canvas* c = canvas.Get();
    const tb::Camera* camera = tb::Camera::Main();
    if (!h || !toy || !c || !camera) return;
    const tb::Transform* point = toy->gfxMain.Get();
    // The fingertip just in front of the toy's feet: the hand points at it without hiding it.
    const tb::Vec3 at = (point ? point : &toy->GetTransform())->Position() + tb::Vec3{0, 0.15f, -0.6f};
    h->anchoredPosition = Template::UIUtility::WorldToUI(at, *c, *camera);
}

// Takes the first toy in child order that accepts input and whose probe touches no other collider;
// a toy without a probe counts as free.
Toy* TutorialHints::FirstFreeToy() {
    ComponentFinder* finder = ComponentFinder::instance();
    ToyHandler* handler = finder ? finder->ToyHandler() : nullptr;
    if (!handler) return nullptr;
    std::vector<Toy*> toys;
    handler->GetGameObject().GetComponentsInChildren(toys);
    for (Toy* toy : toys) {
        if (toy->GetGameObject().IsPendingDestroy() || !toy->IsInputEnabled()) continue;
        const tb::BoxCollider* probe = toy->inputBlockCollider.Get();
        if (probe && Template::PhysicsUtility::IsColliderOverlappingOthers(*probe, probe->GetTransform()))
            continue;
        return toy;
    }
    return nullptr;
}

}  // namespace Toybelt
