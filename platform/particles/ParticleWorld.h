#pragma once
// ParticleWorld: the engine service that steps every particle system once a frame.
// Frame order: FramePhase::LateUpdate, after the LateUpdate components, so each emitter has its
// final pose of the frame (effects placed by this frame's callbacks and tweens emit where they were
// put) and the renderer, which draws after the frame, sees this frame's particles. Scaled time: a
// time scale of 0 holds every effect.
#include <cstdint>
#include <vector>

#include "platform/scene/EngineService.h"
#include "platform/scene/Ref.h"

namespace tb {

class Engine;

class ParticleSystem;

class ParticleWorld final : public IEngineService {
public:
    explicit ParticleWorld(Engine& engine) : _engine(engine) {}
    void OnFramePhase(FramePhase phase) override;

    void Add(ParticleSystem& system);
    // The next seed of a Play (a counter, so runs repeat).
    uint64_t NextSeed() { return ++_plays; }
    // Systems alive in the scenes (for the renderer); stale entries are dropped each frame.
    const std::vector<Ref<ParticleSystem>>& Systems() const { return _systems; }
    // Live particles of every system.
    int ParticleCount() const;

private:
    Engine& _engine;
    std::vector<Ref<ParticleSystem>> _systems;
    uint64_t _plays = 0;
};

}  // namespace tb
