// The camera angles of the shipped Main scene: the level opens on the overview and glides into the
// play view, a win moves out to the win view, and the developer keys switch angles.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "game/Registration/GameTypes.h"
#include "game/ToyModule/ToyEvents.h"
#include "platform/app/Application.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneFile.h"
#include "platform/camera/Camera.h"
#include "platform/camerarig/CameraRig.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/scene/EngineApi.h"
#include "template/Events/Events.h"
#include "template/LevelModule/LevelManager.h"

namespace Toybelt {
namespace {

constexpr float DT = 1.0f / 60;

struct MainSceneCameraTest : testing::Test {
    // One folder per test: CTest runs the cases of this file in parallel processes.
    std::filesystem::path data =
        std::filesystem::temp_directory_path() /
        (std::string("toybelt_camera_") + testing::UnitTest::GetInstance()->current_test_info()->name());
    std::unique_ptr<tb::Engine> engine;

    void SetUp() override {
        ClearToyChannels();
        Template::ClearTemplateChannels();
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        tb::Application::SetPersistentDataPath(data);
        tb::Random::InitState(1);
        RegisterAllTypes();
        tb::Resources::SetRoot(TOYBELT_CONTENT_DIR);
        tb::Resources::ClearCache();
        engine = std::make_unique<tb::Engine>();
        ASSERT_NE(tb::LoadScene(*engine, "Scenes/Main"), 0);
    }
    void TearDown() override {
        engine.reset();
        ClearToyChannels();
        Template::ClearTemplateChannels();
        tb::Resources::ClearCache();
        std::filesystem::remove_all(data);
    }
    void Seconds(float s) {
        for (long i = 0, n = std::lround(s / DT); i < n; ++i) engine->Step(DT);
    }
    // Steps until the first level is there (the scenes it waits for have loaded), then one frame
    // more so that the camera has taken the level's first angle.
    void UntilLevelStarted() {
        for (int i = 0; i < 600 && !engine->FindFirstActive<Template::LevelPrefab>(); ++i) engine->Step(DT);
        ASSERT_NE(engine->FindFirstActive<Template::LevelPrefab>(), nullptr) << "the level never started";
        engine->Step(DT);
    }
    tb::Vec3 CameraAt() const { return tb::Camera::Main()->GetTransform().Position(); }
    tb::Vec3 ViewAt(const char* name) const {
        tb::Transform* rig = nullptr;
        engine->ForEachObject([&](tb::GameObject& o) {
            if (o.name == "Camera Rig") rig = &o.GetTransform();
            return rig == nullptr;
        });
        return rig->Find(name)->Position();
    }
    void ExpectAt(const char* view) const {
        EXPECT_LT(glm::distance(CameraAt(), ViewAt(view)), 1e-3f) << "the camera shows " << view;
    }
    void PressKey(tb::KeyCode key) {
        tb::InputService& input = engine->Service<tb::InputService>();
        input.KeyDown(key);
        input.KeyUp(key);
    }
};

TEST_F(MainSceneCameraTest, TheLevelOpensOnTheOverviewGlidesToPlayAndAWinMovesOut) {
    UntilLevelStarted();
    ExpectAt("Overview");
    Seconds(0.4f);
    ExpectAt("Overview");
    Seconds(0.6f);
    const tb::Vec3 mid = CameraAt();
    EXPECT_GT(glm::distance(mid, ViewAt("Overview")), 0.5f) << "gliding";
    EXPECT_GT(glm::distance(mid, ViewAt("Play View")), 0.5f) << "not there yet";
    Seconds(1.0f);
    ExpectAt("Play View");
    EXPECT_FLOAT_EQ(tb::Camera::Main()->fieldOfView, 50) << "the 9:16 screen's field of view";

    Template::GameStateEvents::OnLevelCompleted.Raise();
    Seconds(2.0f);
    ExpectAt("Win View");
}

TEST_F(MainSceneCameraTest, AWinWhileTheOverviewHoldsCancelsTheGlideToPlay) {
    UntilLevelStarted();
    Seconds(0.2f);  // the glide to the play view is still pending
    Template::GameStateEvents::OnLevelCompleted.Raise();
    Seconds(2.5f);
    ExpectAt("Win View");
}

TEST_F(MainSceneCameraTest, DeveloperKeysSwitchTheAngle) {
    UntilLevelStarted();
    Seconds(2.0f);
    ExpectAt("Play View");
    PressKey(tb::KeyCode::Alpha2);
    Seconds(DT);
    ExpectAt("Overview");  // a cut
    PressKey(tb::KeyCode::Alpha3);
    Seconds(2.0f);
    ExpectAt("Win View");
    PressKey(tb::KeyCode::Alpha1);
    Seconds(2.0f);
    ExpectAt("Play View");
}

}  // namespace
}  // namespace Toybelt
