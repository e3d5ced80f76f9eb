/*
 * Checks switching between camera units, fitting a camera to the screen's shape, and turning
 * objects to face a camera. An angle change sets the priority of the units' virtual cameras,
 * copies a matching unit's blend settings to the brain and raises CameraEvents::OnAngleChanged;
 * the brain moves the view when the engine steps. The event channels and the log sink are shared
 * between tests, so those that use them put them back. The aspect components do their work in
 * Init, LookAtCamera during the engine's steps.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/camera/Camera.h"
#include "platform/camerarig/CameraRig.h"
#include "platform/core/Log.h"
#include "platform/scene/EngineApi.h"
#include "template/CameraModule/CameraAspect.h"
#include "template/CameraModule/CameraManager.h"
#include "template/CameraModule/LookAtCamera.h"
#include "template/Events/Events.h"

namespace Template {
namespace {

// Keeps the angles in the order they arrive, so a test can check both how often the event fired
// and with what.
struct AngleListener : BaseMono {
    std::vector<CameraAngleType> angles;
    void Changed(CameraAngleType a) { angles.push_back(a); }
};

struct CameraManagerTest : testing::Test {
    tb::Engine engine;
    tb::CameraBrain* brain = nullptr;
    CameraManager* manager = nullptr;
    std::vector<CameraUnit*> units;

    void SetUp() override {
        ClearTemplateChannels();
        tb::GameObject* cam = engine.CreateObject("Main Camera");
        cam->AddComponent<tb::Camera>();
        brain = cam->AddComponent<tb::CameraBrain>();
        manager = engine.CreateObject("CameraManager")->AddComponent<CameraManager>();
        manager->vistrelBrain = brain;
        // Units: Default, AD1, AD2, AD1 (two cameras share AD1).
        Unit(CameraAngleType::Default, tb::CameraBlendStyle::Cut, 1);
        Unit(CameraAngleType::AD1, tb::CameraBlendStyle::EaseInOut, 0.5f);
        Unit(CameraAngleType::AD2, tb::CameraBlendStyle::Linear, 2);
        Unit(CameraAngleType::AD1, tb::CameraBlendStyle::HardOut, 1.5f);
    }
    // The channels outlive the fixture's engine; a listener left in one would belong to an object
    // destroyed with it.
    void TearDown() override { ClearTemplateChannels(); }

    // Adds the unit to the manager's list and to `units` at the same position, so an index means
    // the same unit in both. The virtual camera sits on the unit's own object, so moving the unit
    // moves the camera.
    void Unit(CameraAngleType angle, tb::CameraBlendStyle ease, float duration) {
        tb::GameObject* o = engine.CreateObject("Unit" + std::to_string(units.size()));
        auto* unit = o->AddComponent<CameraUnit>();
        unit->cam = o->AddComponent<tb::VirtualCamera>();
        unit->angleType = angle;
        unit->ease = ease;
        unit->easeDuration = duration;
        manager->cameraUnits.emplace_back(unit);
        units.push_back(unit);
    }
    // Listed in unit order; a chosen unit's camera has 10 and the others 0.
    std::vector<int> Priorities() const {
        std::vector<int> p;
        for (CameraUnit* u : units) p.push_back(u->cam->priority);
        return p;
    }
};

TEST_F(CameraManagerTest, InitTakesTheDefaultAngleAndRaisesTheEvent) {
    auto* listener = engine.CreateObject("Listener")->AddComponent<AngleListener>();
    // Subscribed before Init, because Init itself raises the event.
    CameraEvents::OnAngleChanged.Subscribe(listener, &AngleListener::Changed);
    manager->defaultAngle = CameraAngleType::AD2;
    manager->Init();
    EXPECT_EQ(Priorities(), (std::vector<int>{0, 0, 10, 0}));
    EXPECT_EQ(manager->CurrentAngleType(), CameraAngleType::AD2);
    EXPECT_EQ(brain->defaultBlend.style, tb::CameraBlendStyle::Linear);
    EXPECT_FLOAT_EQ(brain->defaultBlend.time, 2);
    EXPECT_EQ(listener->angles, (std::vector<CameraAngleType>{CameraAngleType::AD2}));
    engine.Step(0.1f);
    EXPECT_EQ(brain->ActiveVirtualCamera(), units[2]->cam.Get());
}

TEST_F(CameraManagerTest, SharedAnglesAllGoHighAndTheLastBlendStays) {
    // Units 1 and 3 both match and each writes its blend to the brain. Unit 3 comes last, so its
    // HardOut over 1.5 s replaces unit 1's EaseInOut over 0.5 s.
    manager->ChangeAngle(CameraAngleType::AD1);
    EXPECT_EQ(Priorities(), (std::vector<int>{0, 10, 0, 10}));
    EXPECT_EQ(brain->defaultBlend.style, tb::CameraBlendStyle::HardOut);
    EXPECT_FLOAT_EQ(brain->defaultBlend.time, 1.5f);
    EXPECT_EQ(manager->CurrentAngleType(), CameraAngleType::AD1);
}

TEST_F(CameraManagerTest, AnAngleWithoutUnitsLowersAllAndKeepsTheCurrentAngle) {
    auto* listener = engine.CreateObject("Listener")->AddComponent<AngleListener>();
    CameraEvents::OnAngleChanged.Subscribe(listener, &AngleListener::Changed);
    manager->ChangeAngle(CameraAngleType::AD2);
    // No unit has AD5: the priorities all drop to 0 and the event still goes out with AD5, but the
    // current angle stays AD2.
    manager->ChangeAngle(CameraAngleType::AD5);
    EXPECT_EQ(Priorities(), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(manager->CurrentAngleType(), CameraAngleType::AD2);
    EXPECT_EQ(listener->angles, (std::vector<CameraAngleType>{CameraAngleType::AD2, CameraAngleType::AD5}));
}

TEST_F(CameraManagerTest, ByIndexWithADurationThatStaysForLaterSwitches) {
    // The duration is stored in unit 2 itself, replacing its 2 s, so the later switch by angle
    // also blends over 2.5 s.
    manager->ChangeAngle(2, 2.5f);
    EXPECT_FLOAT_EQ(units[2]->easeDuration, 2.5f);
    manager->ChangeAngle(0);
    EXPECT_EQ(manager->CurrentAngleType(), CameraAngleType::Default);
    manager->ChangeAngle(CameraAngleType::AD2);
    EXPECT_FLOAT_EQ(brain->defaultBlend.time, 2.5f);

    int warnings = 0;
    tb::SetLogSink([&](tb::LogLevel level, std::string_view) { warnings += level == tb::LogLevel::Warning; });
    // With four units the valid indices are 0 to 3, so 4 and -1 are the nearest ones outside.
    manager->ChangeAngle(4);
    manager->ChangeAngle(-1, 3.0f);
    // The sink holds a reference to the local counter, so it has to go before the function
    // returns.
    tb::SetLogSink({});
    EXPECT_EQ(warnings, 2) << "an index outside the list is refused";
    EXPECT_EQ(manager->CurrentAngleType(), CameraAngleType::AD2);
    EXPECT_EQ(Priorities(), (std::vector<int>{0, 0, 10, 0}));
}

TEST_F(CameraManagerTest, TheBrainBlendsWithTheUnitsSettings) {
    units[0]->GetTransform().SetPosition({0, 0, 0});
    units[2]->GetTransform().SetPosition({8, 0, 0});
    manager->Init();
    // This step puts the brain at unit 0, so that the blend starts from x = 0.
    engine.Step(0.1f);
    manager->ChangeAngle(CameraAngleType::AD2);  // linear over 2 s
    // Ten steps of 0.1 s cover 1 s of the 2 s blend, half the way from 0 to 8, hence x = 4.
    for (int i = 0; i < 10; ++i) engine.Step(0.1f);
    EXPECT_NEAR(brain->GetTransform().Position().x, 4, 1e-3f);
    manager->ChangeAngle(CameraAngleType::Default);  // a cut
    engine.Step(0.1f);
    EXPECT_NEAR(brain->GetTransform().Position().x, 0, 1e-4f);
}

// --- Aspect fitting --------------------------------------------------------------------------

TEST(CameraAspect, RoundsToHundredthsTiesToEven) {
    EXPECT_DOUBLE_EQ(RoundToHundredths(0.5625), 0.56);
    // 0.125 has an exact binary form, so 12.5 hundredths is a true tie and goes to the even 12.
    EXPECT_DOUBLE_EQ(RoundToHundredths(0.125), 0.12);
    EXPECT_DOUBLE_EQ(RoundToHundredths(0.135), 0.14) << "0.135 is stored a hair above";
    EXPECT_DOUBLE_EQ(RoundToHundredths(1080.0 / 2340.0), 0.46);
}

struct AspectCase {
    float screenW, screenH;
    float expectFov;   // 0: unchanged (the authored 60)
    float expectSize;  // orthographic
};

TEST(CameraAspect, PicksTheFirstEntryOfTheScreensShape) {
    const std::vector<AspectCase> cases = {
        {1080, 1920, 50, 5},  // 0.5625 -> 0.56: the 16:9 entry
        {1080, 2340, 40, 6},  // 0.4615 -> 0.46: the 19.5:9 entry, not 16:9
        {750, 1000, 0, 5},    // 0.75: no entry; fov stays, size takes entry 0
        {1440, 2560, 50, 5},  // other pixels of the same shape
    };
    for (const AspectCase& c : cases) {
        tb::Engine engine;
        tb::GameObject* o = engine.CreateObject("Cam");
        auto* cam = o->AddComponent<tb::Camera>();
        // The aspect is width over height, set directly so the test needs no screen of that size.
        cam->aspectOverride = c.screenW / c.screenH;
        cam->fieldOfView = 60;
        // No case expects this start value, so a component that did nothing would fail.
        cam->orthographicSize = 1;
        auto* fov = o->AddComponent<CameraFOVForAspect>();
        fov->cameraMain = cam;
        // Entries give the long side first: 9 / 16 = 0.5625 rounds to 0.56, as the screen's aspect
        // does. 1920 x 1080 has the same shape, so its 99 would show up if a later match won.
        fov->aspectRatios = {{16, 9, 50}, {19.5f, 9, 40}, {1920, 1080, 99}};
        fov->Init();
        EXPECT_FLOAT_EQ(cam->fieldOfView, c.expectFov > 0 ? c.expectFov : 60)
            << c.screenW << "x" << c.screenH;
        auto* ortho = o->AddComponent<CameraOrthoSizeForAspect>();
        ortho->cameraMain = cam;
        ortho->aspectRatios = {{16, 9, 5}, {19.5f, 9, 6}};
        ortho->Init();
        EXPECT_FLOAT_EQ(cam->orthographicSize, c.expectSize) << c.screenW << "x" << c.screenH;
    }
}

TEST(CameraAspect, EmptyTablesAndMissingCamerasLeaveTheCameraAsItIs) {
    tb::Engine engine;
    tb::GameObject* o = engine.CreateObject("Cam");
    auto* cam = o->AddComponent<tb::Camera>();
    cam->orthographicSize = 3;
    int warnings = 0;
    tb::SetLogSink([&](tb::LogLevel level, std::string_view) { warnings += level == tb::LogLevel::Warning; });
    auto* ortho = o->AddComponent<CameraOrthoSizeForAspect>();
    ortho->cameraMain = cam;
    ortho->Init();
    auto* fov = o->AddComponent<CameraFOVForAspect>();
    fov->aspectRatios = {{0, 0, 10}};
    fov->Init();
    fov->cameraMain = cam;
    fov->Init();  // a 0 x 0 entry never matches
    tb::SetLogSink({});
    EXPECT_EQ(warnings, 2);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 3);
    // This test sets no field of view, so 60 is the value the camera was created with.
    EXPECT_FLOAT_EQ(cam->fieldOfView, 60);
}

// --- LookAtCamera ----------------------------------------------------------------------------

TEST(LookAtCameraTest, FacesTheCameraOnStartEveryFrameOrNever) {
    tb::Engine engine;
    tb::GameObject* camObject = engine.CreateObject("Cam");
    camObject->GetTransform().SetPosition({0, 0, 10});
    auto* cam = camObject->AddComponent<tb::Camera>();
    auto make = [&](const char* name, bool onStart, bool onUpdate) {
        auto* look = engine.CreateObject(name)->AddComponent<LookAtCamera>();
        look->cam = cam;
        look->callOnStart = onStart;
        look->callOnUpdate = onUpdate;
        return &look->GetTransform();
    };
    tb::Transform* once = make("Once", true, false);
    tb::Transform* always = make("Always", false, true);
    tb::Transform* never = make("Never", false, false);
    engine.Step(0.1f);
    // By now `once` has turned towards +Z. Only `always` follows the camera to the +X side, and
    // `never` keeps its starting rotation.
    camObject->GetTransform().SetPosition({10, 0, 0});
    engine.Step(0.1f);
    EXPECT_NEAR(glm::distance(once->Forward(), tb::Vec3(0, 0, 1)), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(always->Forward(), tb::Vec3(1, 0, 0)), 0, 1e-4f);
    EXPECT_NEAR(tb::AngleBetween(never->Rotation(), tb::QuatIdentity()), 0, 1e-3f);
}

}  // namespace
}  // namespace Template
