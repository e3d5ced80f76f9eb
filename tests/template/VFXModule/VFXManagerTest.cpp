/*
 * Tests how VFXManager turns an effect type into a placed object: it finds the data entry for the
 * type, takes an instance from that entry's pool and returns it once the stay is over. The fixture
 * wires this chain by hand from a prefab loaded from the content folder. A separate test covers
 * SmoothColorChanger, which fades chosen material slots between two colours over several frames.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/registry/PlatformTypes.h"
#include "platform/render/Render.h"
#include "platform/scene/EngineApi.h"
#include "template/ColorModule/SmoothColorChanger.h"
#include "template/Pool/PoolingPattern.h"
#include "template/Registration/TemplateTypes.h"
#include "template/VFXModule/VFXManager.h"

namespace Template {
namespace {

constexpr float DT = 1.0f / 60;

struct VFXManagerTest : testing::Test {
    tb::Engine engine;
    PoolObject pool;
    VFXDataSo data;
    VFXManager* manager = nullptr;

    void SetUp() override {
        // Types are registered before the prefab is loaded, so that its components can be resolved
        // by then.
        tb::RegisterPlatformTypes(tb::TypeRegistry::Instance());
        RegisterTemplateTypes(tb::TypeRegistry::Instance());
        tb::Resources::SetRoot(TOYBELT_CONTENT_DIR);
        // The resource cache outlives a test, so it is emptied here and again in TearDown to keep
        // loaded assets from leaking between tests.
        tb::Resources::ClearCache();
        pool.obj = tb::Resources::Load<tb::Prefab>("Templates/Effects/PartConnected");
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a missing
        // prefab.
        ASSERT_NE(pool.obj, nullptr);
        pool.poolingPattern = std::make_shared<PoolingPattern>(pool.obj);
        pool.poolingPattern->FillPool(2);
        data.vfxType = VFXType::PartConnected;
        // The entry refers to the fixture's own pool object, so tests can change or clear the pool
        // and the manager sees it on its next Spawn.
        data.poolObject = &pool;
        data.stayDuration = 1;
        manager = engine.CreateObject("VFX")->AddComponent<VFXManager>();
        manager->allVFX = {&data};
    }
    void TearDown() override { tb::Resources::ClearCache(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(DT);
    }
};

TEST_F(VFXManagerTest, SpawnPlacesAPooledEffectUntilItsStayIsOver) {
    tb::GameObject* fx = manager->Spawn(VFXType::PartConnected, {1, 2, 3}, {0, 90, 0});
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(fx->ActiveSelf());
    // One of the two instances made by FillPool is out.
    EXPECT_EQ(pool.poolingPattern->ObjPool().size(), size_t{1});
    EXPECT_NEAR(glm::distance(fx->GetTransform().Position(), tb::Vec3(1, 2, 3)), 0, 1e-5);
    // A turn of 90 degrees about Y points the effect's forward axis from +Z to +X.
    EXPECT_NEAR(glm::distance(fx->GetTransform().Forward(), tb::Vec3(1, 0, 0)), 0, 1e-5);
    Frames(1);
    // Its burst starts where it was placed.
    auto* particles = fx->GetComponent<tb::ParticleSystem>();
    ASSERT_NE(particles, nullptr);
    // Asserted, not just expected, because the next check reads the first particle.
    ASSERT_GT(particles->ParticleCount(), 0);
    EXPECT_LT(glm::distance(particles->Particles()[0].position, tb::Vec3(1, 2, 3)), 0.2f);

    Frames(58);  // 0.98 s
    EXPECT_TRUE(fx->ActiveSelf());
    Frames(2);  // past 1 s: back in its pool
    EXPECT_FALSE(fx->ActiveSelf());
    EXPECT_EQ(pool.poolingPattern->ObjPool().size(), size_t{2});
    // The effect that has just come back is handed out again, although the other one has waited in
    // the pool all along.
    EXPECT_EQ(manager->Spawn(VFXType::PartConnected, {0, 0, 0}, {0, 0, 0}), fx);
}

TEST_F(VFXManagerTest, NoDataOrNoPoolWarnsAndSpawnsNothing) {
    tb::LogCapture log;
    EXPECT_EQ(manager->GetVFX(VFXType::PackageDone), nullptr);
    EXPECT_EQ(manager->Spawn(VFXType::PackageDone, {0, 0, 0}, {0, 0, 0}), nullptr);
    EXPECT_TRUE(log.Contains(tb::LogLevel::Warning, "no effect data for type PackageDone"));
    // Each step breaks the chain one link earlier, first the built pool, then the reference to the
    // pool object, and each has its own warning.
    pool.poolingPattern.reset();
    EXPECT_EQ(manager->Spawn(VFXType::PartConnected, {0, 0, 0}, {0, 0, 0}), nullptr);
    EXPECT_TRUE(log.Contains(tb::LogLevel::Warning, "is not built"));
    data.poolObject = nullptr;
    EXPECT_EQ(manager->Spawn(VFXType::PartConnected, {0, 0, 0}, {0, 0, 0}), nullptr);
    EXPECT_TRUE(log.Contains(tb::LogLevel::Warning, "field 'poolObject' is not set"));
    // The first entry of a type wins.
    VFXDataSo second;
    // The lookup has to step over the null entry to reach data.
    manager->allVFX = {nullptr, &data, &second};
    EXPECT_EQ(manager->GetVFX(VFXType::PartConnected), &data);
}

TEST(SmoothColorChangerTest, FadesTheChosenSlotsOnlyAndStartsFadedWhenAsked) {
    tb::Engine engine;
    // Created inactive so that the renderer, colours and slots are all set before the component
    // starts; fadeOnStart would otherwise act on unset fields.
    tb::GameObject* o = engine.CreateObject("Lamp", nullptr, false);
    auto* renderer = o->AddComponent<tb::MeshRenderer>();
    renderer->materials = {{"a", {1, 1, 1, 1}}, {"b", {1, 1, 1, 1}}, {"c", {1, 1, 1, 1}}};
    auto* changer = o->AddComponent<SmoothColorChanger>();
    changer->meshRenderer = renderer;
    changer->fadedColorMaterial.color = {0.2f, 0.2f, 0.2f, 1};
    changer->vibrantColorMaterial.color = {1, 0, 0, 1};
    changer->materialIndexes = {0, 2};
    changer->fadeOnStart = true;
    o->SetActive(true);
    engine.Step(DT);
    // After a single frame the colour is already the faded one, so the start does not fade in
    // gradually.
    EXPECT_EQ(renderer->materials[0].color, changer->fadedColorMaterial.color);
    EXPECT_EQ(renderer->materials[1].color, (tb::Color{1, 1, 1, 1}));
    EXPECT_EQ(renderer->materials[2].color, changer->fadedColorMaterial.color);

    changer->SetVibrant();
    // 15 frames, 0.25 s, fall inside the fade, so red lies between 0.2 and 1. After 31 frames,
    // about 0.52 s, it must equal the target exactly.
    for (int i = 0; i < 15; ++i) engine.Step(DT);
    EXPECT_GT(renderer->materials[0].color.r, 0.2f);
    EXPECT_LT(renderer->materials[0].color.r, 1.0f);
    for (int i = 0; i < 16; ++i) engine.Step(DT);
    EXPECT_EQ(renderer->materials[0].color, changer->vibrantColorMaterial.color);
    EXPECT_EQ(renderer->materials[2].color, changer->vibrantColorMaterial.color);
    EXPECT_EQ(renderer->materials[1].color, (tb::Color{1, 1, 1, 1}));

    tb::LogCapture log;
    // The renderer has three slots, 0 to 2, so index 5 is reported with a warning instead of being
    // used.
    changer->materialIndexes = {5};
    changer->SetFaded();
    EXPECT_TRUE(log.Contains(tb::LogLevel::Warning, "field 'materialIndexes' names slot 5"));
}

}  // namespace
}  // namespace Template
