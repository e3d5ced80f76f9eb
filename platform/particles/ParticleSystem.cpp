/*
 * Emits, moves and ages particles, then rebuilds the world-space list that CollectBillboards hands
 * to the renderer. Play resets the cycle counters and the random stream, and Simulate advances
 * them, creating particles through EmitOne. ParticleWorld steps each enabled system that is
 * playing or still holds particles, once a frame. A system joins that world on its first enable,
 * Play or Emit.
 */
#include "platform/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/particles/ParticleWorld.h"
#include "platform/render/Drawables.h"
#include "platform/scene/EngineApi.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace tb {

namespace {
constexpr float GRAVITY = 9.81f;
constexpr float TWO_PI = 6.28318530718f;
constexpr float DEG = 0.01745329252f;

// Evenly spread keys at t in [0, 1].
float Sample(const std::vector<float>& keys, float t) {
    // Neutral as a factor, so a missing list leaves the size unchanged.
    if (keys.empty()) return 1;
    if (keys.size() == 1) return keys[0];
    const float x = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(keys.size() - 1);
    // Stops at the last pair so that t = 1 doesn't read past the end. With three keys, t = 1 gives
    // x = 2, i = 1 and f = 1, which is exactly the last key.
    const auto i = std::min(static_cast<size_t>(x), keys.size() - 2);
    const float f = x - static_cast<float>(i);
    return keys[i] + (keys[i + 1] - keys[i]) * f;
}
Color Sample(const std::vector<Color>& keys, float t) {
    if (keys.empty()) return {};
    if (keys.size() == 1) return keys[0];
    const float x = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(keys.size() - 1);
    const auto i = std::min(static_cast<size_t>(x), keys.size() - 2);
    const float f = x - static_cast<float>(i);
    const Color& a = keys[i];
    const Color& b = keys[i + 1];
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
}
}  // namespace

