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
// Storage, one slot per tween: TweenRecord, a plain 64-byte record in one vector holding all that an
// update of a moving tween reads; TweenExtra, a parallel vector of what only ids, loops, delays and
// some kinds need; callbacks and getter/setter closures in parallel chunked arrays whose elements
// never move, so a closure keeps running safely while it starts tweens that grow the pool. A slot
// stopped while tweens update or callbacks run is recycled only once they have returned, so within
// that time a live slot always holds the same tween. Handles match the slot's generation.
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
    size_t Capacity() const { return _records.size(); }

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

    // What every update reads: one cache line.
    struct alignas(64) TweenRecord {
        double elapsed = 0;  // seconds into the first play; negative while the delay runs
        float duration = 0;
        float invDuration = 0;  // 1 / duration; 0 for instant tweens
        Id target;
        detail::TweenValue from{};  // rotations keep quaternions as x, y, z, w
        detail::TweenValue to{};
        uint16_t flags = 0;
        Kind kind = Kind::Wait;
        detail::TweenValueKind valueKind = detail::TweenValueKind::None;
        Ease ease = DEFAULT_EASE;
        RotateMode rotateMode = RotateMode::Fast;
        LoopType loopType = LoopType::Restart;
    };
    static_assert(sizeof(TweenRecord) == 64);

    // What only some kinds, ids, loops and delays need, in a parallel array.
    struct TweenExtra {
        uint32_t generation = 0;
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
        static constexpr size_t CHUNK = 1024;
        T& operator[](size_t i) { return _chunks[i / CHUNK][i % CHUNK]; }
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
    static void SetDuration(TweenRecord& r, float seconds) {
        r.duration = SafeSeconds(seconds);
        r.invDuration = r.duration > 0 ? 1 / r.duration : 0;
    }
    void* ResolveTarget(const TweenRecord& r) const;
    template <bool TIME_RUNS>
    void Walk(float scaledDelta, float unscaledDelta);
    void Step(uint32_t slot, float dt);
    bool ReadStart(uint32_t slot);  // false when the tween stopped meanwhile
    bool Apply(uint32_t slot, float u, bool atEnd);
    void Finish(uint32_t slot, float p);
    static Progress LoopProgress(const TweenRecord& r, const TweenExtra& e);
    static float EndProgress(const TweenRecord& r, const TweenExtra& e);
    void Release(uint32_t slot);
    void FlushIfIdle();
    template <class Match>
    int KillWhere(Match&& match);
    template <class Match>
    int CompleteWhere(Match&& match);
    bool MatchesObject(const TweenRecord& r, const GameObject& object) const;
    static bool TargetsComponent(const TweenRecord& r, Id component);
    static bool IsLive(const TweenRecord& r);

    Engine& _engine;
    std::vector<TweenRecord> _records;
    std::vector<TweenExtra> _extras;
    StableArray<SmallFunction<void()>> _onUpdate;
    StableArray<SmallFunction<void()>> _onComplete;
    StableArray<detail::TweenGetter> _getters;
    StableArray<detail::TweenSetter> _setters;
    StableArray<std::string> _names;
    std::vector<uint32_t> _free;     // slots ready for reuse, most recent last
    std::vector<uint32_t> _pending;  // stopped slots waiting for callbacks to return
    std::vector<uint32_t> _fresh;    // slots made during the running tween update
    int _activeCount = 0;
    int _busy = 0;  // > 0 while user code runs or the pool is walked
    bool _advancing = false;
};

}  // namespace tb
