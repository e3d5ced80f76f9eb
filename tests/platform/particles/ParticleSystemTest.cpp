/*
 * Steps a real Engine in fixed frames of 1/60 s and checks what a ParticleSystem reports
 * afterwards: counts, playing state, and the position, size and colour of its particles. A test
 * sets up an inactive object first and then activates it, because activation starts playback and
 * the settings have to be in place by then. Expected counts follow from frame number times DT, so
 * changing DT or a frame count shifts which bursts and deaths have already happened.
 */
#include <gtest/gtest.h>

#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleWorld.h"
#include "platform/scene/EngineApi.h"

namespace tb {
namespace {

constexpr float DT = 1.0f / 60;

// Gives every test a fresh engine. Make() sets both ends of the speed and lifetime ranges to the
// same value, so particles move at 2 u/s and live 0.5 s unless a test overrides it. Pass false to
// keep the object inactive while more settings are changed.
struct ParticleTest : testing::Test {
    Engine engine;
    ParticleSystem* Make(bool active = true) {
        GameObject* o = engine.CreateObject("Effect", nullptr, false);
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->startSpeed = {2, 2};
        ps->startLifetime = {0.5f, 0.5f};
        if (active) o->SetActive(true);
        return ps;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(DT);
    }
};

// The ten particles from time 0 die near 0.5 s and the five from 0.2 s near 0.7 s. At 31 frames
// only the second group is left, and playback has ended although particles remain; IsAlive() turns
// false only after they are gone too.
TEST_F(ParticleTest, BurstsEmitOncePerCycleAndParticlesDieAtTheirLifetime) {
    ParticleSystem* ps = Make(false);
    ps->bursts = {{0, 10}, {0.2f, 5}};
    ps->duration = 0.5f;
    ps->GetGameObject().SetActive(true);  // plays on enable
    Frames(1);
    EXPECT_EQ(ps->ParticleCount(), 10);
    EXPECT_EQ(ps->Particles().size(), size_t{10});
    Frames(12);  // 0.217 s
    EXPECT_EQ(ps->ParticleCount(), 15);
    Frames(18);  // 0.517 s: the first ten are gone, the cycle is over
    EXPECT_EQ(ps->ParticleCount(), 5);
    EXPECT_FALSE(ps->IsPlaying());
    Frames(30);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
}

// Sixty particles per second for 60 frames gives about 60, with one of slack for rounding at frame
// edges. That spans four cycles of 0.25 s, so without looping emission would stop near 15. The 10
// s lifetime keeps deaths out of the count.
TEST_F(ParticleTest, RateEmissionLoopsAndRespectsTheCap) {
    ParticleSystem* ps = Make(false);
    ps->rateOverTime = 60;
    ps->looping = true;
    ps->duration = 0.25f;
    ps->startLifetime = {10, 10};
    ps->GetGameObject().SetActive(true);
    Frames(60);
    EXPECT_NEAR(ps->ParticleCount(), 60, 1);
    EXPECT_TRUE(ps->IsPlaying());
    // Lowering the cap while the system runs must take effect: another second would otherwise
    // bring the count to about 120.
    ps->maxParticles = 70;
    Frames(60);
    EXPECT_EQ(ps->ParticleCount(), 70);
}

TEST_F(ParticleTest, WorldParticlesStayBehindLocalOnesFollowTheEmitter) {
    ParticleSystem* world = Make(false);
    ParticleSystem* local = Make(false);
    for (ParticleSystem* ps : {world, local}) {
        ps->bursts = {{0, 1}};
        ps->startSpeed = {0, 0};
        ps->startLifetime = {5, 5};
    }
    world->simulationSpace = ParticleSpace::World;
    local->simulationSpace = ParticleSpace::Local;
    for (ParticleSystem* ps : {world, local}) ps->GetGameObject().SetActive(true);
    Frames(1);
    // The emitters move only after the particles exist. With zero speed, any change in x comes
    // from the emitter, and Particles() is expected to give the local particle's position with
    // that move included.
    for (ParticleSystem* ps : {world, local}) ps->GetTransform().SetPosition({3, 0, 0});
    Frames(1);
    EXPECT_NEAR(world->Particles()[0].position.x, 0, 1e-5);
    EXPECT_NEAR(local->Particles()[0].position.x, 3, 1e-5);
}

// Halfway through a 1 s life each curve is at its midpoint and multiplies the start value: size 2
// * 0.5 = 1, red 1 * 0.5 = 0.5. Green stays at 0.5 because its curve is constant at 1.
TEST_F(ParticleTest, GravityConeColourAndSizeOverLife) {
    ParticleSystem* ps = Make(false);
    ps->bursts = {{0, 20}};
    ps->coneAngle = 0;  // straight along the emitter's forward
    ps->startLifetime = {1, 1};
    ps->startSize = {2, 2};
    ps->gravityModifier = 1;
    ps->startColor = {1, 0.5f, 1, 1};
    ps->colorOverLifetime = {{1, 1, 1, 1}, {0, 1, 1, 0}};
    ps->sizeOverLifetime = {1, 0};
    ps->simulationSpace = ParticleSpace::World;
    ps->GetTransform().SetEulerAngles({-90, 0, 0});  // forward turned up
    ps->GetGameObject().SetActive(true);
    Frames(30);  // 0.5 s of 1 s lives
    ASSERT_EQ(ps->ParticleCount(), 20);
    const ParticleVertex& v = ps->Particles()[0];
    // Up at 2 u/s against gravity: y = 2t - g t^2 / 2 (stepped), x and z stay 0.
    EXPECT_NEAR(v.position.x, 0, 1e-4);
    EXPECT_NEAR(v.position.z, 0, 1e-4);
    // The formula gives 1 - 1.226 = -0.226, so the particle has already fallen below its start.
    // The wide tolerance covers the difference between stepped and exact integration.
    EXPECT_NEAR(v.position.y, 2 * 0.5 - 9.81 * 0.25 / 2, 0.1);
    EXPECT_NEAR(v.size, 1, 0.05);
    EXPECT_NEAR(v.color.r, 0.5, 0.02);
    EXPECT_NEAR(v.color.g, 0.5, 1e-5);
    EXPECT_NEAR(v.color.a, 0.5, 0.02);
}

// Each run has its own engine, and the speed and lifetime ranges are wide, so differing random
// draws would show up as differing positions. The shortest life, 1 s, outlasts the longest run of
// 20 frames, so all 30 particles survive to be compared.
TEST_F(ParticleTest, RunsRepeatAndTimeScaleZeroHolds) {
    // 10 frames at time scale 1, then `more` frames at `scaleAfter`.
    auto run = [](int more, float scaleAfter) {
        Engine engine;
        GameObject* o = engine.CreateObject("Effect", nullptr, false);
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->bursts = {{0, 30}};
        ps->coneAngle = 180;
        ps->shapeRadius = 0.5f;
        ps->startSpeed = {1, 4};
        ps->startLifetime = {1, 2};
        o->SetActive(true);
        for (int i = 0; i < 10; ++i) engine.Step(DT);
        engine.SetTimeScale(scaleAfter);
        for (int i = 0; i < more; ++i) engine.Step(DT);
        return ps->Particles();
    };
    const auto a = run(10, 1), b = run(10, 1), held = run(10, 0), at10 = run(0, 1);
    ASSERT_EQ(a.size(), size_t{30});
    ASSERT_EQ(b.size(), a.size());
    ASSERT_EQ(held.size(), a.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].size, b[i].size);
        EXPECT_EQ(held[i].position, at10[i].position);
    }
    // Guards the held comparison above: it would also pass if particles never moved at all.
    EXPECT_NE(a[0].position, at10[0].position);
}

TEST_F(ParticleTest, DisablingClearsAndEnablingPlaysAgain) {
    ParticleSystem* ps = Make(false);
    ps->bursts = {{0, 8}};
    ps->GetGameObject().SetActive(true);
    Frames(1);
    EXPECT_EQ(ps->ParticleCount(), 8);
    ps->GetGameObject().SetActive(false);
    EXPECT_EQ(ps->ParticleCount(), 0);
    Frames(5);
    ps->GetGameObject().SetActive(true);
    Frames(1);
    EXPECT_EQ(ps->ParticleCount(), 8);
    // One play for each activation. The world total below must be 8, not 16, so the cleared
    // particles may not linger in the shared service.
    EXPECT_EQ(ps->PlayCount(), 2);
    EXPECT_EQ(engine.Service<ParticleWorld>().ParticleCount(), 8);
}

}  // namespace
}  // namespace tb
