#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/Render.h"
#include "platform/scene/Transform.h"
#include "platform/tween/TweenManager.h"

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

float SafeSeconds(float s) {
    return s > 0 ? s : 0;
}  // negative and NaN count as 0

uint64_t HashName(std::string_view s) {
    uint64_t h = 1469598103934665603ULL;  // FNV-1a
    for (char c : s) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    return h;
}

float Mix(float a, float b, float u) {
    return a * (1 - u) + b * u;
}  // exact at u = 0 and u = 1

Vec3 MixVec3(const TweenValue& a, const TweenValue& b, float u) {
    return {Mix(a.v[0], b.v[0], u), Mix(a.v[1], b.v[1], u), Mix(a.v[2], b.v[2], u)};
}

Vec3 AsVec3(const TweenValue& t) {
    return {t.v[0], t.v[1], t.v[2]};
}
TweenValue FromVec3(Vec3 v) {
    return {{v.x, v.y, v.z, 0}, 0};
}
Quat AsQuat(const TweenValue& t) {
    return Quat(t.v[3], t.v[0], t.v[1], t.v[2]);
}  // w first
TweenValue FromQuat(Quat q) {
    return {{q.x, q.y, q.z, q.w}, 0};
}

TweenValue MixValue(TweenValueKind kind, const TweenValue& a, const TweenValue& b, float u) {
    TweenValue out;
    if (kind == TweenValueKind::Int) {
        const double d = static_cast<double>(b.i) - static_cast<double>(a.i);
        out.i = u >= 1 ? b.i : static_cast<int32_t>(std::llround(static_cast<double>(a.i) + d * u));
        return out;
    }
    for (int k = 0; k < 4; ++k) out.v[k] = Mix(a.v[k], b.v[k], u);
    return out;
}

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

Engine& CurrentEngine() {
    Engine* e = Engine::Current();
    TB_ASSERT(e != nullptr, "tweens need a running engine");
    return *e;
}

