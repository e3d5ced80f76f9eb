#pragma once
// Tweens: value animations of transforms, UI rects, material colours and plain values, advanced once
// per frame by the engine's tween service (TweenManager.h; FramePhase::Update, after component
// Update and routines).
//
//   tb::Tween::Move(transform, {0, 2, 0}, 0.5f)
//       .SetEase(tb::Ease::OutBack)
//       .SetDelay(0.2f)
//       .OnComplete([ref] { ... });
//
// Sections
//   1. Eases ................ Ease.h: Ease, EvaluateEase, EaseName, EaseFromName, DEFAULT_EASE (OutQuad)
//   2. Starting tweens ...... Tween::Move, LocalMove, Jump, Scale, Rotate, LocalRotate, ShakePosition,
//                             ShakeRotation, AnchorPos, MaterialColor, ToProperty, To, DelayedCall, Wait
//   3. Tween options ........ TweenHandle::SetEase, SetDelay, SetId, SetUpdate, SetLoops, SetTarget,
//                             OnUpdate, OnComplete
//   4. Stopping ............. TweenHandle::Kill, Complete; Tween::Kill (target), KillId, Complete, KillAll
//
// Timing
//   - A tween started before a frame's tween update moves in that update by the frame's delta. With
//     delay D and duration d it ends (value exactly the target, OnComplete once) on the first update
//     whose accumulated time is >= D + d, within TWEEN_TIME_EPSILON.
//   - Tweens started during the tween update (from a tween callback) start advancing next frame.
//   - Tweens run on scaled time unless SetUpdate(true): at time scale 0 every scaled tween holds,
//     zero-length tweens and delayed calls included.
//   - A tween reads its start value when it starts moving (after its delay), not when it is made.
//   - Every tween eases with DEFAULT_EASE (OutQuad) unless SetEase is called; shakes run Linear.
//
// Safety
//   - Targets are held by handle and looked up at every update. A tween whose target is destroyed is
//     dropped silently at its next update: nothing is written and none of its callbacks run.
//   - A killed tween never runs a callback. Callbacks may start, kill and complete tweens, their own too.
//   - A TweenHandle carries its slot's generation: once its tween is over the handle does nothing,
//     even after the slot holds a new tween.
//   - Bad arguments never crash: negative or NaN durations and delays count as 0.
//
// Determinism: a shake takes one number from tb::Random when it is made and derives its whole path
// from it, so a seeded headless run repeats exactly.
//
// Cost: each tween is one record with its setter inside, in chunks walked in order and updated in
// place. Starting a tween allocates nothing once the pool has reached its working size
// (TweenManager::Reserve grows it ahead), as long as OnUpdate/OnComplete closures fit
// SMALL_FUNCTION_BYTES (40) and getter/setter closures 16 bytes (two pointers); larger closures take
// one heap block each.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/tween/Ease.h"
#include "platform/tween/SmallFunction.h"

