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
// Storage: TweenRecord, a plain record per slot in one vector, updated in place. Callbacks and
// getter/setter closures live in parallel chunked arrays whose elements never move, so a callback
// keeps running safely while it starts tweens that grow the pool. A slot stopped while callbacks run
// is recycled only once they have returned.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/tween/Tween.h"

namespace tb {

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
    static TweenManager& Of(Engine& engine) { return engine.Service<TweenManager>(); }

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
        STARTED = 1 << 2,   // start value read
        UNSCALED = 1 << 3,  // ignores the time scale
        HAS_UPDATE = 1 << 4,
        HAS_COMPLETE = 1 << 5,
        HAS_TARGET = 1 << 6,  // `target` is checked at every update
        TARGET_IS_OBJECT = 1 << 7,
        OWN_TARGET = 1 << 8,  // the target is what the tween writes (not a SetTarget link)
        INT_ID = 1 << 9,
        NAME_ID = 1 << 10,
        FADE_OUT = 1 << 11,
    };

    struct TweenRecord {
        double elapsed = 0;  // seconds advanced, delay included
        float duration = 0;
        float delay = 0;
        Id target;
        uint32_t generation = 0;
        uint32_t bornPass = 0;  // tween update during which it was made (0: outside one)
        int32_t loops = 1;      // plays in all; -1 endless
        int32_t intId = 0;
        uint64_t nameHash = 0;
        uint16_t flags = 0;
        Kind kind = Kind::Wait;
        detail::TweenValueKind valueKind = detail::TweenValueKind::None;
        Ease ease = DEFAULT_EASE;
        RotateMode rotateMode = RotateMode::Fast;
        LoopType loopType = LoopType::Restart;
        int32_t count = 0;  // jump: hops; shake: swings; property: slot
        float param = 0;    // jump: height; shake: randomness in degrees
        uint32_t seed = 0;  // shake path
        detail::RawFunction rawGet = nullptr;
        detail::RawFunction rawSet = nullptr;
        detail::TweenValue from;  // rotations keep quaternions as x, y, z, w
        detail::TweenValue to;
    };

    // Fixed-size chunks: elements keep their address while the array grows.
    template <class T>
    class StableArray {
    public:
        static constexpr size_t CHUNK = 1024;
        T& operator[](size_t i) { return _chunks[i / CHUNK][i % CHUNK]; }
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

    TweenHandle Allocate(Kind kind, Id target, bool ownTarget);
    TweenHandle StartTransform(Kind kind, Transform& transform, const detail::TweenValue& to, float duration);
    TweenRecord* Resolve(TweenHandle handle);
    bool Alive(uint32_t slot, uint32_t generation) const;
    void* ResolveTarget(const TweenRecord& r) const;
    void Step(uint32_t slot, float dt);
    bool ReadStart(uint32_t slot);  // false when the tween stopped meanwhile
    bool Apply(uint32_t slot, float u, bool atEnd);
    void Finish(uint32_t slot, float p);
    static Progress ComputeProgress(const TweenRecord& r);
    static float EndProgress(const TweenRecord& r);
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
    StableArray<SmallFunction<void()>> _onUpdate;
    StableArray<SmallFunction<void()>> _onComplete;
    StableArray<detail::TweenGetter> _getters;
    StableArray<detail::TweenSetter> _setters;
    StableArray<std::string> _names;
    std::vector<uint32_t> _free;     // slots ready for reuse, most recent last
    std::vector<uint32_t> _pending;  // stopped slots waiting for callbacks to return
    int _activeCount = 0;
    int _busy = 0;       // > 0 while user code runs or the pool is walked
    uint32_t _pass = 0;  // serial of the current or last tween update
    bool _advancing = false;
};

}  // namespace tb