// Runs user code with slot recycling held back; recycles what it stopped once it returns.
struct BusyScope {
    int& busy;
    explicit BusyScope(int& b) : busy(b) { ++busy; }
    ~BusyScope() { --busy; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Service

TweenManager::TweenManager(Engine& engine) : _engine(engine) {}

TweenManager::~TweenManager() {
    // Closures go first, while the service is whole: their destructors may still call in. Nothing
    // is recycled or run from here on.
    _busy = 1;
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

void TweenManager::OnFramePhase(FramePhase phase) {
    if (phase != FramePhase::Update) return;
    const TimeState& t = _engine.GetTime();
    Advance(t.deltaTime, t.unscaledDeltaTime);
}

void TweenManager::Reserve(size_t count) {
    if (count <= _records.size()) return;
    const size_t old = _records.size();
    _records.resize(count);
    _onUpdate.Grow(count);
    _onComplete.Grow(count);
    _getters.Grow(count);
    _setters.Grow(count);
    _names.Grow(count);
    _free.reserve(count);
    _pending.reserve(count);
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
        const size_t n = _records.size();
        _onUpdate.Grow(n);
        _onComplete.Grow(n);
        _getters.Grow(n);
        _setters.Grow(n);
        _names.Grow(n);
        if (_free.capacity() < n) _free.reserve(_records.capacity());
        if (_pending.capacity() < n) _pending.reserve(_records.capacity());
    }
    TweenRecord& r = _records[slot];
    r = TweenRecord{};
    r.generation = NextTweenGeneration();
    r.bornPass = _advancing ? _pass : 0;
    r.kind = kind;
    r.flags = LIVE;
    r.target = target;
    if (!target.IsNull()) r.flags |= HAS_TARGET | (ownTarget ? OWN_TARGET : 0);
    ++_activeCount;
    return TweenHandle(slot, r.generation);
}

TweenHandle TweenManager::StartTransform(Kind kind, Transform& transform, const TweenValue& to,
                                         float duration) {
    TweenHandle h = Allocate(kind, transform.GetId(), true);
    TweenRecord& r = _records[h.Slot()];
    r.to = to;
    r.duration = SafeSeconds(duration);
    return h;
}

TweenManager::TweenRecord* TweenManager::Resolve(TweenHandle handle) {
    if (handle.IsNull() || !Alive(handle.Slot(), handle.Generation())) return nullptr;
    return &_records[handle.Slot()];
}

bool TweenManager::Alive(uint32_t slot, uint32_t generation) const {
    if (slot >= _records.size()) return false;
    const TweenRecord& r = _records[slot];
    return r.generation == generation && (r.flags & (LIVE | KILLED)) == LIVE;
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
    BusyScope busy(_busy);  // closures' destructors may stop more tweens; they queue behind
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
}

// ---------------------------------------------------------------------------------------------
// Update

void TweenManager::Advance(float scaledDelta, float unscaledDelta) {
    TB_ASSERT(!_advancing, "tween update started from inside a tween update");
    if (++_pass == 0) _pass = 1;
    _advancing = true;
    {
        BusyScope busy(_busy);
        const auto n = static_cast<uint32_t>(_records.size());
        for (uint32_t i = 0; i < n; ++i) {
            const TweenRecord& r = _records[i];
            if ((r.flags & (LIVE | KILLED)) != LIVE || r.bornPass == _pass) continue;
            Step(i, (r.flags & UNSCALED) ? unscaledDelta : scaledDelta);
        }
    }
    _advancing = false;
    FlushIfIdle();
}

void TweenManager::Step(uint32_t slot, float dt) {
    TweenRecord& r = _records[slot];
    if ((r.flags & HAS_TARGET) && !ResolveTarget(r)) {
        Release(slot);  // the target is gone: drop silently
        return;
    }
    if (!(dt > 0)) return;
    r.elapsed += dt;
    if (r.elapsed + TWEEN_TIME_EPSILON < r.delay) return;
    const uint32_t generation = r.generation;
    if (!(r.flags & STARTED) && !ReadStart(slot)) return;
    const Progress progress = ComputeProgress(_records[slot]);
    if (!Apply(slot, EvaluateEase(_records[slot].ease, progress.p), progress.finished)) return;
    if (_records[slot].flags & HAS_UPDATE) {
        // Run from a local: the callback may replace itself or stop its own tween.
        SmallFunction<void()> update = std::move(_onUpdate[slot]);
        update();
        if (!Alive(slot, generation)) return;
        if ((_records[slot].flags & HAS_UPDATE) && !_onUpdate[slot]) _onUpdate[slot] = std::move(update);
    }
    if (progress.finished) {
        SmallFunction<void()> done = std::move(_onComplete[slot]);
        Release(slot);
        if (done) done();
    }
}

bool TweenManager::ReadStart(uint32_t slot) {
    TweenRecord& r = _records[slot];
    const uint32_t generation = r.generation;
    r.flags |= STARTED;
    switch (r.kind) {
        case Kind::Wait:
            break;
        case Kind::Custom: {
            const TweenValue v = _getters[slot]();
            if (!Alive(slot, generation)) return false;
            _records[slot].from = v;
            break;
        }
        case Kind::Property: {
            auto* c = static_cast<Component*>(ResolveTarget(r));
            if (!c) return false;
            const TweenValue v = GetProperty(r.valueKind, r.rawGet, *c, r.count);
            if (!Alive(slot, generation)) return false;
            _records[slot].from = v;
            break;
        }
        default: {
            auto* t = static_cast<Transform*>(ResolveTarget(r));
            if (!t) return false;
            switch (r.kind) {
                case Kind::Position:
                case Kind::Jump:
                    r.from = FromVec3(t->Position());
                    break;
                case Kind::LocalPosition:
                case Kind::ShakePosition:
                    r.from = FromVec3(t->LocalPosition());
                    break;
                case Kind::Scale:
                    r.from = FromVec3(t->LocalScale());
                    break;
                case Kind::Rotation:
                case Kind::LocalRotation: {
                    const Quat q = r.kind == Kind::Rotation ? t->Rotation() : t->LocalRotation();
                    r.from =
                        r.rotateMode == RotateMode::FastBeyond360 ? FromVec3(EulerFromQuat(q)) : FromQuat(q);
                    break;
                }
                case Kind::ShakeRotation:
                    r.from = FromQuat(t->LocalRotation());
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
            const uint32_t generation = r.generation;
            _setters[slot](MixValue(r.valueKind, r.from, r.to, u));
            return Alive(slot, generation);
        }
        case Kind::Property: {
            auto* c = static_cast<Component*>(ResolveTarget(r));
            if (!c) {
                Release(slot);
                return false;
            }
            const uint32_t generation = r.generation;
            SetProperty(r.valueKind, r.rawSet, *c, r.count, MixValue(r.valueKind, r.from, r.to, u));
            return Alive(slot, generation);
        }
        default:
            break;
    }
    auto* t = static_cast<Transform*>(ResolveTarget(r));
    if (!t) {
        Release(slot);
        return false;
    }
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
            p.y += r.param * JumpHeight(u, r.count);
            t->SetPosition(p);
            break;
        }
        case Kind::ShakePosition: {
            const Vec3 offset = ShakeOffset(r.seed, r.count, r.param, r.flags & FADE_OUT, u);
            t->SetLocalPosition(AsVec3(r.from) + offset * AsVec3(r.to));
            break;
        }
        case Kind::ShakeRotation: {
            const Vec3 offset = ShakeOffset(r.seed, r.count, r.param, r.flags & FADE_OUT, u);
            t->SetLocalRotation(AsQuat(r.from) * QuatFromEuler(offset * AsVec3(r.to)));
            break;
        }
        default:
            break;
    }
    return true;
}

TweenManager::Progress TweenManager::ComputeProgress(const TweenRecord& r) {
    const bool yoyo = r.loopType == LoopType::Yoyo;
    double t = r.elapsed - r.delay;
    if (t < 0) t = 0;
    if (r.duration <= 0) {
        if (r.loops < 0) return {1, false};  // endless and instant: sits on its end
        return {EndProgress(r), true};
    }
    const double plays = (t + TWEEN_TIME_EPSILON) / r.duration;
    if (r.loops >= 0 && plays >= r.loops) return {EndProgress(r), true};
    const double whole = std::floor(plays);
    const float p = static_cast<float>(std::clamp((t - whole * r.duration) / r.duration, 0.0, 1.0));
    const bool backward = yoyo && std::fmod(whole, 2.0) >= 1.0;
    return {backward ? 1 - p : p, false};
}

float TweenManager::EndProgress(const TweenRecord& r) {
    const bool lastBackward = r.loopType == LoopType::Yoyo && r.loops > 0 && r.loops % 2 == 0;
    return lastBackward ? 0.0f : 1.0f;
}

void TweenManager::Finish(uint32_t slot, float p) {
    BusyScope busy(_busy);
    TweenRecord& r = _records[slot];
    if ((r.flags & HAS_TARGET) && !ResolveTarget(r)) {
        Release(slot);
        return;
    }
    if (!(r.flags & STARTED) && !ReadStart(slot)) return;
    if (!Apply(slot, EvaluateEase(_records[slot].ease, p), true)) return;
    SmallFunction<void()> done = std::move(_onComplete[slot]);
    Release(slot);
    if (done) done();
}

// ---------------------------------------------------------------------------------------------
// Matching

bool TweenManager::MatchesObject(const TweenRecord& r, const GameObject& object) const {
    if (!(r.flags & HAS_TARGET)) return false;
    if (r.flags & TARGET_IS_OBJECT) return r.target == object.GetId();
    const Component* c = _engine.ResolveComponent(r.target);
    return c && &c->GetGameObject() == &object;
}

template <class Match>
int TweenManager::KillWhere(Match&& match) {
    int killed = 0;
    {
        BusyScope busy(_busy);
        for (uint32_t i = 0; i < _records.size(); ++i) {
            const TweenRecord& r = _records[i];
            if ((r.flags & (LIVE | KILLED)) != LIVE || !match(r, i)) continue;
            Release(i);
            ++killed;
        }
    }
    FlushIfIdle();
    return killed;
}

template <class Match>
int TweenManager::CompleteWhere(Match&& match) {
    // Gather first: completion callbacks may start new tweens on the same target, which stay.
    std::vector<TweenHandle> found;
    for (uint32_t i = 0; i < _records.size(); ++i) {
        const TweenRecord& r = _records[i];
        if ((r.flags & (LIVE | KILLED)) == LIVE && match(r, i)) found.push_back(TweenHandle(i, r.generation));
    }
    int completed = 0;
    for (TweenHandle h : found) {
        TweenRecord* r = Resolve(h);
        if (!r) continue;
        Finish(h.Slot(), EndProgress(*r));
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

void TweenHandle::Kill() const {
    TweenManager* m = TweenManager::Find();
    if (!m || !m->Resolve(*this)) return;
    m->Release(_slot);
    m->FlushIfIdle();
}

void TweenHandle::Complete() const {
    TweenManager* m = TweenManager::Find();
    if (!m) return;
    if (TweenManager::TweenRecord* r = m->Resolve(*this)) {
        m->Finish(_slot, TweenManager::EndProgress(*r));
        m->FlushIfIdle();
    }
}

TweenHandle TweenHandle::SetEase(Ease ease) const {
    if (TweenManager* m = TweenManager::Find())
        if (auto* r = m->Resolve(*this)) r->ease = ease;
    return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
    if (TweenManager* m = TweenManager::Find())
        if (auto* r = m->Resolve(*this)) r->delay = SafeSeconds(seconds);
    return *this;
}

TweenHandle TweenHandle::SetId(int id) const {
    if (TweenManager* m = TweenManager::Find())
        if (auto* r = m->Resolve(*this)) {
            r->intId = id;
            r->flags |= TweenManager::INT_ID;
        }
    return *this;
}

TweenHandle TweenHandle::SetId(std::string_view id) const {
    if (TweenManager* m = TweenManager::Find())
        if (auto* r = m->Resolve(*this)) {
            r->nameHash = HashName(id);
            r->flags |= TweenManager::NAME_ID;
            m->_names[_slot].assign(id);
        }
    return *this;
}

TweenHandle TweenHandle::SetUpdate(bool ignoreTimeScale) const {
    if (TweenManager* m = TweenManager::Find())
        if (auto* r = m->Resolve(*this)) {
            if (ignoreTimeScale)
                r->flags |= TweenManager::UNSCALED;
            else
                r->flags &= static_cast<uint16_t>(~TweenManager::UNSCALED);
        }
    return *this;
}

TweenHandle TweenHandle::SetLoops(int count, LoopType type) const {
    if (TweenManager* m = TweenManager::Find())
        if (auto* r = m->Resolve(*this)) {
            r->loops = count < 0 ? -1 : std::max(count, 1);
            r->loopType = type;
        }
    return *this;
}

TweenHandle TweenHandle::SetTarget(const Component& target) const {
    if (TweenManager* m = TweenManager::Find())
        if (auto* r = m->Resolve(*this)) {
            TB_ASSERT(!(r->flags & TweenManager::OWN_TARGET),
                      "SetTarget on a tween that has a target of its own");
            r->target = target.GetId();
            r->flags = static_cast<uint16_t>((r->flags & ~TweenManager::TARGET_IS_OBJECT) |
                                             TweenManager::HAS_TARGET);
        }
    return *this;
}

TweenHandle TweenHandle::SetTarget(const GameObject& target) const {
    if (TweenManager* m = TweenManager::Find())
        if (auto* r = m->Resolve(*this)) {
            TB_ASSERT(!(r->flags & TweenManager::OWN_TARGET),
                      "SetTarget on a tween that has a target of its own");
            r->target = target.GetId();
            r->flags |= TweenManager::HAS_TARGET | TweenManager::TARGET_IS_OBJECT;
        }
    return *this;
}

void TweenHandle::SetOnUpdate(SmallFunction<void()>&& callback) const {
    TweenManager* m = TweenManager::Find();
    if (!m) return;
    auto* r = m->Resolve(*this);
    if (!r) return;
    if (callback)
        r->flags |= TweenManager::HAS_UPDATE;
    else
        r->flags &= static_cast<uint16_t>(~TweenManager::HAS_UPDATE);
    m->_onUpdate[_slot] = std::move(callback);
}

void TweenHandle::SetOnComplete(SmallFunction<void()>&& callback) const {
    TweenManager* m = TweenManager::Find();
    if (!m) return;
    auto* r = m->Resolve(*this);
    if (!r) return;
    if (callback)
        r->flags |= TweenManager::HAS_COMPLETE;
    else
        r->flags &= static_cast<uint16_t>(~TweenManager::HAS_COMPLETE);
    m->_onComplete[_slot] = std::move(callback);
}

// ---------------------------------------------------------------------------------------------
// Starting

namespace detail {

TweenHandle StartCustom(TweenValueKind kind, TweenGetter&& getter, TweenSetter&& setter,
                        const TweenValue& end, float duration) {
    TweenManager& m = TweenManager::Of(CurrentEngine());
    TweenHandle h = m.Allocate(TweenManager::Kind::Custom, Id{}, false);
    TweenManager::TweenRecord& r = m._records[h.Slot()];
    r.valueKind = kind;
    r.to = end;
    r.duration = SafeSeconds(duration);
    m._getters[h.Slot()] = std::move(getter);
    m._setters[h.Slot()] = std::move(setter);
    return h;
}

TweenHandle StartProperty(Component& owner, TweenValueKind kind, RawFunction get, RawFunction set, int slot,
                          const TweenValue& end, float duration) {
    TweenManager& m = TweenManager::Of(owner.GetGameObject().GetEngine());
    TweenHandle h = m.Allocate(TweenManager::Kind::Property, owner.GetId(), true);
    TweenManager::TweenRecord& r = m._records[h.Slot()];
    r.valueKind = kind;
    r.rawGet = get;
    r.rawSet = set;
    r.count = slot;
    r.to = end;
    r.duration = SafeSeconds(duration);
    return h;
}

}  // namespace detail

namespace {
TweenManager& ManagerOf(const Component& c) {
    return TweenManager::Of(c.GetGameObject().GetEngine());
}
}  // namespace

TweenHandle Tween::Move(Transform& transform, Vec3 target, float duration) {
    return ManagerOf(transform).StartTransform(TweenManager::Kind::Position, transform, FromVec3(target),
                                               duration);
}

TweenHandle Tween::LocalMove(Transform& transform, Vec3 target, float duration) {
    return ManagerOf(transform).StartTransform(TweenManager::Kind::LocalPosition, transform, FromVec3(target),
                                               duration);
}

TweenHandle Tween::Scale(Transform& transform, Vec3 target, float duration) {
    return ManagerOf(transform).StartTransform(TweenManager::Kind::Scale, transform, FromVec3(target),
                                               duration);
}

TweenHandle Tween::Scale(Transform& transform, float target, float duration) {
    return Scale(transform, Vec3(target), duration);
}

TweenHandle Tween::Rotate(Transform& transform, Vec3 euler, float duration, RotateMode mode) {
    TweenManager& m = ManagerOf(transform);
    const TweenValue to = mode == RotateMode::Fast ? FromQuat(QuatFromEuler(euler)) : FromVec3(euler);
    TweenHandle h = m.StartTransform(TweenManager::Kind::Rotation, transform, to, duration);
    m._records[h.Slot()].rotateMode = mode;
    return h;
}

TweenHandle Tween::LocalRotate(Transform& transform, Vec3 euler, float duration, RotateMode mode) {
    TweenManager& m = ManagerOf(transform);
    const TweenValue to = mode == RotateMode::Fast ? FromQuat(QuatFromEuler(euler)) : FromVec3(euler);
    TweenHandle h = m.StartTransform(TweenManager::Kind::LocalRotation, transform, to, duration);
    m._records[h.Slot()].rotateMode = mode;
    return h;
}

TweenHandle Tween::Jump(Transform& transform, Vec3 target, float power, int numJumps, float duration) {
    TweenManager& m = ManagerOf(transform);
    TweenHandle h = m.StartTransform(TweenManager::Kind::Jump, transform, FromVec3(target), duration);
    TweenManager::TweenRecord& r = m._records[h.Slot()];
    r.param = std::isfinite(power) ? power : 0;
    r.count = std::max(numJumps, 1);
    return h;
}

TweenHandle Tween::ShakePosition(Transform& transform, float duration, Vec3 strength, int vibrato,
                                 float randomness, bool fadeOut) {
    TweenManager& m = ManagerOf(transform);
    TweenHandle h =
        m.StartTransform(TweenManager::Kind::ShakePosition, transform, FromVec3(strength), duration);
    TweenManager::TweenRecord& r = m._records[h.Slot()];
    r.ease = Ease::Linear;
    r.seed = Random::NextUInt();
    r.count = std::max(2, static_cast<int>(static_cast<float>(std::max(vibrato, 0)) * r.duration));
    r.param = std::clamp(std::isfinite(randomness) ? randomness : 0.0f, 0.0f, 180.0f);
    if (fadeOut) r.flags |= TweenManager::FADE_OUT;
    return h;
}

TweenHandle Tween::ShakePosition(Transform& transform, float duration, float strength, int vibrato,
                                 float randomness, bool fadeOut) {
    return ShakePosition(transform, duration, Vec3(strength), vibrato, randomness, fadeOut);
}

TweenHandle Tween::ShakeRotation(Transform& transform, float duration, Vec3 strength, int vibrato,
                                 float randomness, bool fadeOut) {
    TweenHandle h = ShakePosition(transform, duration, strength, vibrato, randomness, fadeOut);
    ManagerOf(transform)._records[h.Slot()].kind = TweenManager::Kind::ShakeRotation;
    return h;
}

TweenHandle Tween::ShakeRotation(Transform& transform, float duration, float strength, int vibrato,
                                 float randomness, bool fadeOut) {
    return ShakeRotation(transform, duration, Vec3(strength), vibrato, randomness, fadeOut);
}

TweenHandle Tween::MaterialColor(Renderer& renderer, Color target, float duration, int materialIndex) {
    if (materialIndex < 0 || static_cast<size_t>(materialIndex) >= renderer.materials.size()) {
        LogWarning("material index " + std::to_string(materialIndex) + " out of range on " +
                   renderer.GetName());
        return {};
    }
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

TweenHandle Tween::Wait(float duration) {
    TweenManager& m = TweenManager::Of(CurrentEngine());
    TweenHandle h = m.Allocate(TweenManager::Kind::Wait, Id{}, false);
    m._records[h.Slot()].duration = SafeSeconds(duration);
    return h;
}

// ---------------------------------------------------------------------------------------------
// Stopping and queries

bool TweenManager::TargetsComponent(const TweenRecord& r, Id id) {
    return (r.flags & HAS_TARGET) && !(r.flags & TARGET_IS_OBJECT) && r.target == id;
}

bool TweenManager::IsLive(const TweenRecord& r) {
    return (r.flags & (LIVE | KILLED)) == LIVE;
}

int Tween::Kill(const Component& target) {
    TweenManager* m = target.GetGameObject().GetEngine().FindService<TweenManager>();
    if (!m) return 0;
    const Id id = target.GetId();
    return m->KillWhere(
        [id](const TweenManager::TweenRecord& r, uint32_t) { return TweenManager::TargetsComponent(r, id); });
}

int Tween::KillComponentId(Id id) {
    if (Component* c = id.IsNull() ? nullptr : detail::ResolveComponent(id)) return Kill(*c);
    return 0;  // a destroyed component's tweens are dropped at their next update
}

int Tween::Kill(const GameObject& target) {
    TweenManager* m = target.GetEngine().FindService<TweenManager>();
    if (!m) return 0;
    return m->KillWhere(
        [&](const TweenManager::TweenRecord& r, uint32_t) { return m->MatchesObject(r, target); });
}

int Tween::Kill(ObjectRef target) {
    if (GameObject* o = target.Get()) return Kill(*o);
    TweenManager* m = TweenManager::Find();
    const Id id = target.GetId();
    if (!m || id.IsNull()) return 0;
    return m->KillWhere([id](const TweenManager::TweenRecord& r, uint32_t) {
        return (r.flags & TweenManager::TARGET_IS_OBJECT) && r.target == id;
    });
}

int Tween::KillId(int id) {
    TweenManager* m = TweenManager::Find();
    if (!m) return 0;
    return m->KillWhere([id](const TweenManager::TweenRecord& r, uint32_t) {
        return (r.flags & TweenManager::INT_ID) && r.intId == id;
    });
}

int Tween::KillId(std::string_view id) {
    TweenManager* m = TweenManager::Find();
    if (!m) return 0;
    const uint64_t hash = HashName(id);
    return m->KillWhere([&](const TweenManager::TweenRecord& r, uint32_t slot) {
        return (r.flags & TweenManager::NAME_ID) && r.nameHash == hash && m->_names[slot] == id;
    });
}

int Tween::Complete(const Component& target) {
    TweenManager* m = target.GetGameObject().GetEngine().FindService<TweenManager>();
    if (!m) return 0;
    const Id id = target.GetId();
    return m->CompleteWhere(
        [id](const TweenManager::TweenRecord& r, uint32_t) { return TweenManager::TargetsComponent(r, id); });
}

int Tween::Complete(const GameObject& target) {
    TweenManager* m = target.GetEngine().FindService<TweenManager>();
    if (!m) return 0;
    return m->CompleteWhere(
        [&](const TweenManager::TweenRecord& r, uint32_t) { return m->MatchesObject(r, target); });
}

void Tween::KillAll() {
    if (TweenManager* m = TweenManager::Find())
        m->KillWhere([](const TweenManager::TweenRecord&, uint32_t) { return true; });
}

int Tween::ActiveCount() {
    TweenManager* m = TweenManager::Find();
    return m ? m->ActiveCount() : 0;
}

bool Tween::IsTweening(const Component& target) {
    TweenManager* m = target.GetGameObject().GetEngine().FindService<TweenManager>();
    if (!m) return false;
    const Id id = target.GetId();
    for (const auto& r : m->_records)
        if (TweenManager::IsLive(r) && TweenManager::TargetsComponent(r, id)) return true;
    return false;
}

bool Tween::IsTweening(const GameObject& target) {
    TweenManager* m = target.GetEngine().FindService<TweenManager>();
    if (!m) return false;
    for (const auto& r : m->_records)
        if (TweenManager::IsLive(r) && m->MatchesObject(r, target)) return true;
    return false;
}

}  // namespace tb
