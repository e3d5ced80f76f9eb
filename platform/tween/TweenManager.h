#pragma once
// TweenManager: the engine service that owns and advances every tween of one engine; Tween.h gives
// the rules. Game code starts and stops tweens through Tween and TweenHandle; this header is for the
// engine, tests and benchmarks.
//
//   engine.Service<TweenManager>()  made on first use; its FramePhase::Update advances every tween
//   Advance(scaled, unscaled)       one tween update with explicit deltas (what the frame phase runs)
//   Reserve(count)                  grows the pool so that `count` live tweens allocate nothing
//   ActiveCount(), Capacity()       live tweens; slots in the pool
//
// Storage, one slot per tween: TweenRecord holds all that an update of a moving value tween reads,
// its setter included, so the update is one walk over one array; TweenExtra, a parallel array, what
// only ids, loops, delays, targets and the other kinds need. Records and callbacks live in
// fixed-size chunks whose elements never move, so a closure keeps running safely while it starts
// tweens that grow the pool. A slot stopped while tweens update or callbacks run is recycled only
// once they have returned, so within that time a live slot always holds the same tween. Handles
// match the slot's generation.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/EngineService.h"
#include "platform/tween/Tween.h"

namespace tb {

class Engine;

class TweenManager final : public IEngineService {
public:
    explicit TweenManager(Engine& engine);
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    void OnFramePhase(FramePhase phase) override;
    // Advances every tween once: scaled tweens by `scaledDelta`, unscaled ones by `unscaledDelta` (seconds).
    void Advance(float scaledDelta, float unscaledDelta);
    // Grows the pool to at least `count` slots.
    void Reserve(size_t count);
    int ActiveCount() const { return _activeCount; }
    size_t Capacity() const { return _extras.size(); }

    // The least elapsed time at which a play of `duration` seconds has ended: for every t,
    // t + TWEEN_TIME_EPSILON < duration exactly when t < PlayEnd(duration).
    static double PlayEnd(double duration);

    // The tween service of the running engine, or nullptr when there is none yet.
    static TweenManager* Find();
    // The tween service of `engine`, made on first use.
    static TweenManager& Of(Engine& engine);

private:
    friend class Tween;
    friend class TweenHandle;
    friend TweenHandle detail::StartCustom(detail::TweenValueKind, detail::TweenGetter&&,
                                           detail::TweenSetter&&, const detail::TweenValue&, float);
    friend TweenHandle detail::StartProperty(Component&, detail::TweenValueKind, detail::RawFunction,
                                             detail::RawFunction, int, const detail::TweenValue&, float);

    enum class Kind : uint8_t {
        Wait,
        Custom,
        Property,
        Position,
        LocalPosition,
        Scale,
        Rotation,
        LocalRotation,
        Jump,
        ShakePosition,
        ShakeRotation,
    };

    enum Flags : uint16_t {
        LIVE = 1 << 0,      // the slot holds a tween
        KILLED = 1 << 1,    // stopped; the slot is freed once callbacks have returned
        FRESH = 1 << 2,     // made during the running tween update; waits for the next
        STARTED = 1 << 3,   // start value read
        UNSCALED = 1 << 4,  // ignores the time scale
        LOOPING = 1 << 5,   // more than one play
        HAS_UPDATE = 1 << 6,
        HAS_TARGET = 1 << 7,  // `target` is checked at every update
        TARGET_IS_OBJECT = 1 << 8,
        OWN_TARGET = 1 << 9,  // the target is what the tween writes (not a SetTarget link)
        INT_ID = 1 << 10,
        NAME_ID = 1 << 11,
        FADE_OUT = 1 << 12,
        CUSTOM = 1 << 13,  // a getter/setter value tween (Kind::Custom)
    };
    // A value tween under way on scaled time with nothing else to check: the update's inline path.
    static constexpr uint16_t PLAIN_MASK =
        LIVE | KILLED | FRESH | STARTED | UNSCALED | LOOPING | HAS_UPDATE | HAS_TARGET | CUSTOM;
    static constexpr uint16_t PLAIN = LIVE | STARTED | CUSTOM;

    // What the update reads, in the order it reads it. A value tween under way on scaled time with
    // nothing else to check (flags & PLAIN_MASK == PLAIN) moves inline while elapsed + dt < plainEnd;
    // every other tween has plainEnd -inf and takes Step.
    struct TweenRecord {
        double elapsed = 0;  // seconds into the first play; negative while the delay runs
        double plainEnd = -INFINITY;
        float invDuration = 0;  // 1 / duration; 0 for instant tweens
        uint16_t flags = 0;     // written through SetFlags only
        Ease ease = DEFAULT_EASE;
        detail::TweenValueKind valueKind = detail::TweenValueKind::None;
        detail::TweenRange range;    // from and to
        detail::TweenSetter setter;  // value tweens (Kind::Custom)
    };
    static_assert(sizeof(TweenRecord) == 56 + sizeof(detail::TweenSetter), "hot fields and the setter only");