// A PCG generator: the state takes a linear congruential step, and the result is mixed from the
// old state, whose top five bits choose a rotation.
uint32_t ParticleSystem::Pcg::Next() {
    const uint64_t old = state;
    state = old * 6364136223846793005ULL + 1442695040888963407ULL;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<uint32_t>(old >> 59u);
    // The mask matters when rot is 0: a shift by 32 would be undefined, while 32 & 31 gives 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

void ParticleSystem::Register() {
    // The flag stays set through disabling, so enabling again doesn't add a second entry, which
    // would step the system twice a frame.
    if (_registered) return;
    _registered = true;
    GetGameObject().GetEngine().Service<ParticleWorld>().Add(*this);
}

// Only ever grows the buffers, and treats a negative maxParticles as 0.
void ParticleSystem::Reserve() {
    const auto cap = static_cast<size_t>(std::max(0, maxParticles));
    if (_particles.capacity() < cap) _particles.reserve(cap);
    if (_vertices.capacity() < cap) _vertices.reserve(cap);
}

void ParticleSystem::OnEnable() {
    Drawables::Join(*this, DrawableKind::Quads);
    Register();
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    Drawables::Leave(*this);
    Stop(true);
}

void ParticleSystem::Play() {
    Register();
    Reserve();
    _particles.clear();
    _vertices.clear();
    const uint64_t seed = GetGameObject().GetEngine().Service<ParticleWorld>().NextSeed();
    // The multiplication spreads consecutive seeds over all 64 bits, and the discarded Next stirs
    // the state before the first value is used.
    _rng.state = 0x853c49e6748fea9bULL ^ (seed * 0x9E3779B97F4A7C15ULL);
    _rng.Next();
    _time = 0;
    _rateCarry = 0;
    _nextBurst = 0;
    _playing = true;
    ++_plays;
}

// Without clear, the remaining particles still move and die, since IsAlive stays true while there
// are some.
void ParticleSystem::Stop(bool clear) {
    _playing = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() {
    _particles.clear();
    _vertices.clear();
}

// Leaves the cycle alone. The new particles enter the draw data at the next Simulate, and a count
// of 0 or less emits nothing.
void ParticleSystem::Emit(int count) {
    Register();
    Reserve();
    const Transform& t = GetTransform();
    const Mat4 toWorld = t.LocalToWorldMatrix();
    const Quat rotation = t.Rotation();
    for (int i = 0; i < count; ++i) EmitOne(toWorld, rotation);
}

void ParticleSystem::EmitOne(const Mat4& toWorld, const Quat& worldRotation) {
    // A particle over the limit is dropped, not postponed, and uses no random numbers.
    if (static_cast<int>(_particles.size()) >= maxParticles) return;
    Particle p;
    // A point in the sphere and a heading in the cone around +Z, in the emitter's frame.
    Vec3 offset{0, 0, 0};
    if (shapeRadius > 0) {
        const float z = 2 * _rng.Value() - 1;
        const float phi = TWO_PI * _rng.Value();
        const float r = std::sqrt(std::max(0.0f, 1 - z * z));
        // The cube root fills the volume evenly: half the radius encloses an eighth of the sphere,
        // so a draw of 0.125 lands at 0.5 of the radius.
        offset = Vec3{r * std::cos(phi), z, r * std::sin(phi)} * (shapeRadius * std::cbrt(_rng.Value()));
    }
    const float cosMax = std::cos(std::clamp(coneAngle, 0.0f, 180.0f) * DEG);
    // Drawing the cosine evenly, not the angle, spreads headings evenly over the cone. At 0
    // degrees cosMax is 1 and everything goes straight ahead; at 180 it is -1 and covers the full
    // sphere.
    const float cosTheta = 1 - (1 - cosMax) * _rng.Value();
    const float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
    const float phi = TWO_PI * _rng.Value();
    const Vec3 direction{sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
    const float speed = _rng.Range(startSpeed);
    // The floor keeps invLifetime finite when the range allows 0.
    p.lifetime = std::max(1e-3f, _rng.Range(startLifetime));
    p.invLifetime = 1 / p.lifetime;
    p.size = _rng.Range(startSize);
    // World particles take the emitter's pose once, at birth. The velocity is only rotated, so the
    // matrix can't alter the start speed.
    if (simulationSpace == ParticleSpace::World) {
        p.position = Vec3(toWorld * Vec4(offset, 1));
        p.velocity = worldRotation * direction * speed;
    } else {
        p.position = offset;
        p.velocity = direction * speed;
    }
    _particles.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    // Written this way round to catch NaN as well as negative steps. A step of 0 still refreshes
    // the draw data.
    if (!(dt >= 0)) dt = 0;
    const Transform& t = GetTransform();
    const Mat4 toWorld = t.LocalToWorldMatrix();
    const Quat rotation = t.Rotation();

    // Emission over (time, time + dt] of the cycle.
    if (_playing) {
        const float before = _time - startDelay;
        _time += dt;
        const float now = _time - startDelay;
        if (now >= 0) {
            const float cycle = std::max(duration, 1e-3f);
            // Cuts off the part of the step inside the start delay. With a delay of 0.5, a time of
            // 0.4 and a step of 0.2, before is -0.1 and now 0.1, so 0.1 s is emitted.
            float from = std::max(before, 0.0f);
            float to = now;
            // One pass per cycle crossed in this step (normally at most one).
            while (_playing) {
                // With a looping cycle of 1 s and a step from 0.75 to 1.25, the first pass emits
                // 0.25 s up to 1, and the second starts the bursts over and emits the other 0.25
                // s.
                const float cycleStart = std::floor(from / cycle) * cycle;
                const float end = std::min(to, cycleStart + cycle);
                const float local = end - cycleStart;
                // The index only moves forward, so bursts must be sorted by time. One timed beyond
                // the cycle's length never fires.
                while (_nextBurst < bursts.size() && bursts[_nextBurst].time <= local) {
                    for (int i = 0; i < bursts[_nextBurst].count; ++i) EmitOne(toWorld, rotation);
                    ++_nextBurst;
                }
                _rateCarry += rateOverTime * (end - from);
                const int n = static_cast<int>(_rateCarry);
                // Keeps the fraction for later steps, so low rates still emit: 25 a second over
                // 0.05 s is 1.25, which gives one particle now and carries 0.25.
                _rateCarry -= static_cast<float>(n);
                for (int i = 0; i < n; ++i) EmitOne(toWorld, rotation);
                // A step landing exactly on the cycle's end goes on, so that the cycle is closed
                // now: it either stops or rewinds its bursts.
                if (to < cycleStart + cycle) break;
                if (!looping) {
                    _playing = false;
                    break;
                }
                _nextBurst = 0;
                from = cycleStart + cycle;
                if (from >= to) break;
            }
        }
    }

    // Motion and ageing; the dead leave by swapping with the last.
    Vec3 gravity{0, -GRAVITY * gravityModifier * dt, 0};
    // Local velocities are turned by the emitter when drawn, so gravity is turned back first to
    // keep pulling down in the world.
    if (simulationSpace == ParticleSpace::Local) gravity = glm::inverse(rotation) * gravity;
    for (size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The index stays put, because the particle moved into this slot has not been stepped
            // yet. Removal is cheap but doesn't keep the order.
            p = _particles.back();
            _particles.pop_back();
            continue;
        }
        p.velocity += gravity;
        p.position += p.velocity * dt;
        ++i;
    }

    // Draw data in world space.
    _vertices.resize(_particles.size());
    const bool local = simulationSpace == ParticleSpace::Local;
    const bool colorKeys = !colorOverLifetime.empty();
    const bool sizeKeys = !sizeOverLifetime.empty();
    for (size_t i = 0; i < _particles.size(); ++i) {
        const Particle& p = _particles[i];
        ParticleVertex& v = _vertices[i];
        const float life = p.age * p.invLifetime;
        // Local particles go through the current pose every step, which is what makes them follow
        // the emitter.
        v.position = local ? Vec3(toWorld * Vec4(p.position, 1)) : p.position;
        v.size = sizeKeys ? p.size * Sample(sizeOverLifetime, life) : p.size;
        if (colorKeys) {
            const Color k = Sample(colorOverLifetime, life);
            v.color = {startColor.r * k.r, startColor.g * k.g, startColor.b * k.b, startColor.a * k.a};
        } else {
            v.color = startColor;
        }
    }
}

// Appends without clearing, so several sources can fill one list.
void ParticleSystem::CollectBillboards(std::vector<BillboardQuad>& out) const {
    const bool additive = blend == ParticleBlend::Additive;
    for (const ParticleVertex& v : _vertices) {
        BillboardQuad& q = out.emplace_back();
        q.center = v.position;
        q.size = {v.size, v.size};
        q.color = v.color;
        q.sprite = texture;
        q.additive = additive;
    }
}

// Doesn't look for duplicates; Register's flag is what keeps entries unique.
void ParticleWorld::Add(ParticleSystem& system) {
    _systems.emplace_back(&system);
}

int ParticleWorld::ParticleCount() const {
    int n = 0;
    for (const auto& ref : _systems)
        if (const ParticleSystem* s = ref.Get()) n += s->ParticleCount();
    return n;
}

void ParticleWorld::OnFramePhase(FramePhase phase) {
    if (phase != FramePhase::LateUpdate) return;
    const float dt = _engine.GetTime().deltaTime;
    bool gone = false;
    for (auto& ref : _systems) {
        ParticleSystem* s = ref.Get();
        if (!s) {
            gone = true;
            continue;
        }
        // Simulate must not register systems, since Add could reallocate the list under this loop.
        // Missing entries are erased after it for the same reason.
        if (s->IsActiveAndEnabled() && s->IsAlive()) s->Simulate(dt);
    }
    if (gone) std::erase_if(_systems, [](const Ref<ParticleSystem>& r) { return r.IsMissing(); });
}

}  // namespace tb