namespace tb {

class Transform;
class Renderer;

// Slack when comparing accumulated time against a duration or delay (seconds).
inline constexpr double TWEEN_TIME_EPSILON = 1e-5;

// How a rotation tween travels to its target Euler angles.
enum class RotateMode : uint8_t {
    Fast,           // the shortest arc to the target orientation
    FastBeyond360,  // each angle goes from its current value (in [0, 360)) to the target as given: 370 turns
                    // 370
    LocalAxisAdd,  // adds the angles about the object's own axes (360 about Y: a full spin back to the start)
};

enum class LoopType : uint8_t {
    Restart,  // every play runs start to end
    Yoyo,     // odd plays run backwards
};

// Getter and setter of one component property, looked up through the component's handle at every
// step (see Tween::ToProperty). `slot` selects among several properties of a kind (a material index).
template <class V>
struct PropertyAccess {
    V (*get)(const Component& owner, int slot) = nullptr;
    void (*set)(Component& owner, int slot, V value) = nullptr;
};

namespace detail {

enum class TweenValueKind : uint8_t { None, Float, Int, Vec2, Vec3, Color };

// A tweened value in transit between the typed API and the records.
struct TweenValue {
    float v[4];
};

// Where a value tween runs from and to; its setter mixes the value itself at each step.
struct TweenRange {
    TweenValue from{};  // rotations keep quaternions as x, y, z, w
    TweenValue to{};
};

// One lane at progress u: exact at u = 0 and u = 1.
inline float MixLane(float a, float b, float u) {
    return a * (1 - u) + b * u;
}
inline float MixLane(const TweenRange& r, int lane, float u) {
    return MixLane(r.from.v[lane], r.to.v[lane], u);
}

template <class V>
struct TweenValueTraits;
template <>
struct TweenValueTraits<float> {
    static constexpr TweenValueKind KIND = TweenValueKind::Float;
    static TweenValue Pack(float x) { return {{x, 0, 0, 0}}; }
    static float Unpack(const TweenValue& t) { return t.v[0]; }
    static float Mix(const TweenRange& r, float u) { return MixLane(r, 0, u); }
};
template <>
struct TweenValueTraits<int> {
    static constexpr TweenValueKind KIND = TweenValueKind::Int;
    // Tweened as a float and rounded: exact for values within +-16,777,216.
    static TweenValue Pack(int x) { return {{static_cast<float>(x), 0, 0, 0}}; }
    static int Unpack(const TweenValue& t) { return static_cast<int>(std::lround(t.v[0])); }
    static int Mix(const TweenRange& r, float u) { return static_cast<int>(std::lround(MixLane(r, 0, u))); }
};
template <>
struct TweenValueTraits<Vec2> {
    static constexpr TweenValueKind KIND = TweenValueKind::Vec2;
    static TweenValue Pack(Vec2 x) { return {{x.x, x.y, 0, 0}}; }
    static Vec2 Unpack(const TweenValue& t) { return {t.v[0], t.v[1]}; }
    static Vec2 Mix(const TweenRange& r, float u) { return {MixLane(r, 0, u), MixLane(r, 1, u)}; }
};
template <>
struct TweenValueTraits<Vec3> {
    static constexpr TweenValueKind KIND = TweenValueKind::Vec3;
    static TweenValue Pack(Vec3 x) { return {{x.x, x.y, x.z, 0}}; }
    static Vec3 Unpack(const TweenValue& t) { return {t.v[0], t.v[1], t.v[2]}; }
    static Vec3 Mix(const TweenRange& r, float u) {
        return {MixLane(r, 0, u), MixLane(r, 1, u), MixLane(r, 2, u)};
    }
};
template <>
struct TweenValueTraits<Color> {
    static constexpr TweenValueKind KIND = TweenValueKind::Color;
    static TweenValue Pack(Color x) { return {{x.r, x.g, x.b, x.a}}; }
    static Color Unpack(const TweenValue& t) { return {t.v[0], t.v[1], t.v[2], t.v[3]}; }
    static Color Mix(const TweenRange& r, float u) {
        return {MixLane(r, 0, u), MixLane(r, 1, u), MixLane(r, 2, u), MixLane(r, 3, u)};
    }
};

template <class V>
concept TweenableValue = requires {
    TweenValueTraits<V>::KIND;
};

// Getters and setters keep up to 16 bytes inline: small entries keep the update's working set small.
using TweenGetter = SmallFunction<TweenValue(), 16>;
// Mixes the value at eased progress u and writes it. The setter knows its value type, so it mixes
// only the lanes it uses and the update has no per-kind branch.
using TweenSetter = SmallFunction<void(const TweenRange&, float), 16>;
using RawFunction = void (*)();

}  // namespace detail

class TweenHandle {
public:
    TweenHandle() = default;

    bool IsNull() const { return _generation == 0; }
    // True while the tween waits in its delay or moves; false once it ended, was killed or dropped.
    bool IsActive() const;
    // Stops the tween where it is; none of its callbacks run.
    void Kill() const;
    // Writes the value its last play ends on, runs OnComplete, stops (endless loops: end of a forward play).
    void Complete() const;

    // Every option returns the same handle, so calls chain; on an inactive handle they do nothing.
    // Ease of the whole tween; default DEFAULT_EASE (OutQuad), shakes Linear.
    TweenHandle SetEase(Ease ease) const;
    // Seconds to wait before moving; default 0. Ignored once the tween moves.
    TweenHandle SetDelay(float seconds) const;
    // Ids for KillId; default none. A tween may have one of each kind.
    TweenHandle SetId(int id) const;
    TweenHandle SetId(std::string_view id) const;
    // true: advances by unscaled time, ignoring the time scale; default false (scaled).
    TweenHandle SetUpdate(bool ignoreTimeScale) const;
    // Plays in all (-1: endless; 0 counts as 1); default 1. OnComplete follows the last play.
    TweenHandle SetLoops(int count, LoopType type = LoopType::Restart) const;
    // Links a tween that has no target of its own (To, DelayedCall, Wait) to an object or component:
    // it is then killed with it and dropped when it is destroyed. Asserts on tweens that have a target.
    TweenHandle SetTarget(const Component& target) const;
    TweenHandle SetTarget(const GameObject& target) const;
    // Called after the value is written at every update in which the tween moves (not during its delay).
    template <class F>
    TweenHandle OnUpdate(F&& callback) const {
        SetOnUpdate(SmallFunction<void()>(std::forward<F>(callback)));
        return *this;
    }
    // Called once, after the last play has written the end value. Not called when killed or dropped.
    template <class F>
    TweenHandle OnComplete(F&& callback) const {
        SetOnComplete(SmallFunction<void()>(std::forward<F>(callback)));
        return *this;
    }

