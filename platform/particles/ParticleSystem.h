#pragma once
// Particle systems: an engine component that emits, moves and fades small camera-facing quads.
//   - Emission: `bursts` (a count at a time into the cycle) and `rateOverTime` (particles a
//     second), over a cycle of `duration` seconds that repeats when `looping`.
//   - Each particle starts with a lifetime, speed and size drawn from [min, max] ranges and
//     `startColor`, at a point inside a sphere of `shapeRadius`, heading inside a cone of
//     `coneAngle` degrees around the emitter's forward (+Z) axis (180: every direction).
//   - While it lives: gravity (`gravityModifier` x 9.81 down), and colour and size over its life
//     (`colorOverLifetime`, `sizeOverLifetime`: keys spread evenly from birth to death, multiplied
//     into the start values; empty lists change nothing).
//   - `simulationSpace`: Local particles move with the emitter; World particles stay where they
//     were emitted.
// Simulation runs in the frame loop on scaled time (ParticleWorld, FramePhase::LateUpdate), headless
// too, and is deterministic: each Play draws its random numbers from its own stream, seeded from a
// per-engine play counter, never from the game's tb::Random. Memory for maxParticles is taken when
// the system first plays; steady play allocates nothing.
// The renderer draws Particles() (a flat array of world position, size and colour) as camera-facing
// quads, through CollectBillboards, with `blend`.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Billboard.h"
#include "platform/scene/Component.h"

namespace tb {

enum class ParticleSpace { Local, World };
enum class ParticleBlend { Alpha, Additive };

struct ParticleBurst {
    float time = 0;  // seconds into the cycle
    int count = 10;
};

// What the renderer draws for one particle (world space).
struct ParticleVertex {
    Vec3 position;
    float size = 1;
    Color color;
};

class ParticleSystem : public Component, public IBillboardSource {
public:
    // Cycle and emission
    float duration = 1;
    bool looping = false;
    bool playOnAwake = true;  // plays whenever it becomes enabled
    float startDelay = 0;
    int maxParticles = 1000;
    float rateOverTime = 0;
    std::vector<ParticleBurst> bursts;
    // Start values ([min, max])
    Vec2 startLifetime{1, 1};
    Vec2 startSpeed{5, 5};
    Vec2 startSize{1, 1};
    Color startColor;
    // Shape
    float shapeRadius = 0;
    float coneAngle = 25;
    // Over life
    float gravityModifier = 0;
    std::vector<Color> colorOverLifetime;
    std::vector<float> sizeOverLifetime;
    ParticleSpace simulationSpace = ParticleSpace::Local;
    // Drawing
    ParticleBlend blend = ParticleBlend::Alpha;
    std::string texture;  // the renderer's default soft disc when empty

    // Restarts the cycle (clears live particles).
    void Play();
    // Ends emission; with `clear` the live particles vanish too.
    void Stop(bool clear = false);
    void Clear();
    // Emits `count` particles at once (as a burst would), playing or not.
    void Emit(int count);
    bool IsPlaying() const { return _playing; }
    // Playing or still holding particles.
    bool IsAlive() const { return _playing || !_particles.empty(); }
    int ParticleCount() const { return static_cast<int>(_particles.size()); }
    // Total of Play calls (the counter burst is checked by it).
    int PlayCount() const { return _plays; }
    // Advances by dt seconds: emission, motion, ageing; then the draw data. Run by ParticleWorld.
    void Simulate(float dt);
    // World-space draw data as of the last Simulate.
    const std::vector<ParticleVertex>& Particles() const { return _vertices; }
    // The particles as camera-facing quads for the renderer (blend and texture of the system).
    void CollectBillboards(std::vector<BillboardQuad>& out) const override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Particle {
        Vec3 position;  // in the simulation space
        Vec3 velocity;
        float age = 0;
        float lifetime = 1;
        float invLifetime = 1;  // 1 / lifetime
        float size = 1;
    };
    struct Pcg {
        uint64_t state = 0x853c49e6748fea9bULL;
        uint32_t Next();
        float Value() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
        float Range(Vec2 r) { return r.x + (r.y - r.x) * Value(); }
    };

    void Reserve();
    void EmitOne(const Mat4& toWorld, const Quat& worldRotation);
    void Register();

    std::vector<Particle> _particles;
    std::vector<ParticleVertex> _vertices;
    Pcg _rng;
    float _time = 0;  // seconds since Play (startDelay included)
    float _rateCarry = 0;
    size_t _nextBurst = 0;
    int _plays = 0;
    bool _playing = false;
    bool _registered = false;
};

}  // namespace tb
