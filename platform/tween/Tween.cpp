/*
 * Turns the public tween calls into slots of the TweenManager and edits those slots afterwards. A
 * start function allocates a slot, fills the manager's arrays at that index (records, extras,
 * getters) and returns a handle made of slot and generation. Handle methods find the manager again
 * on each call and resolve the handle first, so a handle whose tween is over changes nothing.
 * Stopping by target or id walks the slots with a predicate, and FlushIfIdle runs only once that
 * walk is done. The meaning of some extras fields, such as count and param, depends on the tween's
 * kind.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/Render.h"
#include "platform/scene/EngineApi.h"
#include "platform/scene/Transform.h"
#include "platform/tween/TweenManager.h"

namespace tb {
namespace {

using detail::TweenValue;
using detail::TweenValueKind;

// For tweens that start without an owner, To and Wait; the others take the engine from their
// component.
Engine& CurrentEngine() {
    Engine* e = Engine::Current();
    TB_ASSERT(e != nullptr, "tweens need a running engine");
    return *e;
}

TweenManager& ManagerOf(const Component& c) {
    return TweenManager::Of(c.GetGameObject().GetEngine());
}

TweenValue PackVec3(Vec3 v) {
    return detail::TweenValueTraits<Vec3>::Pack(v);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Matching

bool TweenManager::MatchesObject(uint32_t slot, const GameObject& object) const {
    // A tween matches by the object's own id or through one of its components. The component case
    // has to resolve the id to reach its owner, and an id that no longer resolves matches no
    // object.
    const uint16_t flags = _records[slot].flags;
    const Id target = _extras[slot].target;
    if (!(flags & HAS_TARGET)) return false;
    if (flags & TARGET_IS_OBJECT) return target == object.GetId();
    const Component* c = _engine.ResolveComponent(target);
    return c && &c->GetGameObject() == &object;
}

// Releases the live slots that match and returns how many. Live is tested before the predicate, so
// predicates may read a slot's target and id fields without checking that the slot is in use.
template <class Match>
int TweenManager::KillWhere(Match&& match) {
    int killed = 0;
    for (uint32_t i = 0; i < _extras.size(); ++i) {
        if (!Live(i) || !match(i)) continue;
        Release(i);
        ++killed;
    }
    FlushIfIdle();  // closures die here, after the walk
    return killed;
}

// Finishes the matching tweens in slot order and returns how many were finished here. Handles are
// gathered instead of bare slot numbers, because the generation tells whether a slot still holds
// the same tween when its turn comes.
template <class Match>
int TweenManager::CompleteWhere(Match&& match) {
    // Gather first: completion callbacks may start new tweens on the same target, which stay.
    std::vector<TweenHandle> found;
    for (uint32_t i = 0; i < _extras.size(); ++i)
        if (Live(i) && match(i)) found.push_back(TweenHandle(i, _extras[i].generation));
    int completed = 0;
    for (TweenHandle h : found) {
        // The callback of a tween finished earlier in this loop may have killed or completed this
        // one; it is then skipped and not counted.
        if (!Resolve(h)) continue;
        Finish(h.Slot(), EndProgress(_extras[h.Slot()]));
        ++completed;
    }
    FlushIfIdle();
    return completed;
}

// ---------------------------------------------------------------------------------------------
// TweenHandle

bool TweenHandle::IsActive() const {
    TweenManager* m = TweenManager::Find();
    return m && m->Resolve(*this);
}

// Killing twice, or after the tween has ended, does nothing because the handle no longer resolves.
void TweenHandle::Kill() const {
    TweenManager* m = TweenManager::Find();
    if (!m || !m->Resolve(*this)) return;
    m->Release(_slot);
    m->FlushIfIdle();
}

void TweenHandle::Complete() const {
    TweenManager* m = TweenManager::Find();
    if (!m) return;
    if (m->Resolve(*this)) {
        // The end progress comes from the loop settings and is not simply 1: a Yoyo tween of 2
        // plays ends on its start value.
        m->Finish(_slot, TweenManager::EndProgress(m->_extras[_slot]));
        m->FlushIfIdle();
    }
}

TweenHandle TweenHandle::SetEase(Ease ease) const {
    if (TweenManager* m = TweenManager::Find())
        if (auto* r = m->Resolve(*this)) r->ease = ease;
    return *this;
}

// Works only until STARTED is set, since moving the clock of a running tween would make its value
// jump.
TweenHandle TweenHandle::SetDelay(float seconds) const {
    if (TweenManager* m = TweenManager::Find())
        if (auto* r = m->Resolve(*this); r && !(r->flags & TweenManager::STARTED)) {
            // The delay is time before zero on the tween's clock.
            TweenManager::TweenExtra& e = m->_extras[_slot];
            const float delay = TweenManager::SafeSeconds(seconds);
            // Swaps the old delay for the new one and keeps the time already waited. With a delay
            // of 0.5 and elapsed at -0.3, 0.2 s have passed; a new delay of 1 gives -0.3 + 0.5 - 1
            // = -0.8, so 0.8 s remain. A new delay of 0.1 gives +0.1, which is already past the
            // wait.
            r->elapsed += e.delay - delay;
            e.delay = delay;
        }
    return *this;
}

TweenHandle TweenHandle::SetId(int id) const {
    if (TweenManager* m = TweenManager::Find())
        if (m->Resolve(*this)) {
            m->_extras[_slot].intId = id;
            // The flag, not the number, says that an id is set, so 0 is an ordinary id.
            m->AddFlags(_slot, TweenManager::INT_ID);
        }
    return *this;
}

TweenHandle TweenHandle::SetId(std::string_view id) const {
    if (TweenManager* m = TweenManager::Find())
        if (m->Resolve(*this)) {
            // KillId compares the hash first and the text only when hashes agree, so hash and name
            // must be written together.
            m->_extras[_slot].nameHash = TweenManager::HashName(id);
            m->AddFlags(_slot, TweenManager::NAME_ID);
            m->_names[_slot].assign(id);
        }
    return *this;
}

TweenHandle TweenHandle::SetUpdate(bool ignoreTimeScale) const {
    if (TweenManager* m = TweenManager::Find())
        if (m->Resolve(*this)) {
            if (ignoreTimeScale)
                m->AddFlags(_slot, TweenManager::UNSCALED);
            else
                m->ClearFlags(_slot, TweenManager::UNSCALED);
        }
    return *this;
}

TweenHandle TweenHandle::SetLoops(int count, LoopType type) const {
    if (TweenManager* m = TweenManager::Find())
        if (m->Resolve(*this)) {
            // Any negative count becomes -1 (endless) and 0 becomes 1, so the stored count is
            // either -1 or at least 1.
            const int loops = count < 0 ? -1 : std::max(count, 1);
            TweenManager::TweenExtra& e = m->_extras[_slot];
            e.loops = loops;
            e.loopType = type;
            // LOOPING is kept in step with the count: it is set exactly when the count is not 1,
            // and a later SetLoops(1) clears it again.
            if (loops == 1)
                m->ClearFlags(_slot, TweenManager::LOOPING);
            else
                m->AddFlags(_slot, TweenManager::LOOPING);
        }
    return *this;
}

TweenHandle TweenHandle::SetTarget(const Component& target) const {
    if (TweenManager* m = TweenManager::Find())
        if (auto* r = m->Resolve(*this)) {
            // Transform and property tweens write through their target id, so replacing it would
            // make them act on something else.
            TB_ASSERT(!(r->flags & TweenManager::OWN_TARGET),
                      "SetTarget on a tween that has a target of its own");
            m->_extras[_slot].target = target.GetId();
            // Writes the whole flag word because one bit is set while another is cleared. If an
            // earlier SetTarget gave an object, a leftover TARGET_IS_OBJECT would make this
            // component id be compared with object ids.
            m->SetFlags(_slot, static_cast<uint16_t>((r->flags & ~TweenManager::TARGET_IS_OBJECT) |
                                                     TweenManager::HAS_TARGET));
        }
    return *this;
}

TweenHandle TweenHandle::SetTarget(const GameObject& target) const {
    if (TweenManager* m = TweenManager::Find())
        if (auto* r = m->Resolve(*this)) {
            TB_ASSERT(!(r->flags & TweenManager::OWN_TARGET),
                      "SetTarget on a tween that has a target of its own");
            m->_extras[_slot].target = target.GetId();
            m->AddFlags(_slot, TweenManager::HAS_TARGET | TweenManager::TARGET_IS_OBJECT);
        }
    return *this;
}

// Replaces any earlier callback. HAS_UPDATE must mirror whether a callable is held, so an empty
// one, such as a null function pointer, clears the flag.
void TweenHandle::SetOnUpdate(SmallFunction<void()>&& callback) const {
    TweenManager* m = TweenManager::Find();
    if (!m) return;
    if (!m->Resolve(*this)) return;
    if (callback)
        m->AddFlags(_slot, TweenManager::HAS_UPDATE);
    else
        m->ClearFlags(_slot, TweenManager::HAS_UPDATE);
    m->_onUpdate[_slot] = std::move(callback);
}

// Replaces any earlier callback; an empty one removes it. Unlike SetOnUpdate, there is no flag to
// keep in step.
void TweenHandle::SetOnComplete(SmallFunction<void()>&& callback) const {
    TweenManager* m = TweenManager::Find();
    if (!m) return;
    if (!m->Resolve(*this)) return;
    m->_onComplete[_slot] = std::move(callback);
}

// ---------------------------------------------------------------------------------------------
// Starting

namespace detail {

// Starts a tween that reads and writes through closures. Only the end value is stored here; the
// getter is kept for reading the start value later. No target id is given, so killing by object or
// component misses this tween until SetTarget links it.
TweenHandle StartCustom(TweenValueKind kind, TweenGetter&& getter, TweenSetter&& setter,
                        const TweenValue& end, float duration) {
    TweenManager& m = TweenManager::Of(CurrentEngine());
    TweenHandle h = m.Allocate(TweenManager::Kind::Custom, Id{}, false);
    TweenManager::TweenRecord& r = m._records[h.Slot()];
    r.valueKind = kind;
    r.range.to = end;
    r.setter = std::move(setter);
    m._getters[h.Slot()] = std::move(getter);
    m.SetDuration(h.Slot(), duration);
    m.AddFlags(h.Slot(), TweenManager::CUSTOM);
    return h;
}

// Starts a tween on a component property. The accessors arrive as untyped function pointers, so
// valueKind is the only record of their real signature: they must be cast back to the
// PropertyAccess types of that kind before being called.
TweenHandle StartProperty(Component& owner, TweenValueKind kind, RawFunction get, RawFunction set, int slot,
                          const TweenValue& end, float duration) {
    TweenManager& m = TweenManager::Of(owner.GetGameObject().GetEngine());
    TweenHandle h = m.Allocate(TweenManager::Kind::Property, owner.GetId(), true);
    TweenManager::TweenRecord& r = m._records[h.Slot()];
    r.valueKind = kind;
    r.range.to = end;
    m.SetDuration(h.Slot(), duration);
    TweenManager::TweenExtra& e = m._extras[h.Slot()];
    e.rawGet = get;
    e.rawSet = set;
    // For property tweens count holds the accessor's slot argument, such as a material index;
    // jumps and shakes use the same field for their number of hops or swings.
    e.count = slot;
    return h;
}

}  // namespace detail

TweenHandle Tween::Move(Transform& transform, Vec3 target, float duration) {
    return ManagerOf(transform).StartTransform(TweenManager::Kind::Position, transform, PackVec3(target),
                                               duration);
}

TweenHandle Tween::LocalMove(Transform& transform, Vec3 target, float duration) {
    return ManagerOf(transform).StartTransform(TweenManager::Kind::LocalPosition, transform, PackVec3(target),
                                               duration);
}

TweenHandle Tween::Scale(Transform& transform, Vec3 target, float duration) {
    return ManagerOf(transform).StartTransform(TweenManager::Kind::Scale, transform, PackVec3(target),
                                               duration);
}

TweenHandle Tween::Scale(Transform& transform, float target, float duration) {
    return Scale(transform, Vec3(target), duration);
}

// The target is packed in one of two forms. Fast stores a quaternion, which is enough for the
// shortest arc. The other modes store the Euler degrees as given, because a quaternion cannot tell
// 370 degrees from 10 and would lose the extra turn.
TweenHandle Tween::Rotate(Transform& transform, Vec3 euler, float duration, RotateMode mode) {
    TweenManager& m = ManagerOf(transform);
    const TweenValue to =
        mode == RotateMode::Fast ? TweenManager::PackQuat(QuatFromEuler(euler)) : PackVec3(euler);
    TweenHandle h = m.StartTransform(TweenManager::Kind::Rotation, transform, to, duration);
    // Must agree with the form packed above, since the mode tells whether the range holds a
    // quaternion or angles.
    m._extras[h.Slot()].rotateMode = mode;
    return h;
}

// Packs its target by mode exactly as Rotate does; only the kind differs.
TweenHandle Tween::LocalRotate(Transform& transform, Vec3 euler, float duration, RotateMode mode) {
    TweenManager& m = ManagerOf(transform);
    const TweenValue to =
        mode == RotateMode::Fast ? TweenManager::PackQuat(QuatFromEuler(euler)) : PackVec3(euler);
    TweenHandle h = m.StartTransform(TweenManager::Kind::LocalRotation, transform, to, duration);
    m._extras[h.Slot()].rotateMode = mode;
    return h;
}

TweenHandle Tween::Jump(Transform& transform, Vec3 target, float power, int numJumps, float duration) {
    TweenManager& m = ManagerOf(transform);
    TweenHandle h = m.StartTransform(TweenManager::Kind::Jump, transform, PackVec3(target), duration);
    TweenManager::TweenExtra& e = m._extras[h.Slot()];
    // An infinite or NaN power becomes 0, which leaves a flat path instead of spreading NaN into
    // the position.
    e.param = std::isfinite(power) ? power : 0;
    e.count = std::max(numJumps, 1);
    return h;
}

// A shake has no target value, so the strength per axis travels in the place of the end value.
TweenHandle Tween::ShakePosition(Transform& transform, float duration, Vec3 strength, int vibrato,
                                 float randomness, bool fadeOut) {
    TweenManager& m = ManagerOf(transform);
    TweenHandle h =
        m.StartTransform(TweenManager::Kind::ShakePosition, transform, PackVec3(strength), duration);
    TweenManager::TweenExtra& e = m._extras[h.Slot()];
    // Replaces the default ease; a SetEase call on the returned handle can still change it.
    m._records[h.Slot()].ease = Ease::Linear;
    // The only random draw of a shake. Adding or removing draws here would shift the sequence for
    // everything else that uses Random.
    e.seed = Random::NextUInt();
    // Swings per second times seconds, cut to a whole number and at least 2. A vibrato of 10 over
    // 0.55 s gives 5; over 0.1 s it gives 1, raised to 2. A negative vibrato counts as 0 and also
    // gives 2. The stored duration is used, not the argument, because converting a NaN to int is
    // undefined.
    e.count = std::max(2, static_cast<int>(static_cast<float>(std::max(vibrato, 0)) * e.duration));
    // The finite test has to come first because std::clamp passes NaN through. Infinity therefore
    // becomes 0, not 180.
    e.param = std::clamp(std::isfinite(randomness) ? randomness : 0.0f, 0.0f, 180.0f);
    if (fadeOut) m.AddFlags(h.Slot(), TweenManager::FADE_OUT);
    return h;
}

TweenHandle Tween::ShakePosition(Transform& transform, float duration, float strength, int vibrato,
                                 float randomness, bool fadeOut) {
    return ShakePosition(transform, duration, Vec3(strength), vibrato, randomness, fadeOut);
}

TweenHandle Tween::ShakeRotation(Transform& transform, float duration, Vec3 strength, int vibrato,
                                 float randomness, bool fadeOut) {
    TweenHandle h = ShakePosition(transform, duration, strength, vibrato, randomness, fadeOut);
    // Both shakes share the same setup, so only the kind is switched. This is in time because the
    // start value is not read until the tween begins to move.
    ManagerOf(transform)._extras[h.Slot()].kind = TweenManager::Kind::ShakeRotation;
    return h;
}

TweenHandle Tween::ShakeRotation(Transform& transform, float duration, float strength, int vibrato,
                                 float randomness, bool fadeOut) {
    return ShakeRotation(transform, duration, Vec3(strength), vibrato, randomness, fadeOut);
}

TweenHandle Tween::MaterialColor(Renderer& renderer, Color target, float duration, int materialIndex) {
    // The sign is tested before the cast, since a negative index would turn into a huge size_t.
    // The null handle returned on failure still accepts chained options, which then do nothing.
    if (materialIndex < 0 || static_cast<size_t>(materialIndex) >= renderer.materials.size()) {
        LogWarning("material index " + std::to_string(materialIndex) + " out of range on " +
                   renderer.GetName());
        return {};
    }
    // The lambdas capture nothing, so they convert to plain function pointers; the material index
    // reaches them as the slot argument. Each repeats the range check because the list can shrink
    // while the tween runs: reading then gives a default Color and writing is skipped.
    PropertyAccess<Color> access{[](const Component& c, int i) -> Color {
                                     const auto& mats = static_cast<const Renderer&>(c).materials;
                                     return i >= 0 && static_cast<size_t>(i) < mats.size()
                                                ? mats[static_cast<size_t>(i)].color
                                                : Color{};
                                 },
                                 [](Component& c, int i, Color v) {
                                     auto& mats = static_cast<Renderer&>(c).materials;
                                     if (i >= 0 && static_cast<size_t>(i) < mats.size())
                                         mats[static_cast<size_t>(i)].color = v;
                                 }};
    return ToProperty<Color>(renderer, access, target, duration, materialIndex);
}

// Has only a duration and no value to write. DelayedCall builds on it, so its delay is this
// tween's duration and not a SetDelay delay.
TweenHandle Tween::Wait(float duration) {
    TweenManager& m = TweenManager::Of(CurrentEngine());
    TweenHandle h = m.Allocate(TweenManager::Kind::Wait, Id{}, false);
    m.SetDuration(h.Slot(), duration);
    return h;
}

// ---------------------------------------------------------------------------------------------
// Stopping and queries

bool TweenManager::TargetsComponent(uint32_t slot, Id id) const {
    // Exact match only: a tween linked to the component's object is not included. Comparing ids
    // needs no lookup.
    const uint16_t flags = _records[slot].flags;
    return (flags & HAS_TARGET) && !(flags & TARGET_IS_OBJECT) && _extras[slot].target == id;
}

bool TweenManager::IsLive(const TweenRecord& r) {
    // Masks both bits and compares with LIVE alone, so a slot with LIVE and KILLED both set does
    // not count as live.
    return (r.flags & (LIVE | KILLED)) == LIVE;
}

int Tween::Kill(const Component& target) {
    TweenManager* m = target.GetGameObject().GetEngine().FindService<TweenManager>();
    if (!m) return 0;
    const Id id = target.GetId();
    return m->KillWhere([m, id](uint32_t slot) { return m->TargetsComponent(slot, id); });
}

int Tween::KillComponentId(Id id) {
    if (Component* c = id.IsNull() ? nullptr : detail::ResolveComponent(id)) return Kill(*c);
    return 0;  // a destroyed component's tweens are dropped at their next update
}

// Also stops tweens that target the object's components, through MatchesObject.
int Tween::Kill(const GameObject& target) {
    TweenManager* m = target.GetEngine().FindService<TweenManager>();
    if (!m) return 0;
    return m->KillWhere([&](uint32_t slot) { return m->MatchesObject(slot, target); });
}

int Tween::Kill(ObjectRef target) {
    // While the object exists, the overload above also covers its components. Once it is gone
    // there is no object to compare owners with, so only tweens linked to the object itself can be
    // found by id.
    if (GameObject* o = target.Get()) return Kill(*o);
    TweenManager* m = TweenManager::Find();
    const Id id = target.GetId();
    if (!m || id.IsNull()) return 0;
    return m->KillWhere([m, id](uint32_t slot) {
        return (m->_records[slot].flags & TweenManager::TARGET_IS_OBJECT) && m->_extras[slot].target == id;
    });
}

int Tween::KillId(int id) {
    TweenManager* m = TweenManager::Find();
    if (!m) return 0;
    return m->KillWhere([m, id](uint32_t slot) {
        // The flag test keeps out tweens that were given no number, whatever their intId field
        // holds.
        return (m->_records[slot].flags & TweenManager::INT_ID) && m->_extras[slot].intId == id;
    });
}

int Tween::KillId(std::string_view id) {
    TweenManager* m = TweenManager::Find();
    if (!m) return 0;
    const uint64_t hash = TweenManager::HashName(id);
    return m->KillWhere([&](uint32_t slot) {
        // Cheapest test first: the flag, then the hash, and the text last to rule out two names
        // with the same hash.
        return (m->_records[slot].flags & TweenManager::NAME_ID) && m->_extras[slot].nameHash == hash &&
               m->_names[slot] == id;
    });
}

// The count can be lower than the number of matches at the start, as callbacks run along the way
// may stop some of them.
int Tween::Complete(const Component& target) {
    TweenManager* m = target.GetGameObject().GetEngine().FindService<TweenManager>();
    if (!m) return 0;
    const Id id = target.GetId();
    return m->CompleteWhere([m, id](uint32_t slot) { return m->TargetsComponent(slot, id); });
}

int Tween::Complete(const GameObject& target) {
    TweenManager* m = target.GetEngine().FindService<TweenManager>();
    if (!m) return 0;
    return m->CompleteWhere([&](uint32_t slot) { return m->MatchesObject(slot, target); });
}

void Tween::KillAll() {
    // Accepting every slot is enough, as KillWhere skips those that are not live.
    if (TweenManager* m = TweenManager::Find()) m->KillWhere([](uint32_t) { return true; });
}

int Tween::ActiveCount() {
    TweenManager* m = TweenManager::Find();
    return m ? m->ActiveCount() : 0;
}

// Tweens still waiting in their delay count too. The scan is linear in the number of slots and
// stops at the first match.
bool Tween::IsTweening(const Component& target) {
    TweenManager* m = target.GetGameObject().GetEngine().FindService<TweenManager>();
    if (!m) return false;
    const Id id = target.GetId();
    for (uint32_t slot = 0; slot < m->_extras.size(); ++slot)
        if (m->Live(slot) && m->TargetsComponent(slot, id)) return true;
    return false;
}

// Tweens on the object's components count as well, the same set that Kill on the object would
// stop.
bool Tween::IsTweening(const GameObject& target) {
    TweenManager* m = target.GetEngine().FindService<TweenManager>();
    if (!m) return false;
    for (uint32_t slot = 0; slot < m->_extras.size(); ++slot)
        if (m->Live(slot) && m->MatchesObject(slot, target)) return true;
    return false;
}

}  // namespace tb
