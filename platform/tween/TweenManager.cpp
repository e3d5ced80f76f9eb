/*
 * Runs tweens: each one takes the same slot across several parallel arrays, with the data touched
 * per frame in the records and the rest in the extras, and is reached through a handle of slot
 * plus generation. Allocate fills a slot, then Advance walks the records on the Update phase.
 * Plain value tweens are finished off inside Walk; the others go through Step, which reads the
 * start value late through ReadStart, writes through Apply and then runs callbacks. Release only
 * marks and queues a slot, and FlushIfIdle recycles it once _busy is back to zero, so user code
 * may start or stop tweens in the middle of a walk.
 */
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/scene/EngineApi.h"
#include "platform/scene/Transform.h"

namespace tb {
namespace {

using detail::TweenValue;
using detail::TweenValueKind;

// Generations come from one process-wide counter, so a handle never matches a tween of another
// engine or a later tween in its slot.
uint32_t g_nextGeneration = 1;

// Skips 0 when the 32-bit counter wraps, so 0 is never given to a tween.
uint32_t NextTweenGeneration() {
    uint32_t g = g_nextGeneration++;
    if (g == 0) g = g_nextGeneration++;
    return g;
}

using detail::MixLane;

// Writes only the lanes the value uses.
[[gnu::always_inline]] inline void MixInto(TweenValue& out, TweenValueKind kind, const TweenValue& a,
                                           const TweenValue& b, float u) {
    out.v[0] = MixLane(a.v[0], b.v[0], u);
    // These early returns lean on the order of the enumerators: kinds up to Int use one lane, then
    // Vec2, Vec3 and the four-lane rest. Reordering the enum would leave lanes unwritten.
    if (kind <= TweenValueKind::Int) return;
    out.v[1] = MixLane(a.v[1], b.v[1], u);
    if (kind == TweenValueKind::Vec2) return;
    out.v[2] = MixLane(a.v[2], b.v[2], u);
    if (kind == TweenValueKind::Vec3) return;
    out.v[3] = MixLane(a.v[3], b.v[3], u);
}

Vec3 MixVec3(const TweenValue& a, const TweenValue& b, float u) {
    return {MixLane(a.v[0], b.v[0], u), MixLane(a.v[1], b.v[1], u), MixLane(a.v[2], b.v[2], u)};
}

Vec3 AsVec3(const TweenValue& t) {
    return {t.v[0], t.v[1], t.v[2]};
}
TweenValue PackVec3(Vec3 v) {
    return {{v.x, v.y, v.z, 0}};
}
// Lanes hold x, y, z, w, while the constructor takes w first.
Quat AsQuat(const TweenValue& t) {
    return Quat(t.v[3], t.v[0], t.v[1], t.v[2]);
}  // w first

// Height of a jump above its base line at eased progress u: `hops` arcs, each rising OutQuad and
// falling InQuad, 0 at both ends.
float JumpHeight(float u, int hops) {
    // Written as a negated comparison so that NaN also lands on the base line.
    if (!(u > 0) || u >= 1) return 0;
    // Each hop is two legs, even ones rising and odd ones falling. With 2 hops, u = 0.125 gives s
    // = 0.5, rising, height 0.75; u = 0.25 gives s = 1, the start of a falling leg, height 1; u =
    // 0.5 gives s = 2, back at 0.
    const float s = u * static_cast<float>(hops * 2);
    const float leg = std::floor(s);
    const float f = s - leg;
    const bool rising = static_cast<int>(leg) % 2 == 0;
    return rising ? 1 - (1 - f) * (1 - f) : 1 - f * f;
}

// Shake path: waypoints 0..swings, the first and last at rest. Each waypoint heads roughly opposite
// the one before (half a turn on, give or take `randomness` degrees) and tilts up or down by as
// much as `randomness` (at most 90). All of it derives from the seed, so any frame rate sees the
// same path.
uint32_t Hash32(uint32_t x) {
    // Zero hashes to zero, so without the constant that Unit adds to k, seed 0 with k 0 would give
    // exactly 0.
    x ^= x >> 16;
    x *= 0x85ebca6bU;
    x ^= x >> 13;
    x *= 0xc2b2ae35U;
    x ^= x >> 16;
    return x;
}

float Unit(uint32_t seed, uint32_t k) {  // [0, 1)
    // The shift leaves 24 bits, which a float holds exactly, so the largest result is 16777215 /
    // 16777216 and rounding never reaches 1.
    return static_cast<float>(Hash32(seed ^ Hash32(k * 0x9E3779B9U + 0x7F4A7C15U)) >> 8) / 16777216.0f;
}

float Signed(uint32_t seed, uint32_t k) {
    return Unit(seed, k) * 2 - 1;
}

// Draw 0 is the base heading shared by the whole path; waypoint k then uses draws 2k+1 for yaw and
// 2k+2 for pitch. As k starts at 1 here, these are 3 and 4, 5 and 6, and so on, and no two
// waypoints share a draw.
Vec3 ShakeWaypoint(uint32_t seed, int k, int swings, float randomness, bool fadeOut) {
    if (k <= 0 || k >= swings) return {0, 0, 0};
    // Fades linearly by waypoint: with 10 swings, waypoint 1 has amplitude 0.9 and waypoint 9 has
    // 0.1.
    const float amplitude = fadeOut ? static_cast<float>(swings - k) / static_cast<float>(swings) : 1.0f;
    const auto uk = static_cast<uint32_t>(k);
    const float yaw =
        Unit(seed, 0) * 360 + 180.0f * static_cast<float>(k) + Signed(seed, 2 * uk + 1) * randomness;
    const float pitch = Signed(seed, 2 * uk + 2) * std::min(randomness, 90.0f);
    const float y = glm::radians(yaw);
    const float p = glm::radians(pitch);
    return Vec3(std::cos(p) * std::sin(y), std::sin(p), std::cos(p) * std::cos(y)) * amplitude;
}

// Moves in straight lines between neighbouring waypoints. With 10 swings, u = 0.25 gives s = 2.5,
// halfway from waypoint 2 to waypoint 3. The waypoints are recomputed on each call, so nothing has
// to be stored per tween beyond the seed and settings.
Vec3 ShakeOffset(uint32_t seed, int swings, float randomness, bool fadeOut, float u) {
    if (!(u > 0) || u >= 1) return {0, 0, 0};
    const float s = u * static_cast<float>(swings);
    // Rounding in the product could bring s up to swings; the cap keeps k + 1 within the path.
    const int k = std::min(static_cast<int>(s), swings - 1);
    const float f = s - static_cast<float>(k);
    const Vec3 a = ShakeWaypoint(seed, k, swings, randomness, fadeOut);
    const Vec3 b = ShakeWaypoint(seed, k + 1, swings, randomness, fadeOut);
    return a * (1 - f) + b * f;
}

template <class V>
V CallGet(detail::RawFunction f, const Component& c, int slot) {
    // V must be the exact type the function had before it was stored as a RawFunction, since
    // calling through another signature is undefined behaviour. The tween's value kind is what
    // selects V, so kind and function have to be set as a pair.
    return reinterpret_cast<V (*)(const Component&, int)>(f)(c, slot);
}

template <class V>
void CallSet(detail::RawFunction f, Component& c, int slot, V v) {
    reinterpret_cast<void (*)(Component&, int, V)>(f)(c, slot, v);
}

// Turns the runtime kind back into a static type for CallGet, then packs the result into lanes.
// None calls nothing and yields a default value.
TweenValue GetProperty(TweenValueKind kind, detail::RawFunction f, const Component& c, int slot) {
    using namespace detail;
    switch (kind) {
        case TweenValueKind::Float:
            return TweenValueTraits<float>::Pack(CallGet<float>(f, c, slot));
        case TweenValueKind::Int:
            return TweenValueTraits<int>::Pack(CallGet<int>(f, c, slot));
        case TweenValueKind::Vec2:
            return TweenValueTraits<Vec2>::Pack(CallGet<Vec2>(f, c, slot));
        case TweenValueKind::Vec3:
            return TweenValueTraits<Vec3>::Pack(CallGet<Vec3>(f, c, slot));
        case TweenValueKind::Color:
            return TweenValueTraits<Color>::Pack(CallGet<Color>(f, c, slot));
        case TweenValueKind::None:
            break;
    }
    return {};
}

// Counterpart of GetProperty; a new value kind needs a case in both, and a lane rule in MixInto.
void SetProperty(TweenValueKind kind, detail::RawFunction f, Component& c, int slot, const TweenValue& v) {
    using namespace detail;
    switch (kind) {
        case TweenValueKind::Float:
            CallSet<float>(f, c, slot, TweenValueTraits<float>::Unpack(v));
            break;
        case TweenValueKind::Int:
            CallSet<int>(f, c, slot, TweenValueTraits<int>::Unpack(v));
            break;
        case TweenValueKind::Vec2:
            CallSet<Vec2>(f, c, slot, TweenValueTraits<Vec2>::Unpack(v));
            break;
        case TweenValueKind::Vec3:
            CallSet<Vec3>(f, c, slot, TweenValueTraits<Vec3>::Unpack(v));
            break;
        case TweenValueKind::Color:
            CallSet<Color>(f, c, slot, TweenValueTraits<Color>::Unpack(v));
            break;
        case TweenValueKind::None:
            break;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Storage

TweenManager::TweenManager(Engine& engine) : _engine(engine) {}

TweenManager& TweenManager::Of(Engine& engine) {
    return engine.Service<TweenManager>();
}

TweenManager::~TweenManager() {
    // Closures go first, while the service is whole: their destructors may still call in. Nothing
    // is recycled or run from here on.
    ++_busy;
    for (uint32_t i = 0; i < _extras.size(); ++i) {
        _onUpdate[i].Reset();
        _onComplete[i].Reset();
        _getters[i].Reset();
        _records[i].setter.Reset();
    }
}

// Null when no engine is current, so callers have to check.
TweenManager* TweenManager::Find() {
    Engine* e = Engine::Current();
    return e ? e->FindService<TweenManager>() : nullptr;
}

// Returns the smallest double t for which t + TWEEN_TIME_EPSILON >= duration, so `t <
// PlayEnd(duration)` means exactly "not ended yet". For duration 0 that is -TWEEN_TIME_EPSILON,
// which no elapsed time from zero up is below.
double TweenManager::PlayEnd(double duration) {
    // The inline update path decides an end with this one comparison, on the same frame as the
    // full test. Rounding is monotonic, so when a few ulps around the guess do not hold the
    // threshold, bisection between neighbouring doubles (taken as integers in the order of their
    // values) finds it.
    const auto ended = [duration](double t) { return t + TWEEN_TIME_EPSILON >= duration; };
    double guess = duration - TWEEN_TIME_EPSILON;  // most often the answer or an ulp away
    for (int step = 0; step < 4; ++step) {
        const double below = std::nextafter(guess, -INFINITY);
        // Only a value that has ended while its lower neighbour has not is the threshold;
        // otherwise the guess moves one double towards it.
        if (ended(guess) && !ended(below)) return guess;
        guess = ended(guess) ? below : std::nextafter(guess, INFINITY);
    }
    constexpr uint64_t SIGN = uint64_t{1} << 63;
    // Makes integer order match numeric order: negative doubles get all bits inverted, since their
    // raw bits grow as the value falls, and the others get the top bit set, which puts them above.
    // `value` undoes this.
    const auto order = [](double x) {
        uint64_t u;
        std::memcpy(&u, &x, sizeof u);
        return (u & SIGN) ? ~u : u | SIGN;
    };
    const auto value = [](uint64_t k) {
        const uint64_t u = (k & SIGN) ? k & ~SIGN : ~k;
        double x;
        std::memcpy(&x, &u, sizeof x);
        return x;
    };
    double before = duration - 2 * TWEEN_TIME_EPSILON;
    while (ended(before)) before = std::nextafter(before, -INFINITY);  // long plays lose the epsilon
    // The duration itself has ended whatever the rounding, so it serves as the upper bound, and
    // the loop closes in until lo and hi are neighbours.
    uint64_t lo = order(before), hi = order(duration);                 // not ended at lo, ended at hi
    while (hi - lo > 1) {
        const uint64_t mid = lo + (hi - lo) / 2;
        (ended(value(mid)) ? hi : lo) = mid;
    }
    return value(hi);
}

uint64_t TweenManager::HashName(std::string_view name) {
    uint64_t h = 1469598103934665603ULL;  // FNV-1a
    for (char c : name) {
        // Without the cast, bytes above 127 would be sign-extended where char is signed, and the
        // hash would differ between platforms.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    return h;
}

// Only grows. The parallel arrays must keep the same length as _extras, whose size is taken as the
// slot count everywhere.
void TweenManager::Reserve(size_t count) {
    if (count <= _extras.size()) return;
    const size_t old = _extras.size();
    _records.Grow(count);
    _extras.resize(count);
    _onUpdate.Grow(count);
    _onComplete.Grow(count);
    _getters.Grow(count);
    _names.Grow(count);
    // A slot sits at most once in each of these lists, so room for `count` entries means that
    // stopping or recycling tweens does not reallocate them.
    _free.reserve(count);
    _pending.reserve(count);
    _fresh.reserve(count);
    // Lowest slots are handed out first.
    for (size_t i = count; i-- > old;) _free.push_back(static_cast<uint32_t>(i));
}

// Reuses a free slot or appends one to all the arrays, then resets the fields an earlier tween may
// have left. The start value stays empty until ReadStart fills it.
TweenHandle TweenManager::Allocate(Kind kind, Id target, bool ownTarget) {
    uint32_t slot;
    if (!_free.empty()) {
        slot = _free.back();
        _free.pop_back();
    } else {
        slot = static_cast<uint32_t>(_extras.size());
        _extras.emplace_back();
        const size_t n = _extras.size();
        _records.Grow(n);
        _onUpdate.Grow(n);
        _onComplete.Grow(n);
        _getters.Grow(n);
        _names.Grow(n);
        // Sized by the capacity of _extras rather than its size, so the lists reallocate only when
        // _extras does, not with each new slot.
        const size_t capacity = _extras.capacity();
        _free.reserve(capacity);
        _pending.reserve(capacity);
        _fresh.reserve(capacity);
    }
    TweenRecord& r = _records[slot];
    // A free slot's closures were reset when it was freed.
    r.elapsed = 0;
    r.invDuration = 0;
    r.ease = DEFAULT_EASE;
    r.valueKind = TweenValueKind::None;
    r.range = {};
    TweenExtra& e = _extras[slot];
    e = TweenExtra{};
    const uint32_t generation = NextTweenGeneration();
    e.generation = generation;
    e.kind = kind;
    e.target = target;
    uint16_t flags = LIVE;
    if (!target.IsNull()) flags |= HAS_TARGET | (ownTarget ? OWN_TARGET : 0);
    // Walk fixes its upper bound at the start, but a recycled slot can lie below it, ahead of the
    // walk. The flag keeps such a tween from being stepped with a delta that passed before it
    // existed; Advance clears it afterwards.
    if (_advancing) {
        flags |= FRESH;
        _fresh.push_back(slot);
    }
    SetFlags(slot, flags);
    ++_activeCount;
    return TweenHandle(slot, generation);
}

// Sets only the end value and duration; the start is read from the transform when the tween first
// runs, after any delay.
TweenHandle TweenManager::StartTransform(Kind kind, Transform& transform, const TweenValue& to,
                                         float duration) {
    TweenHandle h = Allocate(kind, transform.GetId(), true);
    _records[h.Slot()].range.to = to;
    SetDuration(h.Slot(), duration);
    return h;
}

// The record's address is stable, but its slot can go to another tween after a flush, so keep the
// handle rather than the pointer.
TweenManager::TweenRecord* TweenManager::Resolve(TweenHandle handle) {
    if (handle.IsNull() || !Alive(handle.Slot(), handle.Generation())) return nullptr;
    return &_records[handle.Slot()];
}

bool TweenManager::Alive(uint32_t slot, uint32_t generation) const {
    if (slot >= _extras.size()) return false;
    // The generation alone is not enough: a stopped tween keeps its number until the slot is
    // allocated again, so the live test has to reject it.
    return _extras[slot].generation == generation && IsLive(_records[slot]);
}

// plainEnd is derived from the flags and the duration, and Walk trusts it without looking at
// either. Writing one of them directly would leave it stale. Tweens that are not plain get
// -INFINITY, which no time is below, so they fall through to Step.
void TweenManager::SetFlags(uint32_t slot, uint16_t flags) {
    TweenRecord& r = _records[slot];
    r.flags = flags;
    r.plainEnd = (flags & PLAIN_MASK) == PLAIN ? PlayEnd(_extras[slot].duration) : -INFINITY;
}

void TweenManager::SetDuration(uint32_t slot, float seconds) {
    TweenExtra& e = _extras[slot];
    e.duration = SafeSeconds(seconds);
    // A duration of 0.5 s stores 2, so 0.25 s elapsed gives progress 0.5. Zero stores 0 instead of
    // dividing by it.
    _records[slot].invDuration = e.duration > 0 ? 1 / e.duration : 0;
    // The flags do not change; the call recomputes plainEnd for the new duration.
    SetFlags(slot, _records[slot].flags);
}

// The flag decides what the untyped result points to. Callers that cast it to Component or
// Transform depend on TARGET_IS_OBJECT being clear.
void* TweenManager::ResolveTarget(const TweenRecord& r, const TweenExtra& e) const {
    if (r.flags & TARGET_IS_OBJECT) return _engine.ResolveObject(e.target);
    return _engine.ResolveComponent(e.target);
}

// Leaves closures in place because one of them may be running right now. A second call returns at
// once, so the tween is counted down and queued only once.
void TweenManager::Release(uint32_t slot) {
    if (!Live(slot)) return;
    AddFlags(slot, KILLED);
    --_activeCount;
    _pending.push_back(slot);
}

void TweenManager::FlushIfIdle() {
    if (_busy > 0) return;
    ++_busy;  // closures' destructors may stop more tweens; they queue behind
    // Indexed and re-measured on each turn, since resetting a closure can append to the list.
    for (size_t i = 0; i < _pending.size(); ++i) {
        const uint32_t slot = _pending[i];
        _onUpdate[slot].Reset();
        _onComplete[slot].Reset();
        _getters[slot].Reset();
        _records[slot].setter.Reset();
        _names[slot].clear();
        SetFlags(slot, 0);
        // Comes last: a closure's destructor that starts a tween cannot be handed this slot while
        // it is only half cleared.
        _free.push_back(slot);
    }
    _pending.clear();
    --_busy;
}

// ---------------------------------------------------------------------------------------------
// Update

void TweenManager::OnFramePhase(FramePhase phase) {
    if (phase != FramePhase::Update) return;
    const TimeState& t = _engine.GetTime();
    Advance(t.deltaTime, t.unscaledDeltaTime);
}

void TweenManager::Advance(float scaledDelta, float unscaledDelta) {
    TB_ASSERT(!_advancing, "tween update started from inside a tween update");
    _advancing = true;
    ++_busy;
    // With scaled time stopped the inline path is left out altogether, and Step still moves the
    // unscaled tweens.
    if (scaledDelta > 0)
        Walk<true>(scaledDelta, unscaledDelta);
    else
        Walk<false>(scaledDelta, unscaledDelta);
    for (uint32_t slot : _fresh) ClearFlags(slot, FRESH);
    _fresh.clear();
    --_busy;
    _advancing = false;
    // Must follow the decrement of _busy, or the flush would return without doing anything.
    FlushIfIdle();
}

template <bool TIME_RUNS>
void TweenManager::Walk(float scaledDelta, float unscaledDelta) {
    constexpr uint32_t CHUNK = StableArray<TweenRecord>::CHUNK;
    const double dt = scaledDelta;
    const auto n = static_cast<uint32_t>(_extras.size());  // tweens made meanwhile wait for the next walk
    for (uint32_t base = 0; base < n; base += CHUNK) {
        TweenRecord* r = _records.ChunkAt(base);  // chunks never move: safe across callbacks
        const uint32_t end = std::min(n, base + CHUNK);
        for (uint32_t i = base; i < end; ++i, ++r) {
            // The common case inline: a plain value tween that does not end this frame.
            if constexpr (TIME_RUNS) {
                const double t = r->elapsed + dt;
                if (t < r->plainEnd) {
                    // Stored before the setter runs, because user code in it may stop or change
                    // this tween; the record is not touched again after the call.
                    r->elapsed = t;
                    r->setter.CallUnchecked(r->range,
                                            EaseCurve(r->ease, static_cast<float>(t) * r->invDuration));
                    continue;
                }
            }
            const uint16_t flags = r->flags;
            // One comparison lets through only slots that are live, not yet killed and not made
            // during this walk.
            if ((flags & (LIVE | KILLED | FRESH)) != LIVE) continue;
            Step(i, *r, (flags & UNSCALED) ? unscaledDelta : scaledDelta);
        }
    }
}

void TweenManager::Step(uint32_t slot, TweenRecord& r, float dt) {
    // `r` stays put (chunks never move) and holds this tween while it is live; the extras may move
    // whenever user code runs, so they are looked up afresh after it.
    if ((r.flags & HAS_TARGET) && !ResolveTarget(r, _extras[slot])) {
        Release(slot);  // the target is gone: drop silently
        return;
    }
    if (!(dt > 0)) return;
    r.elapsed += dt;
    // Elapsed time is negative during a delay, and what is left over counts towards the play:
    // -0.010 s plus a 0.016 s frame starts it at 0.006 s.
    if (r.elapsed + TWEEN_TIME_EPSILON < 0) return;  // still in its delay
    // The start value is read here rather than at creation, so the tween begins from wherever the
    // target is once the delay has passed.
    if (!(r.flags & STARTED) && !ReadStart(slot, r)) return;

    Progress progress;
    if (r.flags & LOOPING)
        progress = LoopProgress(r, _extras[slot]);
    else if (r.elapsed + TWEEN_TIME_EPSILON >= _extras[slot].duration)
        progress = {1, true};
    else
        progress = {static_cast<float>(r.elapsed) * r.invDuration, false};
    if (!Apply(slot, r, EvaluateEase(r.ease, progress.p), progress.finished)) return;
    if (r.flags & HAS_UPDATE) {
        // Run from a local: the callback may replace itself or stop its own tween.
        SmallFunction<void()> update = std::move(_onUpdate[slot]);
        update();
        if (!IsLive(r)) return;
        // Put back only if the callback did not install another one, which would otherwise be
        // overwritten.
        if ((r.flags & HAS_UPDATE) && !_onUpdate[slot]) _onUpdate[slot] = std::move(update);
    }
    if (progress.finished) {
        SmallFunction<void()> done = std::move(_onComplete[slot]);
        // Released before the callback, which therefore sees its own tween as dead. The slot is
        // not free yet, so a tween started in there gets a different one.
        Release(slot);
        if (done) done();
    }
}

TweenManager::Progress TweenManager::LoopProgress(const TweenRecord& r, const TweenExtra& e) {
    const double t = std::max(r.elapsed, 0.0);
    if (e.duration <= 0) {
        if (e.loops < 0) return {1, false};  // endless and instant: sits on its end
        return {EndProgress(e), true};
    }
    const double plays = (t + TWEEN_TIME_EPSILON) / e.duration;
    if (e.loops >= 0 && plays >= e.loops) return {EndProgress(e), true};
    const double whole = std::floor(plays);
    // The epsilon can push `whole` to the next play a moment before t gets there, making the
    // remainder slightly negative; the clamp holds it at 0.
    const float p = static_cast<float>(std::clamp((t - whole * e.duration) / e.duration, 0.0, 1.0));
    const bool backward = e.loopType == LoopType::Yoyo && std::fmod(whole, 2.0) >= 1.0;
    return {backward ? 1 - p : p, false};
}

float TweenManager::EndProgress(const TweenExtra& e) {
    // Two Yoyo plays end where they began, at 0, while three end at 1.
    const bool lastBackward = e.loopType == LoopType::Yoyo && e.loops > 0 && e.loops % 2 == 0;
    return lastBackward ? 0.0f : 1.0f;
}

// Returns false if the tween was stopped by its getter or its target could not be found; the
// caller must not apply a value then.
bool TweenManager::ReadStart(uint32_t slot, TweenRecord& r) {
    AddFlags(slot, STARTED);
    const TweenExtra& e = _extras[slot];
    const Kind kind = e.kind;
    switch (kind) {
        case Kind::Wait:
            break;
        case Kind::Custom: {
            // Kept in a local because the getter is user code: it may stop the tween, and it may
            // move the extras, so `e` is not used after it.
            const TweenValue v = _getters[slot]();
            if (!IsLive(r)) return false;
            r.range.from = v;
            break;
        }
        case Kind::Property: {
            auto* c = static_cast<Component*>(ResolveTarget(r, e));
            if (!c) return false;
            // For property tweens `count` carries the slot argument of the getter and setter; for
            // jumps it is the number of hops and for shakes the number of swings.
            const TweenValue v = GetProperty(r.valueKind, e.rawGet, *c, e.count);
            if (!IsLive(r)) return false;
            r.range.from = v;
            break;
        }
        default: {
            auto* t = static_cast<Transform*>(ResolveTarget(r, e));
            if (!t) return false;
            TweenValue& from = r.range.from;
            switch (kind) {
                case Kind::Position:
                case Kind::Jump:
                    from = PackVec3(t->Position());
                    break;
                case Kind::LocalPosition:
                case Kind::ShakePosition:
                    from = PackVec3(t->LocalPosition());
                    break;
                case Kind::Scale:
                    from = PackVec3(t->LocalScale());
                    break;
                case Kind::Rotation:
                case Kind::LocalRotation: {
                    const Quat q = kind == Kind::Rotation ? t->Rotation() : t->LocalRotation();
                    // FastBeyond360 keeps Euler angles so that several full turns can be mixed
                    // lane by lane; as quaternions, whole turns would collapse into the same
                    // orientation.
                    from =
                        e.rotateMode == RotateMode::FastBeyond360 ? PackVec3(EulerFromQuat(q)) : PackQuat(q);
                    break;
                }
                case Kind::ShakeRotation:
                    from = PackQuat(t->LocalRotation());
                    break;
                default:
                    break;
            }
        }
    }
    return true;
}

// Writes the value for eased progress u. False means the tween must not go on to its callbacks: it
// was stopped by its setter, or its target is gone and it is released here.
bool TweenManager::Apply(uint32_t slot, const TweenRecord& r, float u, bool atEnd) {
    const TweenExtra& e = _extras[slot];  // read before any user code runs
    const Kind kind = e.kind;
    switch (kind) {
        case Kind::Wait:
            return true;
        case Kind::Custom:
            // Called in place, not moved out as the update callback is: slots are not reset while
            // _busy is held, so the closure outlives its own call even if it stops the tween.
            r.setter(r.range, u);
            return IsLive(r);
        case Kind::Property: {
            auto* c = static_cast<Component*>(ResolveTarget(r, e));
            if (!c) {
                Release(slot);
                return false;
            }
            TweenValue value{};
            MixInto(value, r.valueKind, r.range.from, r.range.to, u);
            SetProperty(r.valueKind, e.rawSet, *c, e.count, value);
            return IsLive(r);
        }
        default:
            break;
    }
    auto* t = static_cast<Transform*>(ResolveTarget(r, e));
    if (!t) {
        Release(slot);
        return false;
    }
    const TweenValue& from = r.range.from;
    const TweenValue& to = r.range.to;
    switch (kind) {
        case Kind::Position:
            t->SetPosition(MixVec3(from, to, u));
            break;
        case Kind::LocalPosition:
            t->SetLocalPosition(MixVec3(from, to, u));
            break;
        case Kind::Scale:
            t->SetLocalScale(MixVec3(from, to, u));
            break;
        case Kind::Rotation:
        case Kind::LocalRotation: {
            Quat q;
            switch (e.rotateMode) {
                case RotateMode::Fast:
                    // Snaps to the exact target at the end instead of relying on slerp's rounding.
                    // Testing u as well keeps a Yoyo that ends on 0 from jumping to the far side.
                    q = u >= 1 && atEnd ? AsQuat(to) : glm::slerp(AsQuat(from), AsQuat(to), u);
                    break;
                case RotateMode::FastBeyond360:
                    q = QuatFromEuler(MixVec3(from, to, u));
                    break;
                case RotateMode::LocalAxisAdd:
                    // Scales the added angles before building the quaternion, so turns beyond a
                    // full circle are kept. Multiplying on the right applies them about the
                    // object's own axes.
                    q = AsQuat(from) * QuatFromEuler(AsVec3(to) * u);
                    break;
            }
            if (kind == Kind::Rotation)
                t->SetRotation(q);
            else
                t->SetLocalRotation(q);
            break;
        }
        case Kind::Jump: {
            Vec3 p = MixVec3(from, to, u);
            // The arc is added on top of the straight path, so start and end heights may differ;
            // `param` is the height of each hop.
            p.y += e.param * JumpHeight(u, e.count);
            t->SetPosition(p);
            break;
        }
        case Kind::ShakePosition: {
            const Vec3 offset = ShakeOffset(e.seed, e.count, e.param, r.flags & FADE_OUT, u);
            // `to` is the strength per axis, not a destination. The offset is zero at u = 1, so
            // the transform returns to the position read at the start.
            t->SetLocalPosition(AsVec3(from) + offset * AsVec3(to));
            break;
        }
        case Kind::ShakeRotation: {
            const Vec3 offset = ShakeOffset(e.seed, e.count, e.param, r.flags & FADE_OUT, u);
            t->SetLocalRotation(AsQuat(from) * QuatFromEuler(offset * AsVec3(to)));
            break;
        }
        default:
            break;
    }
    return true;
}

// Jumps straight to raw progress p, which still goes through the ease, and completes the tween
// without running its update callback. A tween that never started reads its start value first.
void TweenManager::Finish(uint32_t slot, float p) {
    ++_busy;
    TweenRecord& r = _records[slot];
    bool run = true;
    if ((r.flags & HAS_TARGET) && !ResolveTarget(r, _extras[slot])) {
        Release(slot);
        run = false;
    }
    run = run && ((r.flags & STARTED) || ReadStart(slot, r));
    // If the setter stops the tween, Apply returns false and the completion callback is not run.
    run = run && Apply(slot, r, EvaluateEase(r.ease, p), true);
    SmallFunction<void()> done;
    if (run) {
        done = std::move(_onComplete[slot]);
        Release(slot);
    }
    if (done) done();
    // Nothing is recycled here; slots released above stay queued until FlushIfIdle next runs with
    // _busy at zero.
    --_busy;
}

}  // namespace tb