    // What only some kinds, ids, loops, delays and targets need, in a parallel array.
    struct TweenExtra {
        uint32_t generation = 0;
        float duration = 0;  // written through SetDuration only
        Id target;
        Kind kind = Kind::Wait;
        RotateMode rotateMode = RotateMode::Fast;
        LoopType loopType = LoopType::Restart;
        float delay = 0;
        int32_t loops = 1;  // plays in all; -1 endless
        int32_t intId = 0;
        int32_t count = 0;  // jump: hops; shake: swings; property: slot
        float param = 0;    // jump: height; shake: randomness in degrees
        uint32_t seed = 0;  // shake path
        uint64_t nameHash = 0;
        detail::RawFunction rawGet = nullptr;
        detail::RawFunction rawSet = nullptr;
    };

    // Fixed-size chunks: elements keep their address while the array grows.
    template <class T>
    class StableArray {
    public:
        static constexpr uint32_t CHUNK = 1024;
        T& operator[](size_t i) { return _chunks[i / CHUNK][i % CHUNK]; }
        const T& operator[](size_t i) const { return _chunks[i / CHUNK][i % CHUNK]; }
        // First element of the chunk holding `i`; the next CHUNK - i % CHUNK elements follow it.
        T* ChunkAt(size_t i) { return &_chunks[i / CHUNK][0]; }
        void Grow(size_t count) {
            while (_chunks.size() * CHUNK < count) _chunks.push_back(std::make_unique<T[]>(CHUNK));
        }

    private:
        std::vector<std::unique_ptr<T[]>> _chunks;
    };

    struct Progress {
        float p = 0;  // position in the current play, 0..1, already reversed for backward yoyo plays
        bool finished = false;
    };

    static float SafeSeconds(float seconds) { return seconds > 0 ? seconds : 0; }  // negative, NaN: 0
    static uint64_t HashName(std::string_view name);
    static detail::TweenValue PackQuat(Quat q) { return {{q.x, q.y, q.z, q.w}}; }

    TweenHandle Allocate(Kind kind, Id target, bool ownTarget);
    TweenHandle StartTransform(Kind kind, Transform& transform, const detail::TweenValue& to, float duration);
    TweenRecord* Resolve(TweenHandle handle);
    bool Alive(uint32_t slot, uint32_t generation) const;
    // While tweens update or callbacks run no slot is recycled, so a slot that is still live holds
    // the same tween.
    bool Live(uint32_t slot) const { return IsLive(_records[slot]); }
    // Every change of a slot's flags or duration goes through these: they keep plainEnd in step.
    void SetFlags(uint32_t slot, uint16_t flags);
    void AddFlags(uint32_t slot, uint16_t flags) { SetFlags(slot, _records[slot].flags | flags); }
    void ClearFlags(uint32_t slot, uint16_t flags) {
        SetFlags(slot, static_cast<uint16_t>(_records[slot].flags & ~flags));
    }
    void SetDuration(uint32_t slot, float seconds);
    void* ResolveTarget(const TweenRecord& r, const TweenExtra& e) const;
    template <bool TIME_RUNS>
    void Walk(float scaledDelta, float unscaledDelta);
    void Step(uint32_t slot, TweenRecord& r, float dt);
    bool ReadStart(uint32_t slot, TweenRecord& r);  // false when the tween stopped meanwhile
    bool Apply(uint32_t slot, const TweenRecord& r, float u, bool atEnd);
    void Finish(uint32_t slot, float p);
    static Progress LoopProgress(const TweenRecord& r, const TweenExtra& e);
    static float EndProgress(const TweenExtra& e);
    void Release(uint32_t slot);
    void FlushIfIdle();
    template <class Match>
    int KillWhere(Match&& match);
    template <class Match>
    int CompleteWhere(Match&& match);
    bool MatchesObject(uint32_t slot, const GameObject& object) const;
    bool TargetsComponent(uint32_t slot, Id component) const;
    static bool IsLive(const TweenRecord& r);

    Engine& _engine;
    StableArray<TweenRecord> _records;
    std::vector<TweenExtra> _extras;  // one per slot: its size is the slot count
    StableArray<SmallFunction<void()>> _onUpdate;
    StableArray<SmallFunction<void()>> _onComplete;
    StableArray<detail::TweenGetter> _getters;
    StableArray<std::string> _names;
    std::vector<uint32_t> _free;     // slots ready for reuse, most recent last
    std::vector<uint32_t> _pending;  // stopped slots waiting for callbacks to return
    std::vector<uint32_t> _fresh;    // slots made during the running tween update
    int _activeCount = 0;
    int _busy = 0;  // > 0 while user code runs or the pool is walked
    bool _advancing = false;
};

}  // namespace tb
