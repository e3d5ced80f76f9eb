#include "Bot.h"

#include <algorithm>
#include <vector>

#include "Replay.h"
#include "UIRunner.h"
#include "game/ObjectConnectionModule/ConnectionComponent.h"
#include "game/PartBoxModule/BoxTrail.h"
#include "game/PartBoxModule/PartBox.h"
#include "game/ToyModule/Toy.h"
#include "game/ToySlots/ToySlotHandler.h"
#include "game/UI/CanvasController.h"
#include "platform/camera/Camera.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Taps.h"
#include "template/ColorModule/ColorComponent.h"
#include "template/GameStateModule/GameStateManager.h"
#include "template/InputModule/MouseDownInput.h"
#include "template/UI/Buttons/BaseButton.h"

namespace Toybelt {
namespace {

using Template::ColorType;

int Missing(const Toy& toy) {
    const ConnectionComponent* c = toy.connectionComponent.Get();
    if (!c) return 0;
    return static_cast<int>(c->connectionPoints.size()) - static_cast<int>(c->connectedParts.size());
}

bool IsBlocked(const Toy& toy) {
    const tb::BoxCollider* probe = toy.inputBlockCollider.Get();
    return probe && Template::PhysicsUtility::IsColliderOverlappingOthers(*probe, probe->GetTransform());
}

bool Tap(InputFeed& feed, Toy& toy, std::vector<tb::Collider*>& colliders) {
    tb::Camera* camera = tb::Camera::Main();
    if (!camera) return false;
    // Aim at the toy's own tap collider, as a finger would.
    tb::Vec3 point = toy.GetTransform().Position();
    colliders.clear();
    toy.GetGameObject().GetComponentsInChildren(colliders);
    for (tb::Collider* c : colliders) {
        if (c->isTrigger || c->GetGameObject().CompareTag("InputBlock")) continue;
        point = c->Bounds().center;
        break;
    }
    const tb::Vec3 screen = camera->WorldToScreenPoint(point);
    feed.Tap({screen.x, screen.y});
    return true;
}

}  // namespace

bool Bot::HandlePanel(tb::Engine& engine, InputFeed& feed, double now) {
    CanvasController* canvas = CanvasController::instance();
    if (!canvas) return false;
    const auto shown = canvas->ShownPanel();
    const int panel = shown ? static_cast<int>(*shown) : -1;
    if (panel != _seenPanel) {
        _seenPanel = panel;
        _panelSince = now;
    }
    if (!shown || *shown == CanvasType::GamePanel) return false;
    if (now + 1e-9 < _panelSince + PANEL_WAIT || now + 1e-9 < _nextTapTime) return true;
    // The panel's own way on: play, Next or Retry (never a button of the in-game panel).
    std::vector<Template::BaseClickButton*>& buttons = _buttons;
    buttons.clear();
    engine.FindAll(buttons);
    for (Template::BaseClickButton* button : buttons) {
        const tb::Button* platform = button->Button();
        if (!platform || !platform->IsInteractable()) continue;
        const SubCanvas* owner = button->GetGameObject().GetComponentInParent<SubCanvas>();
        if (!owner || owner->canvasType != *shown) continue;
        if (const auto* rect = button->GetGameObject().GetComponent<tb::RectTransform>()) {
            QueueClickOn(feed, *rect);
            ++_taps;
            _nextTapTime = now + 1.0;  // one press per panel: wait for it to act
        }
        break;
    }
    return true;
}

namespace {
// A found component is still the one to use: there, enabled on an active object, not on its way out.
template <class T>
bool Usable(const tb::Ref<T>& ref) {
    const T* c = ref.Get();
    return c && c->IsActiveAndEnabled() && !c->GetGameObject().IsPendingDestroyInHierarchy();
}
template <class T>
void Find(tb::Engine& engine, tb::Ref<T>& ref) {
    if (!Usable(ref)) ref = engine.FindFirstActive<T>(/*skipPendingDestroy=*/true);
}
}  // namespace

void Bot::Refresh(tb::Engine& engine) {
    Find(engine, _state);
    Find(engine, _slots);
    Find(engine, _trail);
    const tb::Id slotsId = _slots.GetId();
    if (slotsId == _toysOf) return;
    // A new level: gather its toys once.
    _toysOf = slotsId;
    _found.clear();
    engine.FindAll(_found);
    _toys.assign(_found.begin(), _found.end());
    _found.clear();
}

void Bot::BeforeFrame(tb::Engine& engine, InputFeed& feed) {
    const double now = engine.GetTime().time;
    if (HandlePanel(engine, feed, now)) return;
    if (now + 1e-9 < _nextTapTime) return;
    Refresh(engine);
    auto* state = _state.Get();
    if (!state || state->currentState != Template::GameState::Playing) return;
    auto* slots = _slots.Get();
    auto* trail = _trail.Get();
    if (!slots || !trail) return;

    int freeSlots = 0;
    for (const auto& s : slots->slots)
        if (const Template::Slot* slot = s.Get(); slot && slot->IsEmpty()) ++freeSlots;
    if (freeSlots == 0) return;

    // Toys still in play: slotted ones count as demand for their colour.
    std::vector<ToyView>& toys = _views;
    toys.clear();
    for (const tb::Ref<Toy>& ref : _toys) {
        Toy* toy = ref.Get();
        if (!toy || !toy->GetGameObject().ActiveInHierarchy() || toy->IsPendingDestroy()) continue;
        ToyView v;
        v.toy = toy;
        if (const auto* color = toy->colorComponent.Get()) v.color = color->currentColor;
        v.missing = Missing(*toy);
        ToySlot* slot = nullptr;
        v.slotted = !toy->IsInputEnabled() || slots->TryGetSlotWithObject(toy, slot);
        toys.push_back(v);
    }
    _demand.clear();
    auto demand = [this](ColorType color) -> int& {
        for (auto& [c, n] : _demand)
            if (c == color) return n;
        return _demand.emplace_back(color, 0).second;
    };
    for (const ToyView& v : toys)
        if (v.slotted) demand(v.color) += v.missing;

    // The next colours on the conveyor, front first.
    std::vector<ColorType>& upcoming = _upcoming;
    upcoming.clear();
    for (const auto& o : trail->_objects)
        if (const Template::BaseMono* obj = o.Get())
            if (const auto* box = dynamic_cast<const PartBox*>(obj))
                if (const auto* color = box->colorComponent.Get()) upcoming.push_back(color->currentColor);
    for (ColorType c : trail->GenerationList()) upcoming.push_back(c);

    // Walk the boxes; the first one nobody slotted can take needs a toy of its colour.
    const int horizon = std::min<int>(LOOKAHEAD, static_cast<int>(upcoming.size()));
    for (int i = 0; i < horizon; ++i) {
        const ColorType need = upcoming[static_cast<size_t>(i)];
        if (int& waiting = demand(need); waiting > 0) {
            --waiting;
            continue;
        }
        // A free, unblocked toy of that colour, most parts missing first (it uses more boxes).
        Toy* best = nullptr;
        int bestMissing = 0;
        for (const ToyView& v : toys) {
            if (v.slotted || v.color != need || v.missing <= 0 || !v.toy->IsInputEnabled()) continue;
            if (IsBlocked(*v.toy)) continue;
            if (v.missing > bestMissing) {
                best = v.toy;
                bestMissing = v.missing;
            }
        }
        if (!best) {
            // Every toy of that colour is blocked: clear the way with a toy needed soonest, keeping
            // one slot for the colour that waits, unless the conveyor has waited STUCK_WAIT seconds
            // already: then the last slot goes too, as a player out of ideas would (the level is
            // decided one way or the other instead of waiting for ever).
            if (freeSlots < 2) {
                if (_stuckSince < 0) _stuckSince = now;
                if (now + 1e-9 < _stuckSince + STUCK_WAIT) return;
            }
            size_t bestAt = upcoming.size();
            for (const ToyView& v : toys) {
                if (v.slotted || v.missing <= 0 || !v.toy->IsInputEnabled() || IsBlocked(*v.toy)) continue;
                auto at = static_cast<size_t>(std::find(upcoming.begin(), upcoming.end(), v.color) -
                                              upcoming.begin());
                if (at < bestAt) {
                    bestAt = at;
                    best = v.toy;
                }
            }
        }
        if (best && Tap(feed, *best, _colliders)) {
            _stuckSince = -1;
            ++_taps;
            _nextTapTime = now + MIN_TAP_INTERVAL;
        }
        return;
    }
}

}  // namespace Toybelt
