#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/EngineApi.h"
#include "platform/scene/Transform.h"

namespace tb {
namespace {

using detail::TweenValue;
using detail::TweenValueKind;

// Generations come from one process-wide counter, so a handle never matches a tween of another
// engine or a later tween in its slot.
uint32_t g_nextGeneration = 1;

uint32_t NextTweenGeneration() {
    uint32_t g = g_nextGeneration++;
    if (g == 0) g = g_nextGeneration++;
    return g;
}

// Exact at u = 0 and u = 1.
float Mix(float a, float b, float u) {
    return a * (1 - u) + b * u;
}

// Writes only the lanes the value uses.
[[gnu::always_inline]] inline void MixInto(TweenValue& out, TweenValueKind kind, const TweenValue& a,
                                           const TweenValue& b, float u) {
    out.v[0] = Mix(a.v[0], b.v[0], u);
    if (kind <= TweenValueKind::Int) return;
    out.v[1] = Mix(a.v[1], b.v[1], u);
    if (kind == TweenValueKind::Vec2) return;
    out.v[2] = Mix(a.v[2], b.v[2], u);
    if (kind == TweenValueKind::Vec3) return;
    out.v[3] = Mix(a.v[3], b.v[3], u);
}

Vec3 MixVec3(const TweenValue& a, const TweenValue& b, float u) {
    return {Mix(a.v[0], b.v[0], u), Mix(a.v[1], b.v[1], u), Mix(a.v[2], b.v[2], u)};
}

Vec3 AsVec3(const TweenValue& t) {
    return {t.v[0], t.v[1], t.v[2]};
}
TweenValue PackVec3(Vec3 v) {
    return {{v.x, v.y, v.z, 0}};
}
Quat AsQuat(const TweenValue& t) {
    return Quat(t.v[3], t.v[0], t.v[1], t.v[2]);
}  // w first

// Height of a jump above its base line at eased progress u: `hops` arcs, each rising OutQuad and
// falling InQuad, 0 at both ends.
float JumpHeight(float u, int hops) {
    if (!(u > 0) || u >= 1) return 0;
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
    x ^= x >> 16;
    x *= 0x85ebca6bU;
    x ^= x >> 13;
    x *= 0xc2b2ae35U;
    x ^= x >> 16;
    return x;
}

float Unit(uint32_t seed, uint32_t k) {  // [0, 1)
    return static_cast<float>(Hash32(seed ^ Hash32(k * 0x9E3779B9U + 0x7F4A7C15U)) >> 8) / 16777216.0f;
}

float Signed(uint32_t seed, uint32_t k) {
    return Unit(seed, k) * 2 - 1;
}

Vec3 ShakeWaypoint(uint32_t seed, int k, int swings, float randomness, bool fadeOut) {
    if (k <= 0 || k >= swings) return {0, 0, 0};
    const float amplitude = fadeOut ? static_cast<float>(swings - k) / static_cast<float>(swings) : 1.0f;
    const auto uk = static_cast<uint32_t>(k);
    const float yaw =
        Unit(seed, 0) * 360 + 180.0f * static_cast<float>(k) + Signed(seed, 2 * uk + 1) * randomness;
    const float pitch = Signed(seed, 2 * uk + 2) * std::min(randomness, 90.0f);
    const float y = glm::radians(yaw);
    const float p = glm::radians(pitch);
    return Vec3(std::cos(p) * std::sin(y), std::sin(p), std::cos(p) * std::cos(y)) * amplitude;
}

Vec3 ShakeOffset(uint32_t seed, int swings, float randomness, bool fadeOut, float u) {
    if (!(u > 0) || u >= 1) return {0, 0, 0};
    const float s = u * static_cast<float>(swings);
    const int k = std::min(static_cast<int>(s), swings - 1);
    const float f = s - static_cast<float>(k);
    const Vec3 a = ShakeWaypoint(seed, k, swings, randomness, fadeOut);
    const Vec3 b = ShakeWaypoint(seed, k + 1, swings, randomness, fadeOut);
    return a * (1 - f) + b * f;
}

template <class V>
V CallGet(detail::RawFunction f, const Component& c, int slot) {
    return reinterpret_cast<V (*)(const Component&, int)>(f)(c, slot);
}

template <class V>
void CallSet(detail::RawFunction f, Component& c, int slot, V v) {
    reinterpret_cast<void (*)(Component&, int, V)>(f)(c, slot, v);
}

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
    for (uint32_t i = 0; i < _records.size(); ++i) {
        _onUpdate[i].Reset();
        _onComplete[i].Reset();
        _getters[i].Reset();
        _setters[i].Reset();
    }
}

TweenManager* TweenManager::Find() {
    Engine* e = Engine::Current();
    return e ? e->FindService<TweenManager>() : nullptr;
}

uint64_t TweenManager::HashName(std::string_view name) {
    uint64_t h = 1469598103934665603ULL;  // FNV-1a
    for (char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    return h;
}

void TweenManager::Reserve(size_t count) {
    if (count <= _records.size()) return;
    const size_t old = _records.size();
    _records.resize(count);
    _extras.resize(count);
    _onUpdate.Grow(count);
    _onComplete.Grow(count);
    _getters.Grow(count);
    _setters.Grow(count);
    _names.Grow(count);
    _free.reserve(count);
    _pending.reserve(count);
    _fresh.reserve(count);
    // Lowest slots are handed out first.
    for (size_t i = count; i-- > old;) _free.push_back(static_cast<uint32_t>(i));
}

TweenHandle TweenManager::Allocate(Kind kind, Id target, bool ownTarget) {
    uint32_t slot;
    if (!_free.empty()) {
        slot = _free.back();
        _free.pop_back();
    } else {
        slot = static_cast<uint32_t>(_records.size());
        _records.emplace_back();
        _extras.emplace_back();
        const size_t n = _records.size();
        _onUpdate.Grow(n);
        _onComplete.Grow(n);
        _getters.Grow(n);
        _setters.Grow(n);
        _names.Grow(n);
        const size_t capacity = _records.capacity();
        _free.reserve(capacity);
        _pending.reserve(capacity);
        _fresh.reserve(capacity);
    }
    TweenRecord& r = _records[slot];
    r = TweenRecord{};
    _extras[slot] = TweenExtra{};
    const uint32_t generation = NextTweenGeneration();
    _extras[slot].generation = generation;
    r.kind = kind;
    r.flags = LIVE;
    r.target = target;
    if (!target.IsNull()) r.flags |= HAS_TARGET | (ownTarget ? OWN_TARGET : 0);
    if (_advancing) {
        r.flags |= FRESH;
        _fresh.push_back(slot);
    }
    ++_activeCount;
    return TweenHandle(slot, generation);
}

TweenHandle TweenManager::StartTransform(Kind kind, Transform& transform, const TweenValue& to,
                                         float duration) {
    TweenHandle h = Allocate(kind, transform.GetId(), true);
    TweenRecord& r = _records[h.Slot()];
    r.to = to;
    SetDuration(r, duration);
    return h;
}

TweenManager::TweenRecord* TweenManager::Resolve(TweenHandle handle) {
    if (handle.IsNull() || !Alive(handle.Slot(), handle.Generation())) return nullptr;
    return &_records[handle.Slot()];
}

bool TweenManager::Alive(uint32_t slot, uint32_t generation) const {
    if (slot >= _records.size()) return false;
    return _extras[slot].generation == generation && IsLive(_records[slot]);
}

void* TweenManager::ResolveTarget(const TweenRecord& r) const {
    if (r.flags & TARGET_IS_OBJECT) return _engine.ResolveObject(r.target);
    return _engine.ResolveComponent(r.target);
}

void TweenManager::Release(uint32_t slot) {
    TweenRecord& r = _records[slot];
    if ((r.flags & (LIVE | KILLED)) != LIVE) return;
    r.flags |= KILLED;
    --_activeCount;
    _pending.push_back(slot);
}

void TweenManager::FlushIfIdle() {
    if (_busy > 0) return;
    ++_busy;  // closures' destructors may stop more tweens; they queue behind
    for (size_t i = 0; i < _pending.size(); ++i) {
        const uint32_t slot = _pending[i];
        _onUpdate[slot].Reset();
        _onComplete[slot].Reset();
        _getters[slot].Reset();
        _setters[slot].Reset();
        _names[slot].clear();
        _records[slot].flags = 0;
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
    if (scaledDelta > 0)
        Walk<true>(scaledDelta, unscaledDelta);
    else
        Walk<false>(scaledDelta, unscaledDelta);
    for (uint32_t slot : _fresh) _records[slot].flags &= static_cast<uint16_t>(~FRESH);
    _fresh.clear();
    --_busy;
    _advancing = false;
    FlushIfIdle();
}

template <bool TIME_RUNS>
void TweenManager::Walk(float scaledDelta, float unscaledDelta) {
    constexpr uint32_t CHUNK = StableArray<detail::TweenSetter>::CHUNK;
    const double dt = scaledDelta;
    const auto n = static_cast<uint32_t>(_records.size());
    for (uint32_t base = 0; base < n; base += CHUNK) {
        detail::TweenSetter* setter = _setters.ChunkAt(base);  // chunks never move: safe across callbacks
        const uint32_t end = std::min(n, base + CHUNK);
        for (uint32_t i = base; i < end; ++i, ++setter) {
            TweenRecord& r = _records[i];
            const uint16_t flags = r.flags;
            // The common case inline: a plain value tween that does not end this frame, one path
            // for each value kind, so that only its lanes are mixed and handed over.
            if (TIME_RUNS && (flags & PLAIN_MASK) == PLAIN) {
                const double t = r.elapsed + dt;
                if (t + TWEEN_TIME_EPSILON < r.duration) {
                    r.elapsed = t;
                    const float u =
                        EaseCurve(r.ease, static_cast<float>(t) * r.invDuration);  // inside the play
                    const float* a = r.from.v;
                    const float* b = r.to.v;
                    switch (r.valueKind) {
                        case TweenValueKind::Float:
                        case TweenValueKind::Int:
                            setter->CallUnchecked(Mix(a[0], b[0], u), 0, 0, 0);
                            break;
                        case TweenValueKind::Vec3:
                            setter->CallUnchecked(Mix(a[0], b[0], u), Mix(a[1], b[1], u), Mix(a[2], b[2], u),
                                                  0);
                            break;
                        default: {
                            TweenValue value{};
                            MixInto(value, r.valueKind, r.from, r.to, u);
                            setter->CallUnchecked(value.v[0], value.v[1], value.v[2], value.v[3]);
                        }
                    }
                    continue;
                }
            }
            if ((flags & (LIVE | KILLED | FRESH)) != LIVE) continue;
            Step(i, (flags & UNSCALED) ? unscaledDelta : scaledDelta);
        }
    }
}

void TweenManager::Step(uint32_t slot, float dt) {
    TweenRecord& r = _records[slot];
    if ((r.flags & HAS_TARGET) && !ResolveTarget(r)) {
        Release(slot);  // the target is gone: drop silently
        return;
    }
    if (!(dt > 0)) return;
    r.elapsed += dt;
    if (r.elapsed + TWEEN_TIME_EPSILON < 0) return;  // still in its delay
    if (!(r.flags & STARTED) && !ReadStart(slot)) return;

    Progress progress;
    {
        const TweenRecord& s = _records[slot];
        if (s.flags & LOOPING)
            progress = LoopProgress(s, _extras[slot]);
        else if (s.elapsed + TWEEN_TIME_EPSILON >= s.duration)
            progress = {1, true};
        else
            progress = {static_cast<float>(s.elapsed) * s.invDuration, false};
    }
    if (!Apply(slot, EvaluateEase(_records[slot].ease, progress.p), progress.finished)) return;
    if (_records[slot].flags & HAS_UPDATE) {
        // Run from a local: the callback may replace itself or stop its own tween.
        SmallFunction<void()> update = std::move(_onUpdate[slot]);
        update();
        if (!Live(slot)) return;
        if ((_records[slot].flags & HAS_UPDATE) && !_onUpdate[slot]) _onUpdate[slot] = std::move(update);
    }
    if (progress.finished) {
        SmallFunction<void()> done = std::move(_onComplete[slot]);
        Release(slot);
        if (done) done();
    }
}

TweenManager::Progress TweenManager::LoopProgress(const TweenRecord& r, const TweenExtra& e) {
    const double t = std::max(r.elapsed, 0.0);
    if (r.duration <= 0) {
        if (e.loops < 0) return {1, false};  // endless and instant: sits on its end
        return {EndProgress(r, e), true};
    }
    const double plays = (t + TWEEN_TIME_EPSILON) / r.duration;
    if (e.loops >= 0 && plays >= e.loops) return {EndProgress(r, e), true};
    const double whole = std::floor(plays);
    const float p = static_cast<float>(std::clamp((t - whole * r.duration) / r.duration, 0.0, 1.0));
    const bool backward = r.loopType == LoopType::Yoyo && std::fmod(whole, 2.0) >= 1.0;
    return {backward ? 1 - p : p, false};
}

float TweenManager::EndProgress(const TweenRecord& r, const TweenExtra& e) {
    const bool lastBackward = r.loopType == LoopType::Yoyo && e.loops > 0 && e.loops % 2 == 0;
    return lastBackward ? 0.0f : 1.0f;
}

bool TweenManager::ReadStart(uint32_t slot) {
    TweenRecord& r = _records[slot];
    const TweenExtra& e = _extras[slot];
    r.flags |= STARTED;
    switch (r.kind) {
        case Kind::Wait:
            break;
        case Kind::Custom: {
            const TweenValue v = _getters[slot]();
            if (!Live(slot)) return false;
            _records[slot].from = v;
            break;
        }
        case Kind::Property: {
            auto* c = static_cast<Component*>(ResolveTarget(r));
            if (!c) return false;
            const TweenValue v = GetProperty(r.valueKind, e.rawGet, *c, e.count);
            if (!Live(slot)) return false;
            _records[slot].from = v;
            break;
        }
        default: {
            auto* t = static_cast<Transform*>(ResolveTarget(r));
            if (!t) return false;
            switch (r.kind) {
                case Kind::Position:
                case Kind::Jump:
                    r.from = PackVec3(t->Position());
                    break;
                case Kind::LocalPosition:
                case Kind::ShakePosition:
                    r.from = PackVec3(t->LocalPosition());
                    break;
                case Kind::Scale:
                    r.from = PackVec3(t->LocalScale());
                    break;
                case Kind::Rotation:
                case Kind::LocalRotation: {
                    const Quat q = r.kind == Kind::Rotation ? t->Rotation() : t->LocalRotation();
                    r.from =
                        r.rotateMode == RotateMode::FastBeyond360 ? PackVec3(EulerFromQuat(q)) : PackQuat(q);
                    break;
                }
                case Kind::ShakeRotation:
                    r.from = PackQuat(t->LocalRotation());
                    break;
                default:
                    break;
            }
        }
    }
    return true;
}

bool TweenManager::Apply(uint32_t slot, float u, bool atEnd) {
    TweenRecord& r = _records[slot];
    switch (r.kind) {
        case Kind::Wait:
            return true;
        case Kind::Custom: {
            TweenValue value{};
            MixInto(value, r.valueKind, r.from, r.to, u);
            _setters[slot](value.v[0], value.v[1], value.v[2], value.v[3]);
            return Live(slot);
        }
        case Kind::Property: {
            auto* c = static_cast<Component*>(ResolveTarget(r));
            if (!c) {
                Release(slot);
                return false;
            }
            const TweenExtra& e = _extras[slot];
            TweenValue value{};
            MixInto(value, r.valueKind, r.from, r.to, u);
            SetProperty(r.valueKind, e.rawSet, *c, e.count, value);
            return Live(slot);
        }
        default:
            break;
    }
    auto* t = static_cast<Transform*>(ResolveTarget(r));
    if (!t) {
        Release(slot);
        return false;
    }
    const TweenExtra& e = _extras[slot];
    switch (r.kind) {
        case Kind::Position:
            t->SetPosition(MixVec3(r.from, r.to, u));
            break;
        case Kind::LocalPosition:
            t->SetLocalPosition(MixVec3(r.from, r.to, u));
            break;
        case Kind::Scale:
            t->SetLocalScale(MixVec3(r.from, r.to, u));
            break;
        case Kind::Rotation:
        case Kind::LocalRotation: {
            Quat q;
            switch (r.rotateMode) {
                case RotateMode::Fast:
                    q = u >= 1 && atEnd ? AsQuat(r.to) : glm::slerp(AsQuat(r.from), AsQuat(r.to), u);
                    break;
                case RotateMode::FastBeyond360:
                    q = QuatFromEuler(MixVec3(r.from, r.to, u));
                    break;
                case RotateMode::LocalAxisAdd:
                    q = AsQuat(r.from) * QuatFromEuler(AsVec3(r.to) * u);
                    break;
            }
            if (r.kind == Kind::Rotation)
                t->SetRotation(q);
            else
                t->SetLocalRotation(q);
            break;
        }
        case Kind::Jump: {
            Vec3 p = MixVec3(r.from, r.to, u);
            p.y += e.param * JumpHeight(u, e.count);
            t->SetPosition(p);
            break;
        }
        case Kind::ShakePosition: {
            const Vec3 offset = ShakeOffset(e.seed, e.count, e.param, r.flags & FADE_OUT, u);
            t->SetLocalPosition(AsVec3(r.from) + offset * AsVec3(r.to));
            break;
        }
        case Kind::ShakeRotation: {
            const Vec3 offset = ShakeOffset(e.seed, e.count, e.param, r.flags & FADE_OUT, u);
            t->SetLocalRotation(AsQuat(r.from) * QuatFromEuler(offset * AsVec3(r.to)));
            break;
        }
        default:
            break;
    }
    return true;
}

void TweenManager::Finish(uint32_t slot, float p) {
    ++_busy;
    TweenRecord& r = _records[slot];
    bool run = true;
    if ((r.flags & HAS_TARGET) && !ResolveTarget(r)) {
        Release(slot);
        run = false;
    }
    run = run && ((r.flags & STARTED) || ReadStart(slot));
    run = run && Apply(slot, EvaluateEase(_records[slot].ease, p), true);
    SmallFunction<void()> done;
    if (run) {
        done = std::move(_onComplete[slot]);
        Release(slot);
    }
    if (done) done();
    --_busy;
}

}  // namespace tb