    uint32_t Slot() const { return _slot; }
    uint32_t Generation() const { return _generation; }
    bool operator==(const TweenHandle&) const = default;

private:
    friend class TweenManager;
    TweenHandle(uint32_t slot, uint32_t generation) : _slot(slot), _generation(generation) {}
    void SetOnUpdate(SmallFunction<void()>&& callback) const;
    void SetOnComplete(SmallFunction<void()>&& callback) const;

    uint32_t _slot = 0;
    uint32_t _generation = 0;  // 0: the null handle
};

namespace detail {
template <class T>
concept HasAnchoredPositionField = requires(T& t) {
    { t.anchoredPosition } -> std::convertible_to<Vec2>;
};
template <class T>
concept HasAnchoredPositionMethods = requires(T& t, Vec2 v) {
    { t.AnchoredPosition() } -> std::convertible_to<Vec2>;
    t.SetAnchoredPosition(v);
};
template <class T>
concept AnchoredRect = std::derived_from<T, Component> &&
    (HasAnchoredPositionField<T> || HasAnchoredPositionMethods<T>);

TweenHandle StartCustom(TweenValueKind kind, TweenGetter&& getter, TweenSetter&& setter,
                        const TweenValue& end, float duration);
TweenHandle StartProperty(Component& owner, TweenValueKind kind, RawFunction get, RawFunction set, int slot,
                          const TweenValue& end, float duration);
}  // namespace detail

// Starting tweens. Durations and delays are seconds. Transform tweens act on the transform given and
// are killed with it (Tween::Kill(transform) or Kill(its object)).
class Tween {
public:
    Tween() = delete;

    // --- Transforms ---------------------------------------------------------------------------
    static TweenHandle Move(Transform& transform, Vec3 target, float duration);       // world position
    static TweenHandle LocalMove(Transform& transform, Vec3 target, float duration);  // local position
    static TweenHandle Scale(Transform& transform, Vec3 target, float duration);      // local scale
    static TweenHandle Scale(Transform& transform, float target, float duration);     // uniform local scale
    // World rotation to Euler angles (degrees).
    static TweenHandle Rotate(Transform& transform, Vec3 euler, float duration,
                              RotateMode mode = RotateMode::Fast);
    // Local rotation to Euler angles (degrees).
    static TweenHandle LocalRotate(Transform& transform, Vec3 euler, float duration,
                                   RotateMode mode = RotateMode::Fast);
    // World position to `target` in `numJumps` hops of height `power` (world units) above the line
    // from start to target. The ease warps the time of the whole jump; each hop rises OutQuad and
    // falls InQuad; the jump ends exactly on `target`. numJumps < 1 counts as 1.
    static TweenHandle Jump(Transform& transform, Vec3 target, float power, int numJumps, float duration);
    // Local position shakes around its start and ends on it. `strength` is the largest offset per
    // axis, `vibrato` the swings per second (at least 2 swings in all), `randomness` (degrees, 0..180)
    // how far each swing strays from the opposite of the last; fadeOut shrinks the swings to 0.
    static TweenHandle ShakePosition(Transform& transform, float duration, Vec3 strength, int vibrato = 10,
                                     float randomness = 90, bool fadeOut = true);
    static TweenHandle ShakePosition(Transform& transform, float duration, float strength, int vibrato = 10,
                                     float randomness = 90, bool fadeOut = true);
    // Local rotation shakes about the object's own axes (strength in degrees per axis); ends on its start.
    static TweenHandle ShakeRotation(Transform& transform, float duration, Vec3 strength, int vibrato = 10,
                                     float randomness = 90, bool fadeOut = true);
    static TweenHandle ShakeRotation(Transform& transform, float duration, float strength, int vibrato = 10,
                                     float randomness = 90, bool fadeOut = true);

