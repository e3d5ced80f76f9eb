// Pictures drawn offscreen by the GL renderer, checked the way a player would look at them: by
// regions and colours where the camera puts things, never byte by byte.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/Registration/GameTypes.h"
#include "game/ToySlots/ToySlotHandler.h"
#include "game/UI/CanvasController.h"
#include "platform/app/Application.h"
#include "platform/assets/Font.h"
#include "platform/assets/ImageData.h"
#include "platform/assets/MeshData.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneFile.h"
#include "platform/camera/Camera.h"
#include "platform/camera/Screen.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Taps.h"
#include "platform/render/DrawList.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Render.h"
#include "platform/scene/EngineApi.h"
#include "platform/ui/UI.h"
#include "platform/window/Window.h"
#include "template/LevelModule/LevelManager.h"
#include "template/Sprite2D/CutOutMaskImage.h"
#include "tests/platform/render/TestGl.h"

namespace tb {
namespace {

constexpr int W = 720, H = 1280;
constexpr float DT = 1.0f / 60;

// One offscreen context for the whole test program, shared with the other picture tests.
using Gl = test::TestGl;

struct Rgb {
    float r = 0, g = 0, b = 0;
};

class Picture {
public:
    ImageData image;
    FrameStats stats;
    // Mean colour of the (2n+1)^2 pixels around (x, y), y from the bottom.
    Rgb Mean(float x, float y, int n = 3) const {
        Rgb sum;
        int count = 0;
        for (int dy = -n; dy <= n; ++dy)
            for (int dx = -n; dx <= n; ++dx) {
                const int px = static_cast<int>(x) + dx, py = image.height - 1 - (static_cast<int>(y) + dy);
                if (px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
                const uint8_t* p = &image.rgba[(static_cast<size_t>(py) * image.width + px) * 4];
                sum.r += p[0] / 255.0f;
                sum.g += p[1] / 255.0f;
                sum.b += p[2] / 255.0f;
                ++count;
            }
        if (count) sum = {sum.r / count, sum.g / count, sum.b / count};
        return sum;
    }
};

Picture Draw(Engine& engine, int w = W, int h = H) {
    Gl& gl = Gl::Get();
    Picture p;
    if (!gl.ok) return p;
    DrawList list;
    const unsigned target = gl.gl.Target(w, h);
    CollectDrawList(engine, w, h, list);
    p.stats = gl.renderer.Draw(list, target);
    p.image = gl.gl.ReadPixels();
    return p;
}

// Which hue a pixel colour reads as: saturated enough, and one channel (or red with blue) clearly
// above the others. Lit and shadowed sides of one toy read alike.
enum class Hue { Red, Green, Blue, Magenta, Other };
Hue HueOf(Rgb c) {
    const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    if (hi < 0.08f || (hi - lo) / hi < 0.25f) return Hue::Other;
    if (c.g < 0.5f * std::min(c.r, c.b)) return Hue::Magenta;
    if (c.r == hi && c.r > 1.2f * std::max(c.g, c.b)) return Hue::Red;
    if (c.g == hi && c.g > 1.2f * std::max(c.r, c.b)) return Hue::Green;
    if (c.b == hi && c.b > 1.2f * std::max(c.r, c.g)) return Hue::Blue;
    return Hue::Other;
}
const char* Name(Hue h) {
    switch (h) {
        case Hue::Red:
            return "red";
        case Hue::Green:
            return "green";
        case Hue::Blue:
            return "blue";
        case Hue::Magenta:
            return "magenta";
        default:
            return "other";
    }
}

GameObject* FindByName(Engine& engine, const std::string& name) {
    GameObject* found = nullptr;
    engine.ForEachObject([&](GameObject& o) {
        if (o.ActiveInHierarchy() && o.name == name) {
            found = &o;
            return false;
        }
        return true;
    });
    return found;
}

// Screen pixel (720 x 1280 target) of a world point.
Vec2 Project(Vec3 world) {
    const Camera* cam = Camera::Main();
    const Vec3 s = cam->WorldToScreenPoint(world);
    return {s.x * W / Screen::Width(), s.y * H / Screen::Height()};
}

class PictureTest : public testing::Test {
protected:
    void SetUp() override {
        if (!Gl::Get().ok) GTEST_FAIL() << "no offscreen GL context: " << Gl::Get().error;
        Screen::SetSize(W, H);
    }
    void TearDown() override {
        Screen::ResetSize();
        Resources::SetRoot({});
    }
};

// The shipped game at a level, started the way the runner starts it.
class LevelPictureTest : public PictureTest {
protected:
    std::unique_ptr<Engine> engine;
    std::filesystem::path data;
    void Start(int level) {
        Random::InitState(1);
        data = std::filesystem::temp_directory_path() / ("toybelt_picture_" + std::to_string(::getpid()));
        std::filesystem::create_directories(data);
        Application::SetPersistentDataPath(data);
        Toybelt::RegisterAllTypes();
        Resources::SetRoot(TOYBELT_CONTENT_DIR);
        engine = std::make_unique<Engine>();
        ASSERT_NE(LoadScene(*engine, "Scenes/Main"), 0);
        auto* levels = engine->FindFirstActive<Template::BaseLevelManager>();
        ASSERT_NE(levels, nullptr);
        levels->originalLevel = levels->fakeLevel = level;
        // As the runner does: the in-game panel, not the start panel over the level, once the UI
        // scene is in.
        for (int i = 0; i < 60 && !Toybelt::CanvasController::instance(); ++i) engine->Step(DT);
        if (auto* canvas = Toybelt::CanvasController::instance())
            canvas->ShowPanelNow(Toybelt::CanvasType::GamePanel);
        Run(0.5f);
    }
    void Run(float seconds) {
        for (long i = 0, n = std::lround(seconds / DT); i < n; ++i) engine->Step(DT);
    }
    void TearDown() override {
        engine.reset();
        Application::SetPersistentDataPath({});
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
        PictureTest::TearDown();
    }
    // The front of a toy's belly on the screen.
    Vec2 BodyOf(const std::string& toy) {
        GameObject* o = FindByName(*engine, toy);
        EXPECT_NE(o, nullptr) << toy;
        return o ? Project(o->GetTransform().Position() + Vec3(0, 0.55f, -0.25f)) : Vec2(-1, -1);
    }
};

TEST_F(LevelPictureTest, TheToysOfLevelOneStandInTheirColoursWhereTheCameraSeesThem) {
    Start(1);
    const Picture p = Draw(*engine);
    ASSERT_EQ(p.image.width, W);
    ASSERT_EQ(p.image.height, H);
    const struct {
        const char* toy;
        Hue hue;
    } toys[] = {{"Toy1", Hue::Red}, {"Toy2", Hue::Blue}, {"Toy3", Hue::Green}};
    for (const auto& t : toys) {
        // A few points on the toy (belly left and right, head): each shows the toy's colour or a
        // neutral one (an eye, a highlight), most of them the colour.
        GameObject* o = FindByName(*engine, t.toy);
        ASSERT_NE(o, nullptr) << t.toy;
        const Vec3 feet = o->GetTransform().Position();
        int matching = 0;
        for (const Vec3 offset :
             {Vec3(-0.27f, 0.5f, -0.25f), Vec3(0.27f, 0.5f, -0.25f), Vec3(-0.17f, 1.5f, -0.3f)}) {
            const Vec2 at = Project(feet + offset);
            const Hue hue = HueOf(p.Mean(at.x, at.y, 2));
            if (hue == t.hue) ++matching;
            EXPECT_TRUE(hue == t.hue || hue == Hue::Other)
                << t.toy << " at " << at.x << "," << at.y << " reads " << Name(hue);
        }
        EXPECT_GE(matching, 2) << t.toy;
    }
    // Between the toys and the slots, beside the middle slot's arm (the arms wait there, off the
    // toys), the table shows: warm and light, no toy colour.
    const Vec2 table = Project({-1.0f, 0, -1.5f});
    const Rgb c = p.Mean(table.x, table.y);
    EXPECT_EQ(HueOf(c), Hue::Other);
    EXPECT_GT(c.r + c.g + c.b, 2.0f);
}

TEST_F(LevelPictureTest, ATappedToyIsDrawnInItsSlot) {
    Start(1);
    const Vec2 before = BodyOf("Toy1");
    GameObject* toy = FindByName(*engine, "Toy1");
    ASSERT_NE(toy, nullptr);
    const Vec3 tap =
        Camera::Main()->WorldToScreenPoint(toy->GetComponentInChildren<Collider>()->Bounds().center);
    engine->Service<Taps>().QueueTapAtScreen({tap.x, tap.y});
    Run(1.0f);
    auto* slots = engine->FindFirstActive<Toybelt::ToySlotHandler>();
    ASSERT_NE(slots, nullptr);
    ASSERT_FALSE(slots->slots.empty());
    const Template::Slot* first = slots->slots.front().Get();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->currentObject.Get(), nullptr) << "Toy1 did not reach a slot";
    const Vec2 slot = Project(first->GetTransform().Position() + Vec3(0, 0.7f, 0));
    const Picture p = Draw(*engine);
    EXPECT_EQ(HueOf(p.Mean(slot.x, slot.y)), Hue::Red) << "the slot at " << slot.x << "," << slot.y;
    EXPECT_NE(HueOf(p.Mean(before.x, before.y)), Hue::Red) << "the toy's old place";
}

TEST_F(LevelPictureTest, TheBusiestLevelCostsAFewDrawCallsPerDistinctMesh) {
    Start(5);
    DrawList list;
    CollectDrawList(*engine, W, H, list);
    const Picture p = Draw(*engine);
    // Per mesh: one shadow draw and one colour draw; plus the backdrop, ribbons and quads, and at
    // most one draw per quad of the screen UI.
    EXPECT_LE(p.stats.drawCalls,
              static_cast<int>(list.batches.size()) * 2 + 4 + static_cast<int>(list.screenQuads.size()));
    EXPECT_GT(list.InstanceCount(), list.batches.size());
}

// A scene of its own: a camera looking at the origin from -Z.
class ScenePictureTest : public PictureTest {
protected:
    Engine engine;
    LogCapture log;
    void SetUp() override {
        PictureTest::SetUp();
        GameObject* cam = engine.CreateObject("Camera");
        cam->tag = Camera::MAIN_CAMERA_TAG;
        cam->GetTransform().SetPosition({0, 0, -5});
        cam->AddComponent<Camera>();
    }
    // The shipped meshes, the camera `height` above the ground looking straight down (+Z up on
    // screen), and, when `sunToward` is given, a sun shining that way.
    void LookDown(float height, std::optional<Vec3> sunToward = std::nullopt) {
        Resources::SetRoot(TOYBELT_CONTENT_DIR);
        GameObject* cam = FindByName(engine, "Camera");
        ASSERT_NE(cam, nullptr);
        cam->GetTransform().SetPosition({0, height, 0});
        cam->GetTransform().LookAt({0, 0, 0}, {0, 0, 1});
        if (!sunToward) return;
        GameObject* sun = engine.CreateObject("Sun");
        sun->AddComponent<Light>();
        sun->GetTransform().LookAt(*sunToward);
    }
    GameObject* MeshObject(const std::string& mesh, Color color) {
        GameObject* o = engine.CreateObject("Thing");
        o->AddComponent<MeshFilter>()->mesh = mesh;
        o->AddComponent<MeshRenderer>()->GetMaterial().color = color;
        return o;
    }
};

TEST_F(ScenePictureTest, AMissingOrBrokenMeshIsDrawnAsAPlaceholderWithOneWarning) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("toybelt_meshes_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Meshes");
    std::ofstream(dir / "Meshes" / "broken.glb") << "glTF but not really";
    Resources::SetRoot(dir);
    MeshLibrary::Clear();
    for (const char* mesh : {"no_such_mesh", "broken"}) {
        SCOPED_TRACE(mesh);
        log.Clear();
        GameObject* o = MeshObject(mesh, {0.2f, 0.8f, 0.2f, 1});
        const Picture p = Draw(engine);
        const Vec2 at = Project({0, 0.25f, 0});
        EXPECT_EQ(Name(HueOf(p.Mean(at.x, at.y))), std::string("magenta"));
        EXPECT_EQ(log.Count(LogLevel::Warning, std::string(mesh) + ".glb"), 1);
        EXPECT_EQ(log.Count(LogLevel::Warning, "Thing"), 1) << "the warning names the object";
        Draw(engine);
        EXPECT_EQ(log.Count(LogLevel::Warning, std::string(mesh) + ".glb"), 1) << "warned once";
        engine.DestroyImmediate(o);
    }
    std::filesystem::remove_all(dir);
    MeshLibrary::Clear();
}

TEST_F(ScenePictureTest, AShippedMeshIsDrawnInItsMaterialColourAndATinyTargetIsNoTrouble) {
    Resources::SetRoot(TOYBELT_CONTENT_DIR);
    MeshObject("part_box", {0.1f, 0.3f, 0.95f, 1})->GetTransform().SetPosition({0, -0.3f, 0});
    const Picture p = Draw(engine);
    const Vec2 at = Project({0, 0, -0.4f});
    EXPECT_EQ(HueOf(p.Mean(at.x, at.y)), Hue::Blue);
    EXPECT_EQ(log.CountAt(LogLevel::Warning), 0);
    const Picture tiny = Draw(engine, 1, 1);
    EXPECT_EQ(tiny.image.width, 1);
}

// The renderer keeps a mesh's buffers by the mesh's address; another mesh in that place (a freed
// mesh's memory taken by the next, here the same mesh assigned new contents) is uploaded again.
TEST_F(ScenePictureTest, AnotherMeshAtTheSameAddressIsDrawnAsItIsNow) {
    Resources::SetRoot(TOYBELT_CONTENT_DIR);
    MeshLibrary::Clear();
    MeshObject("part_box", {0.1f, 0.3f, 0.95f, 1})->GetTransform().SetPosition({0, -0.3f, 0});
    const Vec2 centre = Project({0, 0, -0.4f}), right = Project({1.5f, 0, -0.4f});
    ASSERT_EQ(HueOf(Draw(engine).Mean(centre.x, centre.y)), Hue::Blue);
    const MeshData* mesh = MeshLibrary::Find("part_box", "test");
    ASSERT_NE(mesh, nullptr);
    MeshData moved = *mesh;
    for (Vec3& p : moved.positions) p.x += 1.5f;
    moved.ComputeBounds();
    *const_cast<MeshData*>(mesh) = moved;  // the library's own mesh, in place
    const Picture p = Draw(engine);
    EXPECT_NE(HueOf(p.Mean(centre.x, centre.y)), Hue::Blue) << "the old geometry is still drawn";
    EXPECT_EQ(HueOf(p.Mean(right.x, right.y)), Hue::Blue);
    MeshLibrary::Clear();
}

// The shadow map of the casters that stand still is kept from frame to frame: a caster that stood
// long enough to be kept and then moves leaves no shadow behind and casts one at its new place, at
// once and in the frames after, and one that is gone casts none.
TEST_F(ScenePictureTest, AShadowFollowsItsCasterWhenItMovesAfterStandingStill) {
    LookDown(10, Vec3{1.5f, -3, 0});  // a point at height h throws its shadow h/2 along +X
    GameObject* ground = MeshObject("table", {0.45f, 0.45f, 0.45f, 1});
    ground->GetTransform().SetLocalScale({12, 1, 12});
    GameObject* box = MeshObject("part_box", {0.2f, 0.3f, 0.9f, 1});
    const auto brightness = [](const Picture& p, float x) {
        const Vec2 at = Project({x, 0, 0});
        const Rgb c = p.Mean(at.x, at.y, 2);
        return c.r + c.g + c.b;
    };
    // The box stands 1.0 to 1.6 above the ground, 0.8 wide: beside it, towards +X, its shadow.
    const auto expectShadowBeside = [&](const Picture& p, float boxX, float otherX, const char* when) {
        const float shadow = brightness(p, boxX + 0.8f), lit = brightness(p, otherX + 0.8f);
        EXPECT_LT(shadow, 0.85f * lit) << when << ": the shadow beside the box at " << boxX;
        EXPECT_GT(lit, 0.8f) << when << ": the ground where the box is not, " << otherX;
    };
    box->GetTransform().SetPosition({-1, 1, 0});
    Picture p;
    for (int i = 0; i < 40; ++i) p = Draw(engine);  // long enough to be kept as a still caster
    expectShadowBeside(p, -1, 1, "standing");
    box->GetTransform().SetPosition({1, 1, 0});
    expectShadowBeside(Draw(engine), 1, -1, "moved");
    for (int i = 0; i < 40; ++i) p = Draw(engine);
    expectShadowBeside(p, 1, -1, "standing again");
    box->GetComponent<MeshRenderer>()->castShadows = false;
    p = Draw(engine);
    EXPECT_GT(brightness(p, 1.8f), 0.85f * brightness(p, -0.2f)) << "no shadow from a box that casts none";
}

// Shadows are looked up on the floor only where one can fall; a low sun throws a tall post's shadow
// far across the floor, and all of it shows, its far end as well as its foot.
TEST_F(ScenePictureTest, ALowSunThrowsALongShadowThatShowsToItsFarEnd) {
    LookDown(20, Vec3{3, -1, 0});  // a point at height h throws its shadow 3h along +X
    GameObject* table = MeshObject("table", {0.45f, 0.45f, 0.45f, 1});
    table->GetTransform().SetLocalScale({16, 1, 16});
    table->GetComponent<MeshRenderer>()->castShadows = false;  // as the level's table
    GameObject* post = MeshObject("part_box", {0.2f, 0.3f, 0.9f, 1});
    post->GetTransform().SetPosition({-4, 1, 0});
    post->GetTransform().SetLocalScale({0.5f, 5, 0.5f});  // 1 to 4 above the ground: a shadow from x -1 to 8
    const Picture p = Draw(engine);
    const auto brightness = [&](Vec3 at) {
        const Vec2 px = Project(at);
        const Rgb c = p.Mean(px.x, px.y, 2);
        return c.r + c.g + c.b;
    };
    for (const float x : {0.0f, 2.5f, 4.5f}) {
        SCOPED_TRACE(x);
        const float lit = brightness({x, 0, 2.5f});
        EXPECT_GT(lit, 0.8f) << "the floor beside the shadow";
        EXPECT_LT(brightness({x, 0, 0}), 0.85f * lit) << "the post's shadow";
    }
}

// Many instances of one mesh, more triangles than a software rasteriser is handed at once: the
// renderer draws them in runs, and each instance still stands where it is, in its own colour.
TEST_F(ScenePictureTest, EveryInstanceOfAMeshInManyRunsStandsWhereItIsInItsColour) {
    LookDown(40);
    const Color colours[] = {{0.9f, 0.15f, 0.1f, 1}, {0.1f, 0.8f, 0.15f, 1}, {0.1f, 0.2f, 0.9f, 1}};
    const Hue hues[] = {Hue::Red, Hue::Green, Hue::Blue};
    std::vector<Vec3> at;
    for (int i = 0; i < 100; ++i) {  // 10 x 10 boxes of 240 triangles
        const int column = i % 10, row = i / 10;
        at.emplace_back(static_cast<float>(column - 5) * 1.4f, 0, static_cast<float>(row - 5) * 2.4f);
        MeshObject("part_box", colours[i % 3])->GetTransform().SetPosition(at.back());
    }
    const Picture p = Draw(engine);
    ASSERT_EQ(p.stats.instances, size_t{100});
    ASSERT_GE(p.stats.triangles, size_t{20000});
    for (size_t i = 0; i < at.size(); ++i) {
        SCOPED_TRACE(i);
        const Vec2 px = Project(at[i] + Vec3(0, 0.6f, 0));
        EXPECT_EQ(Name(HueOf(p.Mean(px.x, px.y, 1))), Name(hues[i % 3]));
    }
}

// The floor under the table is hidden by it and left out of the shadow lookup there, yet a shadow that
// runs off the table's edge goes on over the floor beyond it, from the edge on.
TEST_F(ScenePictureTest, AShadowRunningOffTheTableGoesOnOverTheFloor) {
    LookDown(20, Vec3{3, -1, 0});  // a point at height h throws its shadow 3h along +X
    for (const char* mesh : {"table", "floor"}) {
        GameObject* o = MeshObject(mesh, {0.45f, 0.45f, 0.45f, 1});
        o->GetComponent<MeshRenderer>()->castShadows = false;                          // as the level's
        if (std::string(mesh) == "table") o->GetTransform().SetLocalScale({8, 1, 8});  // x -4 to 4
    }
    GameObject* post = MeshObject("part_box", {0.2f, 0.3f, 0.9f, 1});
    post->GetTransform().SetPosition({0, 1, 0});
    post->GetTransform().SetLocalScale({0.5f, 5, 0.5f});  // 1 to 4 above the table: a shadow from x 3 on
    const Picture p = Draw(engine);
    const auto brightness = [&](Vec3 at) {
        const Vec2 px = Project(at);
        EXPECT_TRUE(px.x > 2 && px.x < W - 2 && px.y > 2 && px.y < H - 2) << "in view: " << at.x;
        const Rgb c = p.Mean(px.x, px.y, 2);
        return c.r + c.g + c.b;
    };
    for (const float x : {3.5f, 4.3f, 5.0f, 6.0f}) {  // the table, then the floor past its edge at 4
        SCOPED_TRACE(x);
        const float y = x < 4 ? 0.0f : -0.1f;
        const float lit = brightness({x, y, 2.5f});
        EXPECT_GT(lit, 0.8f) << "beside the shadow";
        EXPECT_LT(brightness({x, y, 0}), 0.85f * lit) << "the post's shadow";
    }
}

// What the camera cannot see costs nothing to draw: two hundred things far off to the sides add no instance,
// draw call or triangle, and neither do casters whose shadows cannot reach the view; a caster just outside
// the view whose shadow falls into it is kept for the shadow map alone, and its shadow shows.
TEST_F(ScenePictureTest, WhatTheCameraCannotSeeIsNotDrawnButShadowsThrownIntoTheViewStay) {
    LookDown(10, Vec3{1.5f, -3, 0});  // a point at height h throws its shadow h/2 along +X
    MeshObject("table", {0.45f, 0.45f, 0.45f, 1})->GetTransform().SetLocalScale({12, 1, 12});
    MeshObject("part_box", {0.2f, 0.3f, 0.9f, 1})->GetTransform().SetPosition({1, 1, 0});
    const Picture alone = Draw(engine);
    ASSERT_GT(alone.stats.triangles, size_t{0});

    for (int i = 0; i < 100; ++i) {
        const int row = i / 10;
        const float x = static_cast<float>(i % 10), z = static_cast<float>(row);
        MeshObject("part_box", {0.9f, 0.2f, 0.2f, 1})->GetTransform().SetPosition({60 + x, 1, z});
        MeshObject("toy_body", {0.9f, 0.2f, 0.2f, 1})->GetTransform().SetPosition({x, 1, -60 - z});
    }
    GameObject* above = MeshObject("part_box", {0.9f, 0.2f, 0.2f, 1});
    above->GetTransform().SetPosition({-4.5f, 3, 0});  // left of the view; its shadow falls at x -3 to -2.3
    DrawList list;
    CollectDrawList(engine, W, H, list);
    size_t shadowOnly = 0;
    for (const MeshBatch& b : list.batches) shadowOnly += b.shadowOnly.size();
    EXPECT_EQ(list.InstanceCount(), size_t{2}) << "the table and the box in view";
    EXPECT_EQ(shadowOnly, size_t{1}) << "the box whose shadow falls into the view";

    const Picture crowded = Draw(engine);
    EXPECT_EQ(crowded.stats.triangles, alone.stats.triangles);
    EXPECT_EQ(crowded.stats.instances, alone.stats.instances);
    EXPECT_LE(crowded.stats.drawCalls, alone.stats.drawCalls + 1) << "one shadow draw for the box above";
    const auto brightness = [&](const Picture& p, float x) {
        const Vec2 at = Project({x, 0, 0});
        const Rgb c = p.Mean(at.x, at.y, 2);
        return c.r + c.g + c.b;
    };
    EXPECT_LT(brightness(crowded, -2.7f), 0.85f * brightness(crowded, 2.7f)) << "the shadow from outside";
    above->GetComponent<MeshRenderer>()->castShadows = false;
    CollectDrawList(engine, W, H, list);
    shadowOnly = 0;
    for (const MeshBatch& b : list.batches) shadowOnly += b.shadowOnly.size();
    EXPECT_EQ(shadowOnly, size_t{0});
}

// Above the floor's horizon the backdrop's sky shows; looking down on the floor, the floor fills
// every corner of the picture (the backdrop, not needed there, is left out).
TEST_F(ScenePictureTest, TheBackdropShowsAboveTheHorizonAndTheFloorFillsTheViewBelowIt) {
    Resources::SetRoot(TOYBELT_CONTENT_DIR);
    MeshObject("floor", {0.2f, 0.7f, 0.2f, 1});
    GameObject* cam = FindByName(engine, "Camera");
    ASSERT_NE(cam, nullptr);
    cam->GetTransform().SetPosition({0, 3, -5});
    cam->GetTransform().LookAt({0, 3, 10});
    Picture p = Draw(engine);
    const Rgb sky = p.Mean(W / 2.0f, H - 10.0f);
    EXPECT_GT(sky.b, sky.r + 0.15f) << "the sky at the top: " << sky.r << "," << sky.g << "," << sky.b;
    EXPECT_EQ(HueOf(p.Mean(W / 2.0f, 10)), Hue::Green) << "the floor at the bottom";

    cam->GetTransform().SetPosition({0, 8, -5});
    cam->GetTransform().LookAt({0, 0, 0});
    p = Draw(engine);
    for (const Vec2 corner : {Vec2(1, 1), Vec2(W - 2, 1), Vec2(1, H - 2), Vec2(W - 2, H - 2)})
        EXPECT_EQ(HueOf(p.Mean(corner.x, corner.y, 1)), Hue::Green) << corner.x << "," << corner.y;
}

// A line of many points along a straight stretch (the belt) is drawn with few long pieces, where a
// bend keeps every point it turns at; either way the ribbon shows all along its path, and not beside it.
TEST_F(ScenePictureTest, AStraightLineIsDrawnInFewPiecesAndABendKeepsItsPoints) {
    GameObject* cam = FindByName(engine, "Camera");
    ASSERT_NE(cam, nullptr);
    cam->GetTransform().SetPosition({0, 10, 0});
    cam->GetTransform().LookAt({0, 0, 0}, {0, 0, 1});
    GameObject* sun = engine.CreateObject("Sun");
    sun->AddComponent<Light>();
    sun->GetTransform().LookAt({0.5f, -3, 0.3f});
    const auto path = [](int n, auto at) {
        std::vector<Vec3> p;
        for (int i = 0; i < n; ++i) p.push_back(at(static_cast<float>(i) / static_cast<float>(n - 1)));
        return p;
    };
    struct Case {
        const char* what;
        std::vector<Vec3> points;
        size_t most, least;  // vertices gathered
    } cases[] = {
        {"a straight 8 m line of 100 points", path(100, [](float t) { return Vec3(0, 0, -4 + 8 * t); }), 12,
         10},
        {"an L of two straight 4 m arms",
         path(101,
              [](float t) { return t < 0.5f ? Vec3(-2, 0, -4 + 8 * t) : Vec3(-2 + 8 * (t - 0.5f), 0, 0); }),
         16, 12},
        {"a zigzag",
         path(9,
              [](float t) { return Vec3(static_cast<float>(std::lround(t * 8) % 2) * 0.5f, 0, -4 + 8 * t); }),
         18, 18},
        {"a straight line that turns back on itself", {{0, 0, -3}, {0, 0, -1}, {0, 0, -2}, {0, 0, 1}}, 8, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* o = engine.CreateObject("Belt");
        auto* line = o->AddComponent<LineRenderer>();
        line->GetMaterial().color = {0.9f, 0.1f, 0.1f, 1};
        line->width = 0.6f;
        line->positions = c.points;
        DrawList list;
        CollectDrawList(engine, W, H, list);
        ASSERT_EQ(list.ribbons.size(), size_t{1});
        EXPECT_LE(list.ribbons[0].vertices.size(), c.most);
        EXPECT_GE(list.ribbons[0].vertices.size(), c.least);
        const Picture p = Draw(engine);
        for (size_t i = 0; i + 1 < c.points.size(); ++i) {
            const Vec2 at = Project((c.points[i] + c.points[i + 1]) * 0.5f);
            EXPECT_EQ(HueOf(p.Mean(at.x, at.y, 1)), Hue::Red) << "between points " << i << " and " << i + 1;
        }
        const Vec2 beside = Project(c.points.front() + Vec3(1.2f, 0, 0));
        EXPECT_NE(HueOf(p.Mean(beside.x, beside.y, 1)), Hue::Red) << "beside its start";
        engine.DestroyImmediate(o);
    }
}

TEST_F(ScenePictureTest, TheCanvasDrawsImagesWithRoundedCornersTextAndGroupAlpha) {
    Resources::SetRoot(TOYBELT_CONTENT_DIR);
    GameObject* canvasObject = engine.CreateObject("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();
    RectTransform* panel = CreateUIObject(engine, "Panel", &canvasObject->GetTransform());
    panel->sizeDelta = {400, 200};
    Image* image = panel->GetGameObject().AddComponent<Image>();
    image->color = {0.9f, 0.1f, 0.1f, 1};
    image->cornerRadius = 60;
    RectTransform* label = CreateUIObject(engine, "Label", &panel->GetTransform());
    label->sizeDelta = {400, 200};
    Text* text = label->GetGameObject().AddComponent<Text>();
    text->text = "HHHH";
    text->fontSize = 80;
    text->color = {0, 0, 1, 1};
    engine.Step(DT);

    Picture p = Draw(engine);
    const Vec2 c(W / 2.0f, H / 2.0f);
    EXPECT_EQ(HueOf(p.Mean(c.x - 180, c.y, 2)), Hue::Red) << "inside the image, beside the text";
    const Rgb corner = p.Mean(c.x - 198, c.y + 98, 0);
    EXPECT_NE(HueOf(corner), Hue::Red) << "the rounded corner is cut";
    // The text is centred: its measured width spans the letters' strokes, which are blue.
    const Vec2 size = text->GetPreferredValues(text->text);
    ASSERT_NE(Font::Default(), nullptr);
    EXPECT_GT(size.x, 150);
    EXPECT_LT(size.x, 300);
    int blue = 0;
    for (float x = c.x - size.x / 2; x < c.x + size.x / 2; x += 2)
        if (HueOf(p.Mean(x, c.y, 0)) == Hue::Blue) ++blue;
    EXPECT_GT(blue, 10);
    EXPECT_EQ(HueOf(p.Mean(c.x - size.x / 2 - 12, c.y, 0)), Hue::Red)
        << "no glyph left of the measured width";

    panel->GetGameObject().AddComponent<CanvasGroup>()->alpha = 0;
    p = Draw(engine);
    EXPECT_NE(HueOf(p.Mean(c.x - 180, c.y, 2)), Hue::Red) << "a group at alpha 0 hides what is below it";
}

// A particle burst on the UI (the coin counter's) is drawn with its canvas, around its rect's place
// on the screen, and not in the world at the canvas's pixel coordinates.
TEST_F(ScenePictureTest, AParticleSystemOnTheCanvasIsDrawnWithTheCanvas) {
    GameObject* canvasObject = engine.CreateObject("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();
    RectTransform* holder = CreateUIObject(engine, "Burst", &canvasObject->GetTransform());
    holder->anchoredPosition = {200, 300};
    auto* burst = holder->GetGameObject().AddComponent<ParticleSystem>();
    burst->startSpeed = {0, 0};
    burst->startSize = {20, 20};
    burst->Emit(5);
    engine.Step(DT);

    DrawList list;
    CollectDrawList(engine, W, H, list);
    EXPECT_TRUE(list.worldQuads.empty());
    ASSERT_EQ(list.screenQuads.size(), size_t{5});
    const Vec2 expected =
        Vec2(Vec2(holder->GetTransform().Position()) * Vec2(W, H) / Vec2(Screen::Width(), Screen::Height()));
    for (const ScreenQuad& q : list.screenQuads) {
        const Vec2 centre = (q.corners[0] + q.corners[2]) * 0.5f;
        EXPECT_LT(glm::distance(centre, expected), 1.0f);
        EXPECT_GT(q.corners[2].x - q.corners[0].x, 1.0f);
    }
}

// Masks on an overlay canvas, whose units are the target's pixels here.
class MaskPictureTest : public ScenePictureTest {
protected:
    GameObject* canvas = nullptr;
    void SetUp() override {
        ScenePictureTest::SetUp();
        canvas = engine.CreateObject("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        Panel(canvas, "Back", {0, 0}, {W, H}, {0.1f, 0.2f, 0.9f, 1});
    }
    template <class T = Image>
    T* Panel(GameObject* parent, const char* name, Vec2 at, Vec2 size, Color color) {
        RectTransform* rect = CreateUIObject(engine, name, &parent->GetTransform());
        rect->anchoredPosition = at;
        rect->sizeDelta = size;
        T* image = rect->GetGameObject().template AddComponent<T>();
        image->color = color;
        return image;
    }
    Mask* MaskOn(Image* image, bool showGraphic) {
        Mask* mask = image->GetGameObject().AddComponent<Mask>();
        mask->showMaskGraphic = showGraphic;
        return mask;
    }
};

// Each mask clips what lies below it to its own shape, and only that: a bar wider than the screen
// shows only inside its mask, and the first mask's shape does not let the second mask's bar through.
TEST_F(MaskPictureTest, TwoMasksClipWhatLiesBelowThemEachToItsOwnShape) {
    const Color red{0.9f, 0.1f, 0.1f, 1}, green{0.1f, 0.8f, 0.1f, 1}, magenta{0.9f, 0.1f, 0.9f, 1};
    Image* left = Panel(canvas, "Left", {-180, 0}, {200, 200}, green);
    MaskOn(left, false);
    Panel(&left->GetGameObject(), "LeftBar", {0, 0}, {W * 2, 60}, red);
    Image* right = Panel(canvas, "Right", {180, 0}, {200, 200}, green);
    MaskOn(right, true);
    Panel(&right->GetGameObject(), "RightBar", {0, 0}, {W * 2, 60}, magenta);
    engine.Step(DT);

    const Picture p = Draw(engine);
    const Vec2 c(W / 2.0f, H / 2.0f);
    struct Probe {
        Vec2 at;
        Hue hue;
        const char* what;
    } probes[] = {
        {{c.x - 180, c.y}, Hue::Red, "the left bar inside its mask, not the right one's"},
        {{c.x + 180, c.y}, Hue::Magenta, "the right bar inside its mask"},
        {{c.x, c.y}, Hue::Blue, "between the masks both bars are clipped"},
        {{30, c.y}, Hue::Blue, "beyond the left mask"},
        {{W - 30, c.y}, Hue::Blue, "beyond the right mask"},
        {{c.x - 180, c.y + 70}, Hue::Blue, "a hidden mask graphic clips without showing"},
        {{c.x + 180, c.y + 70}, Hue::Green, "a shown mask graphic"},
    };
    for (const Probe& probe : probes)
        EXPECT_STREQ(Name(HueOf(p.Mean(probe.at.x, probe.at.y, 2))), Name(probe.hue)) << probe.what;
}

// A cut-out image below a mask draws only outside the mask's shape: the mask is a hole in it, rounded
// corners and all. Without a mask above it, it cuts nothing.
TEST_F(MaskPictureTest, ACutOutImageDrawsOnlyOutsideTheMaskAboveIt) {
    const Color red{0.9f, 0.1f, 0.1f, 1};
    Image* hole = Panel(canvas, "Hole", {0, 0}, {300, 300}, {1, 1, 1, 1});
    hole->cornerRadius = 80;
    Mask* mask = MaskOn(hole, false);
    Panel<Template::CutOutMaskImage>(&hole->GetGameObject(), "Shade", {0, 0}, {W * 3, H * 3}, red);
    engine.Step(DT);

    Picture p = Draw(engine);
    const Vec2 c(W / 2.0f, H / 2.0f);
    struct Probe {
        Vec2 at;
        Hue hue;
        const char* what;
    } probes[] = {
        {{c.x, c.y}, Hue::Blue, "inside the mask: what is behind"},
        {{c.x + 120, c.y - 40}, Hue::Blue, "inside the mask, near its edge"},
        {{c.x, c.y + 400}, Hue::Red, "outside the mask: the image"},
        {{c.x + 200, c.y}, Hue::Red, "just outside the mask"},
        {{c.x + 142, c.y + 142}, Hue::Red, "in the mask's rectangle but outside its rounded corner"},
        {{20, 20}, Hue::Red, "the screen's corner"},
    };
    for (const Probe& probe : probes)
        EXPECT_STREQ(Name(HueOf(p.Mean(probe.at.x, probe.at.y, 1))), Name(probe.hue)) << probe.what;

    mask->SetEnabled(false);
    p = Draw(engine);
    EXPECT_EQ(HueOf(p.Mean(c.x, c.y, 2)), Hue::Red) << "no mask above it: nothing is cut out";
}

// The shipped sample: a shade over the board with a rounded hole over the red toy.
TEST_F(PictureTest, TheCutOutSampleShadesTheBoardAroundTheSpotlight) {
    Toybelt::RegisterAllTypes();
    Resources::SetRoot(TOYBELT_CONTENT_DIR);
    LogCapture log;
    Engine engine;
    ASSERT_NE(LoadScene(engine, "Scenes/Samples/CutOut"), 0);
    engine.Step(DT);
    EXPECT_EQ(log.CountAt(LogLevel::Warning) + log.CountAt(LogLevel::Error), 0);
    const Picture p = Draw(engine);
    GameObject* red = FindByName(engine, "RedToy");
    GameObject* blue = FindByName(engine, "BlueToy");
    ASSERT_NE(red, nullptr);
    ASSERT_NE(blue, nullptr);
    auto brightness = [](Rgb c) { return c.r + c.g + c.b; };
    const Vec2 redBody = Project(red->GetTransform().Position() + Vec3(0, 0.5f, 0));
    const Vec2 blueBody = Project(blue->GetTransform().Position() + Vec3(0, 0.5f, 0));
    EXPECT_EQ(HueOf(p.Mean(redBody.x, redBody.y, 2)), Hue::Red) << "the red toy in the spotlight";
    // The floor just inside the hole and well outside it, left of the red toy.
    const Vec2 hole = Vec2(W / 2.0f, H / 2.0f + 30);
    const Rgb inside = p.Mean(hole.x - 110, hole.y, 2), outside = p.Mean(hole.x - 110, hole.y - 260, 2);
    EXPECT_GT(brightness(inside), 2 * brightness(outside)) << "the board around the hole is shaded";
    // Against the board without the shade: the blue toy is darkened, the red one is not.
    FindByName(engine, "Spotlight")->SetActive(false);
    const Picture plain = Draw(engine);
    EXPECT_LT(brightness(p.Mean(blueBody.x, blueBody.y, 2)),
              0.5f * brightness(plain.Mean(blueBody.x, blueBody.y, 2)))
        << "the blue toy lies in the shade";
    EXPECT_NEAR(brightness(p.Mean(redBody.x, redBody.y, 2)), brightness(plain.Mean(redBody.x, redBody.y, 2)),
                0.05f)
        << "the red toy is seen as it is";
}

TEST_F(ScenePictureTest, AMissingSpriteIsDrawnAsACheckerWithOneWarning) {
    Resources::SetRoot(TOYBELT_CONTENT_DIR);
    GameObject* canvasObject = engine.CreateObject("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();
    RectTransform* icon = CreateUIObject(engine, "Icon", &canvasObject->GetTransform());
    icon->sizeDelta = {300, 300};
    icon->GetGameObject().AddComponent<Image>()->sprite = "no_such_sprite";
    engine.Step(DT);
    const Picture p = Draw(engine);
    EXPECT_EQ(log.Count(LogLevel::Warning, "no_such_sprite.png"), 1);
    EXPECT_EQ(HueOf(p.Mean(W / 2.0f - 75, H / 2.0f + 75, 4)), Hue::Magenta)
        << "the top-left quarter of the checker";
}

}  // namespace
}  // namespace tb
