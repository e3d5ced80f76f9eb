/*
 * Polls the toy each frame and recolours its materials in place only when its blocked state flips,
 * keeping the former colours so they can be put back. The refusal cross runs apart from this,
 * driven by the event subscription held between enable and disable. `_dimmed` keeps Dim from
 * running twice in a row, which would store dimmed colours as the originals.
 */
#include "game/ToyModule/ToyCues.h"

#include <algorithm>

#include "game/ToyModule/Toy.h"
#include "game/ToyModule/ToyEvents.h"
#include "game/ToySlots/ToySlotHandler.h"
#include "platform/tween/Tween.h"

namespace Toybelt {

void ToyCues::OnEnable() {
    if (!_subscribed) ToyEvents::OnToyRefused.Subscribe(this, &ToyCues::Refused);
    _subscribed = true;
    // A toy's body, parts and tray come to a few dozen renderers and colours.
    constexpr size_t RENDERERS = 48, COLORS = 96;
    _kept.reserve(RENDERERS);
    _renderers.reserve(RENDERERS);
    _keptColors.reserve(COLORS);
    if (tb::Transform* c = cross.Get()) {
        // Before the first refusal the cross still has its own scale; later a disable may have
        // caught it mid-pop, so the scale is not read again.
        if (_crossSerial == 0) _crossScale = c->LocalScale();
        c->GetGameObject().SetActive(false);
    }
}

void ToyCues::OnDisable() {
    if (_subscribed) ToyEvents::OnToyRefused.Unsubscribe(this, &ToyCues::Refused);
    _subscribed = false;
    Undim();
}

void ToyCues::Update() {
    const Toy* t = toy.Get();
    // A toy that has left for a slot (or is on its way) is never drawn blocked; one still waiting
    // for its tray (the frame after start) is not judged yet.
    const bool waiting = t && t->Tray() && !t->GetGameObject().GetComponentInParent<ToySlot>();
    const bool blocked = waiting && t->IsBlocked();
    if (blocked && !_dimmed) Dim();
    if (!blocked && _dimmed) Undim();
}

void ToyCues::Dim() {
    _kept.clear();
    _keptColors.clear();
    tb::Transform* g = graphic.Get();
    // `_dimmed` stays false here, so Update tries again next frame while the toy is blocked.
    if (!g) return;
    _renderers.clear();
    g->GetGameObject().GetComponentsInChildren(_renderers);
    const float keep = std::clamp(blockedSaturation, 0.0f, 1.0f);
    const float bright = std::clamp(blockedBrightness, 0.0f, 1.0f);
    for (tb::Renderer* r : _renderers) {
        Kept k{r, r->materials.size()};
        for (tb::Material& m : r->materials) {
            _keptColors.push_back(m.color);
            // Weighted grey of the colour; each channel moves towards it, then darkens. With keep
            // 0.45 and bright 0.72, pure red (1, 0, 0) has grey 0.3 and becomes about (0.443,
            // 0.119, 0.119). Alpha is untouched.
            const float grey = 0.3f * m.color.r + 0.59f * m.color.g + 0.11f * m.color.b;
            m.color.r = (grey + (m.color.r - grey) * keep) * bright;
            m.color.g = (grey + (m.color.g - grey) * keep) * bright;
            m.color.b = (grey + (m.color.b - grey) * keep) * bright;
        }
        _kept.push_back(k);
    }
    _renderers.clear();
    _dimmed = true;
}

void ToyCues::Undim() {
    size_t first = 0;
    for (const Kept& k : _kept) {
        if (tb::Renderer* r = k.renderer.Get())
            for (size_t i = 0; i < r->materials.size() && i < k.colors; ++i)
                r->materials[i].color = _keptColors[first + i];
        // Advances even past a destroyed renderer, so later records still find their own colours.
        first += k.colors;
    }
    _kept.clear();
    _keptColors.clear();
    _dimmed = false;
}

// A channel's handlers take its payload as it is declared.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void ToyCues::Refused(Toy* refused, std::string /*reason*/) {
    if (refused != toy.Get()) return;
    tb::Transform* c = cross.Get();
    if (!c) return;
    // A newer refusal raises the serial, so an older delayed call finds a mismatch and leaves the
    // cross up.
    const int serial = ++_crossSerial;
    c->GetGameObject().SetActive(true);
    tb::Tween::Kill(*c);
    c->SetLocalScale(_crossScale * 0.5f);
    tb::Tween::Scale(*c, _crossScale, crossPop);
    const tb::Ref<ToyCues> self = this;
    tb::Tween::DelayedCall(crossTime, [self, serial] {
        ToyCues* cues = self.Get();
        if (!cues || cues->_crossSerial != serial) return;
        if (tb::Transform* x = cues->cross.Get()) x->GetGameObject().SetActive(false);
    }).SetTarget(*this);
}

}  // namespace Toybelt