    // --- Component properties -----------------------------------------------------------------
    // Any component property through a getter/setter pair; dropped when `owner` is destroyed.
    template <detail::TweenableValue V>
    static TweenHandle ToProperty(Component& owner, PropertyAccess<V> access, std::type_identity_t<V> target,
                                  float duration, int slot = 0) {
        TB_ASSERT(access.get && access.set, "ToProperty needs a getter and a setter");
        return detail::StartProperty(owner, detail::TweenValueTraits<V>::KIND,
                                     reinterpret_cast<detail::RawFunction>(access.get),
                                     reinterpret_cast<detail::RawFunction>(access.set), slot,
                                     detail::TweenValueTraits<V>::Pack(target), duration);
    }
    // Anchored position of a UI rect: any component with a Vec2 `anchoredPosition` field or
    // AnchoredPosition()/SetAnchoredPosition(Vec2).
    template <detail::AnchoredRect T>
    static TweenHandle AnchorPos(T& rect, Vec2 target, float duration) {
        PropertyAccess<Vec2> access{[](const Component& c, int) -> Vec2 {
                                        const T& r = static_cast<const T&>(c);
                                        if constexpr (detail::HasAnchoredPositionField<T>)
                                            return r.anchoredPosition;
                                        else
                                            return r.AnchoredPosition();
                                    },
                                    [](Component& c, int, Vec2 v) {
                                        T& r = static_cast<T&>(c);
                                        if constexpr (detail::HasAnchoredPositionField<T>)
                                            r.anchoredPosition = v;
                                        else
                                            r.SetAnchoredPosition(v);
                                    }};
        return ToProperty<Vec2>(rect, access, target, duration);
    }
    // Main colour of the renderer's material `materialIndex`. An index outside the list logs a
    // warning and starts nothing; a material removed later is skipped.
    static TweenHandle MaterialColor(Renderer& renderer, Color target, float duration, int materialIndex = 0);

    // --- Plain values -------------------------------------------------------------------------
    // A value of type float, int, Vec2, Vec3 or Color (the getter's return type) from the getter's
    // value to `end`; the setter receives each step. Ints are tweened as floats and rounded to the
    // nearest (exact within +-16,777,216). Link the tween
    // to an object with SetTarget when the closures reach into one.
    template <class G, class S, class V = std::decay_t<std::invoke_result_t<std::decay_t<G>&>>>
    requires detail::TweenableValue<V> && std::is_invocable_v < std::decay_t<S>
    &, V > static TweenHandle To(G&& getter, S&& setter, std::type_identity_t<V> end, float duration) {
        using Traits = detail::TweenValueTraits<V>;
        return detail::StartCustom(
            Traits::KIND,
            detail::TweenGetter([g = std::forward<G>(getter)]() mutable { return Traits::Pack(g()); }),
            detail::TweenSetter([s = std::forward<S>(setter)](const detail::TweenRange& range,
                                                              float u) mutable { s(Traits::Mix(range, u)); }),
            Traits::Pack(end), duration);
    }

    // --- Time ---------------------------------------------------------------------------------
    // Calls `callback` after `delay` seconds (a tween that only waits).
    template <class F>
    static TweenHandle DelayedCall(float delay, F&& callback) {
        return Wait(delay).OnComplete(std::forward<F>(callback));
    }
    // Waits `duration` seconds; add OnUpdate to hear every update of the wait, OnComplete for its end.
    static TweenHandle Wait(float duration);

    // --- Stopping -----------------------------------------------------------------------------
    // Kill: stops without completing (no callbacks run); returns how many tweens stopped.
    static int Kill(const Component& target);
    // The object's own tweens and those of its components.
    static int Kill(const GameObject& target);
    static int Kill(ObjectRef target);
    template <class T>
    static int Kill(Ref<T> target) {
        return KillComponentId(target.GetId());
    }
    static int KillId(int id);
    static int KillId(std::string_view id);
    // Complete: every tween of the target jumps to its end value and runs OnComplete; returns the count.
    static int Complete(const Component& target);
    static int Complete(const GameObject& target);
    static void KillAll();

    // --- Queries ------------------------------------------------------------------------------
    static int ActiveCount();  // tweens waiting or moving in the current engine
    static bool IsTweening(const Component& target);
    static bool IsTweening(const GameObject& target);

private:
    static int KillComponentId(Id id);
};

}  // namespace tb
