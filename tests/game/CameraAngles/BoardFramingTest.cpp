// The board fills the phone: the fit itself on made-up boards, then the shipped levels through the
// main camera at the screen sizes players have (portrait 3:4 to 9:21, and landscape).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "game/CameraAngles/BoardFraming.h"
#include "game/PartBoxModule/BoxTrail.h"
#include "game/Registration/GameTypes.h"
#include "game/ToyModule/Toy.h"
#include "game/ToyModule/ToyEvents.h"
#include "platform/app/Application.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneFile.h"
#include "platform/camera/Camera.h"
#include "platform/camera/Screen.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/EngineApi.h"
#include "template/Events/Events.h"
#include "template/LevelModule/LevelManager.h"

namespace Toybelt {
namespace {

// One frame at 60 per second, the step for every Engine::Step here; Play's three seconds come to
// about 180 of them.
constexpr float DT = 1.0f / 60;

// Turns two opposite corners into centre and half-size. {-4.5, 0, -7} to {4.5, 1.7, 2} gives
// centre {0, 0.85, -2.5} and extents {4.5, 0.85, 4.5}. lo must not exceed hi on any axis, or that
// extent turns negative.
tb::Bounds Box(tb::Vec3 lo, tb::Vec3 hi) {
    tb::Bounds b;
    b.center = (lo + hi) * 0.5f;
    b.extents = (hi - lo) * 0.5f;
    return b;
}

// Each case is a round trip: FitCameraPosition picks the camera's place, then ProjectedBand tells
// where the board lands from there, and that must match the band asked for.
TEST(BoardFit, TheBoardTouchesTheTighterPairOfEdgesAndStaysInsideTheBand) {
    struct Case {
        const char* what;
        tb::Bounds board;
        float pitch, fov, aspect;
        // Shares of the screen in the order left, right, bottom, top, so {0.03, 0.97, 0.05, 0.9}
        // leaves 3% free at each side, 5% below and 10% above.
        ScreenBand band;
    };
    // Aspect is width over height: 390 / 844 is about 0.46 and 844 / 390 about 2.16, so the same
    // wide board is tried with either direction likely to bind.
    const Case cases[] = {
        {"wide board, tall phone",
         Box({-4.5f, 0, -7}, {4.5f, 1.7f, 2}),
         50,
         59,
         390.0f / 844,
         {0.03f, 0.97f, 0.05f, 0.9f}},
        {"wide board, landscape",
         Box({-4.5f, 0, -7}, {4.5f, 1.7f, 2}),
         50,
         50,
         844.0f / 390,
         {0.02f, 0.98f, 0.02f, 0.95f}},
        {"deep board, square", Box({-2, 0, -10}, {2, 1, 10}), 60, 45, 1, {0.1f, 0.9f, 0.1f, 0.9f}},
        {"off-centre board, steep view", Box({3, 0, 5}, {9, 2, 8}), 80, 40, 0.5f, {0, 1, 0.2f, 0.8f}},
        {"a flat point-like board",
         Box({1, 0, 1}, {1.01f, 0, 1.01f}),
         45,
         60,
         0.56f,
         {0.1f, 0.9f, 0.1f, 0.9f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const tb::Quat rotation = tb::QuatFromEuler({c.pitch, 0, 0});
        const tb::Vec3 at = FitCameraPosition(c.board, rotation, c.fov, c.aspect, c.band);
        const ScreenBand seen = ProjectedBand(c.board, at, rotation, c.fov, c.aspect);
        constexpr float eps = 1e-3f;
        EXPECT_GE(seen.left, c.band.left - eps);
        EXPECT_LE(seen.right, c.band.right + eps);
        EXPECT_GE(seen.bottom, c.band.bottom - eps);
        EXPECT_LE(seen.top, c.band.top + eps);
        // Staying inside the band is not enough, as a camera far away would pass too. One
        // direction has to fill its band; each of the two edges may be off by eps, so a band 0.94
        // wide needs at least 0.938.
        const bool widthTouches = seen.right - seen.left >= c.band.right - c.band.left - 2 * eps;
        const bool heightTouches = seen.top - seen.bottom >= c.band.top - c.band.bottom - 2 * eps;
        EXPECT_TRUE(widthTouches || heightTouches) << "the board could be larger";
        // In front of the camera: every corner ahead of it.
        const tb::Vec3 forward = rotation * tb::VEC3_FORWARD;
        // The three low bits of i choose max or min for x, y and z, which visits all eight
        // corners: i = 5 is max x, min y, max z. The other corner loops here work the same way.
        for (int i = 0; i < 8; ++i) {
            const tb::Vec3 p{(i & 1) ? c.board.Max().x : c.board.Min().x,
                             (i & 2) ? c.board.Max().y : c.board.Min().y,
                             (i & 4) ? c.board.Max().z : c.board.Min().z};
            // A perspective divide mirrors points behind the camera, and they can still land
            // inside the band, so depth along the view direction is checked on its own.
            EXPECT_GT(glm::dot(p - at, forward), 0.0f);
        }
    }
}

// On a narrow screen the width binds and height is left over; a steeper view uses it by showing
// more of the board's depth. The authored pitch is 50 degrees and the limit 64, so the tall result
// must lie between the two.
TEST(BoardFit, ATallScreenTiltsTheViewDownNoFurtherThanItsLimit) {
    const tb::Bounds board = Box({-4.5f, 0, -7}, {4.5f, 1.7f, 2});
    const ScreenBand band{0.03f, 0.97f, 0.04f, 0.9f};
    const tb::Quat authored = tb::QuatFromEuler({50, 0, 0});
    const ViewPose tall = FitView(board, authored, 64, 59, 9.0f / 21, band);
    EXPECT_GT(tb::EulerFromQuat(tall.rotation).x, 50.5f);
    EXPECT_LE(tb::EulerFromQuat(tall.rotation).x, 64.01f);
    const ViewPose wide = FitView(board, authored, 64, 50, 16.0f / 9, band);
    EXPECT_NEAR(tb::EulerFromQuat(wide.rotation).x, 50, 0.01f) << "the height already binds in landscape";
    const ViewPose fixed = FitView(board, authored, 0, 59, 9.0f / 21, band);
    EXPECT_NEAR(tb::EulerFromQuat(fixed.rotation).x, 50, 0.01f) << "no limit: the view keeps its angle";
}

// The margin is added on both sides: a board 8 by 10 gets a table 8 + 2 = 10 by 10 + 2 = 12,
// inside the 14 by 17 limit. The second board is 34 wide and would need 36, so only its width is
// cut.
TEST(BoardTableFit, ALayoutPastTheLargestTableIsReportedOnceNamingTheLevelAndTheBoardIsCutToTheTable) {
    tb::Engine engine;
    RegisterAllTypes();
    auto* table = engine.CreateObject("Table")->AddComponent<BoardTable>();
    table->margin = 1;
    table->maxSize = {14, 17};
    {
        // The inner scope ends this capture before the next one starts, which keeps the fitting
        // and the oversized layout apart in the counts.
        tb::LogCapture log;
        const tb::Bounds fits = table->FitTo(Box({-4, 0, -7}, {4, 2, 3}), "Level5");
        EXPECT_EQ(log.CountAt(tb::LogLevel::Warning), 0);
        EXPECT_NEAR(table->GetTransform().LocalScale().x, 10, 1e-4f);
        EXPECT_NEAR(table->GetTransform().LocalScale().z, 12, 1e-4f);
        EXPECT_NEAR(table->GetTransform().Position().z, -2, 1e-4f) << "centred on the board";
        EXPECT_NEAR(fits.Size().x, 8, 1e-4f) << "a board that fits is kept whole";
    }
    tb::LogCapture log;
    const tb::Bounds cut = table->FitTo(Box({-4, 0, -7}, {30, 2, 3}), "Level21");
    EXPECT_EQ(log.Count(tb::LogLevel::Warning, "Levels/Level21.json"), 1) << "one message naming the file";
    EXPECT_TRUE(log.Contains(tb::LogLevel::Warning, "the largest table is 14.0 by 17.0"));
    // Board and table are both 14 wide after the cut: the returned bounds reach the table's edge,
    // with no margin taken off.
    EXPECT_NEAR(table->GetTransform().LocalScale().x, 14, 1e-4f) << "drawn at its largest";
    EXPECT_NEAR(cut.Size().x, 14, 1e-4f) << "the framing takes only what lies on the table";
}

// Plays the shipped content in a real engine. The data folder's name holds the test name and the
// process id, so tests running in parallel processes don't delete each other's files.
struct ShippedBoardTest : testing::Test {
    std::filesystem::path data =
        std::filesystem::temp_directory_path() /
        (std::string("toybelt_framing_") + testing::UnitTest::GetInstance()->current_test_info()->name() +
         "_" + std::to_string(::getpid()));
    // Held by pointer because Play builds a new engine for each level and screen size within one
    // test.
    std::unique_ptr<tb::Engine> engine;

    void SetUp() override {
        // The error_code overload keeps a failed clean-up from throwing; create_directories below
        // has no such argument, so a folder that can't be made fails the test.
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
        std::filesystem::create_directories(data);
        tb::Application::SetPersistentDataPath(data);
        RegisterAllTypes();
        tb::Resources::SetRoot(TOYBELT_CONTENT_DIR);
    }
    void TearDown() override {
        // The engine goes first, while the channels and cached assets its objects may use are
        // still there. It also has to be gone before the test ends, since the listener in the test
        // main fails a test that leaves one current.
        engine.reset();
        ClearToyChannels();
        Template::ClearTemplateChannels();
        tb::Resources::ClearCache();
        tb::Screen::ResetSize();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
    // The shipped game at `level` on a w x h screen, once the camera has glided into the play view.
    void Play(int level, int w, int h) {
        // The old engine must go before the new one is made: assigning make_unique alone would
        // construct the second while the first is still alive.
        engine.reset();
        ClearToyChannels();
        Template::ClearTemplateChannels();
        tb::Resources::ClearCache();
        // The same seed for each run, so a level plays out alike at each screen size and the sizes
        // can be compared.
        tb::Random::InitState(1);
        // Set before the scene loads, so nothing in it starts out with the previous run's screen
        // size.
        tb::Screen::SetSize(w, h);
        engine = std::make_unique<tb::Engine>();
        // A failed ASSERT leaves only Play, not the test that called it; the caller carries on
        // with whatever engine state there is.
        ASSERT_NE(tb::LoadScene(*engine, "Scenes/Main"), 0);
        auto* levels = engine->FindFirstActive<Template::BaseLevelManager>();
        ASSERT_NE(levels, nullptr);
        // Both numbers are set before the first Step, so the level that starts is the one asked
        // for.
        levels->originalLevel = levels->fakeLevel = level;
        for (int i = 0; i < static_cast<int>(3.0f / DT); ++i) engine->Step(DT);
    }
    // The board's corners through the main camera, in shares of the screen.
    ScreenBand Seen() {
        auto* framing = engine->FindFirstActive<BoardFraming>();
        EXPECT_NE(framing, nullptr);
        // Starts inside out so that the first corner sets both sides: a corner at x 0.4 makes left
        // min(1, 0.4) and right max(0, 0.4). Returned untouched after a failure, its width and
        // height are -1, which also fails the callers' span checks.
        ScreenBand out{1, 0, 1, 0};
        if (!framing || !framing->Board()) {
            // ADD_FAILURE with a return, because the ASSERT macros only compile in functions that
            // return void.
            ADD_FAILURE() << "no board measured";
            return out;
        }
        const tb::Bounds b = *framing->Board();
        const tb::Camera* cam = tb::Camera::Main();
        for (int i = 0; i < 8; ++i) {
            const tb::Vec3 v =
                cam->WorldToViewportPoint({(i & 1) ? b.Max().x : b.Min().x, (i & 2) ? b.Max().y : b.Min().y,
                                           (i & 4) ? b.Max().z : b.Min().z});
            out.left = std::min(out.left, v.x);
            out.right = std::max(out.right, v.x);
            out.bottom = std::min(out.bottom, v.y);
            out.top = std::max(out.top, v.y);
        }
        return out;
    }
};

// Each pair of level and screen size gets a fresh engine through Play, and the board is measured
// by the real camera rather than by the fit's own projection.
TEST_F(ShippedBoardTest, TheBoardFillsPortraitWidthsAndLandscapeHeightsOnScreen) {
    struct Size {
        int w, h;
    };
    const Size sizes[] = {{390, 844}, {1170, 2532}, {844, 390}, {768, 1024}, {1080, 2520}, {1280, 720}};
    for (const int level : {1, 5, 14, 20}) {
        for (const Size s : sizes) {
            SCOPED_TRACE("level " + std::to_string(level) + " at " + std::to_string(s.w) + "x" +
                         std::to_string(s.h));
            Play(level, s.w, s.h);
            const ScreenBand seen = Seen();
            // The band comes from the framing itself, so the board is held to the area the fit
            // aimed at on this screen. The fixed limits further down keep that band from being too
            // small or from reaching under the top bar.
            const ScreenBand band = engine->FindFirstActive<BoardFraming>()->Band();
            EXPECT_GE(seen.left, band.left - 1e-3f);
            EXPECT_LE(seen.right, band.right + 1e-3f);
            EXPECT_GE(seen.bottom, band.bottom - 1e-3f);
            EXPECT_LE(seen.top, band.top + 1e-3f) << "below the top bar";
            if (s.w < s.h) {
                EXPECT_LE(band.top, 0.95f) << "the top bar keeps its room";
                EXPECT_GE(seen.right - seen.left, 0.9f) << "portrait: the board spans the width";
            } else {
                EXPECT_GE(seen.top - seen.bottom, 0.8f) << "landscape: the board spans the height";
            }
        }
    }
}

// The box only has to lie within the screen, 0 to 1 both ways, not within the board's narrower
// band.
TEST_F(ShippedBoardTest, TheBoxAboutToDeliverIsWhollyOnScreen) {
    for (const auto& s : {std::pair{390, 844}, std::pair{1170, 2532}, std::pair{844, 390}}) {
        SCOPED_TRACE(std::to_string(s.first) + "x" + std::to_string(s.second));
        Play(5, s.first, s.second);
        auto* trail = engine->FindFirstActive<BoxTrail>();
        ASSERT_NE(trail, nullptr);
        // Must stop the test here, since front() on an empty container is undefined.
        ASSERT_FALSE(trail->_objects.empty());
        Template::BaseMono* front = trail->_objects.front().Get();
        ASSERT_NE(front, nullptr);
        const std::optional<tb::Bounds> box = DrawnBounds(front->GetGameObject());
        ASSERT_TRUE(box.has_value());
        const tb::Camera* cam = tb::Camera::Main();
        for (int i = 0; i < 8; ++i) {
            const tb::Vec3 v = cam->WorldToViewportPoint({(i & 1) ? box->Max().x : box->Min().x,
                                                          (i & 2) ? box->Max().y : box->Min().y,
                                                          (i & 4) ? box->Max().z : box->Min().z});
            EXPECT_GE(v.x, 0.0f);
            EXPECT_LE(v.x, 1.0f);
            EXPECT_GE(v.y, 0.0f);
            EXPECT_LE(v.y, 1.0f);
        }
    }
}

TEST_F(ShippedBoardTest, EveryToyStandsOnTheTable) {
    for (const int level : {5, 14, 20}) {
        SCOPED_TRACE("level " + std::to_string(level));
        Play(level, 390, 844);
        tb::GameObject* table = nullptr;
        // The callback returns true to go on and false to stop, so the search ends at the first
        // object with this name.
        engine->ForEachObject([&](tb::GameObject& o) {
            if (o.name == "Table") table = &o;
            return table == nullptr;
        });
        ASSERT_NE(table, nullptr);
        const tb::Transform& t = table->GetTransform();
        // The table's world scale is read as its size, which is how FitTo sizes it, so half of it
        // is the distance from the centre to an edge.
        const tb::Vec3 c = t.Position(), half = t.LossyScale() * 0.5f;
        int toys = 0;
        engine->ForEachObject([&](tb::GameObject& o) {
            if (!o.ActiveInHierarchy() || !o.GetComponent<Toy>()) return true;
            ++toys;
            // The whole toy with its tray, and a hand's breadth of table around it.
            const std::optional<tb::Bounds> drawn = DrawnBounds(o);
            // EXPECT and an early return, as an ASSERT can't be used in a lambda that returns
            // bool. Returning true moves on to the next object.
            EXPECT_TRUE(drawn.has_value()) << o.name;
            if (!drawn) return true;
            constexpr float room = 0.6f;
            // A toy reaching x = 3 needs the table's edge at 3.6 or beyond; the other three sides
            // follow the same rule.
            EXPECT_LE(drawn->Max().x + room, c.x + half.x) << o.name;
            EXPECT_GE(drawn->Min().x - room, c.x - half.x) << o.name;
            EXPECT_LE(drawn->Max().z + room, c.z + half.z) << o.name << " past the back edge";
            EXPECT_GE(drawn->Min().z - room, c.z - half.z) << o.name;
            return true;
        });
        // Without this the test would pass on a level where no toy was found.
        EXPECT_GT(toys, 0);
    }
}

// The framing keeps the table it found; once that one is switched off, the next fit sizes the one
// that is on.
TEST_F(ShippedBoardTest, AFitAfterTheTableIsSwitchedOffSizesTheTableThatIsOn) {
    Play(5, 390, 844);
    auto* framing = engine->FindFirstActive<BoardFraming>();
    ASSERT_NE(framing, nullptr);
    auto* shipped = engine->FindFirstActive<BoardTable>();
    ASSERT_NE(shipped, nullptr);
    // A copy taken before the switch, used both as the size the spare must reach and as proof that
    // the old table didn't change.
    const tb::Vec3 shippedScale = shipped->GetTransform().LocalScale();
    shipped->GetGameObject().SetActive(false);
    auto* spare = engine->CreateObject("Spare table")->AddComponent<BoardTable>();
    // The same margin and limits as the shipped table, so the same board must give the same size.
    spare->margin = shipped->margin;
    spare->minSize = shipped->minSize;
    spare->maxSize = shipped->maxSize;
    // Far from the board, so the position check below can't pass just because the spare already
    // stood there.
    spare->GetTransform().SetPosition({50, 0, 50});
    // Called directly with no Step in between, so the new table has to be found and sized within
    // this call.
    framing->Refit();
    ASSERT_TRUE(framing->Board().has_value());
    const tb::Transform& t = spare->GetTransform();
    EXPECT_NEAR(t.LocalScale().x, shippedScale.x, 1e-3f) << "sized to the board as the shipped one was";
    EXPECT_NEAR(t.Position().x, framing->Board()->center.x, 1e-3f) << "moved under the board";
    // Compared exactly, without a tolerance, because a table that is switched off must not be
    // written to at all.
    EXPECT_EQ(shipped->GetTransform().LocalScale(), shippedScale) << "the switched-off table is left be";
}

TEST_F(ShippedBoardTest, AToyBehindAnotherShowsItsLowerHalfOverTheToyInFront) {
    // The middle of the back toy's height stands clear above the top of the toy just in front of it,
    // on every screen shape (landscape sees the table from lower down and looks down more steeply).
    for (const auto& s : {std::pair{390, 844}, std::pair{1170, 2532}, std::pair{844, 390}}) {
        for (const int level : {5, 14}) {
            SCOPED_TRACE("level " + std::to_string(level) + " at " + std::to_string(s.first) + "x" +
                         std::to_string(s.second));
            Play(level, s.first, s.second);
            std::vector<tb::Bounds> toys;
            engine->ForEachObject([&](tb::GameObject& o) {
                if (o.ActiveInHierarchy() && o.GetComponent<Toy>())
                    if (const std::optional<tb::Bounds> b = DrawnBounds(o)) toys.push_back(*b);
                return true;
            });
            ASSERT_GT(toys.size(), 4u);
            const tb::Camera* cam = tb::Camera::Main();
            int pairs = 0;
            for (const tb::Bounds& back : toys)
                for (const tb::Bounds& front : toys) {
                    const float dz = back.center.z - front.center.z;
                    // Keeps pairs in the same column, at most 0.3 apart in x, with the back toy
                    // more than 0.1 and up to 2 units further along z. A toy paired with itself
                    // has dz 0 and drops out, as does each pair taken the wrong way round.
                    if (std::abs(back.center.x - front.center.x) > 0.3f || dz <= 0.1f || dz > 2.0f) continue;
                    ++pairs;
                    const float middle = cam->WorldToViewportPoint(back.center).y;
                    // The highest of the front toy's eight projected corners, starting from the
                    // screen's bottom edge; the back toy's centre has to project above it.
                    float frontTop = 0;
                    for (int i = 0; i < 8; ++i)
                        frontTop = std::max(
                            frontTop, cam->WorldToViewportPoint({(i & 1) ? front.Max().x : front.Min().x,
                                                                 (i & 2) ? front.Max().y : front.Min().y,
                                                                 (i & 4) ? front.Max().z : front.Min().z})
                                          .y);
                    EXPECT_GT(middle, frontTop)
                        << "the back toy at x " << back.center.x << " z " << back.center.z;
                }
            // Shows that the distance filter let some neighbours through; with no pairs the loop
            // would have checked nothing.
            EXPECT_GT(pairs, 0);
        }
    }
}

}  // namespace
}  // namespace Toybelt
