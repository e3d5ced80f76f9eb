// The in-game HUD of the shipped UI on the screens players have: every pill inside the screen below
// a safe margin at the top (notches), and no two of them touching; the restart button's tooltip
// never covers the button it explains.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/CameraAngles/BoardFraming.h"
#include "game/PartBoxModule/BoxTrail.h"
#include "game/Registration/GameTypes.h"
#include "game/ToyModule/ToyEvents.h"
#include "game/UI/CanvasController.h"
#include "game/UI/TutorialHints.h"
#include "platform/app/Application.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneFile.h"
#include "platform/camera/Camera.h"
#include "platform/camera/Screen.h"
#include "platform/core/Random.h"
#include "platform/physics/Taps.h"
#include "platform/scene/EngineApi.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UI.h"
#include "template/Events/Events.h"
#include "template/ObjectTrailModule/ObjectCounter.h"

namespace Toybelt {
namespace {

// One frame at 60 steps a second, so the loops below count game time: 60 steps are one second, 30
// are half a second.
constexpr float DT = 1.0f / 60;

// A screen rectangle in pixels with y pointing up, so bottom is the smaller of the two y values.
struct ScreenRect {
    float left, bottom, right, top;
    // Treats the other rectangle as grown by the gap on each side. With a gap of 10.8, a pill
    // ending at x = 100 and one starting at 105 count as touching if their heights meet too, since
    // 105 < 110.8. The comparisons are strict, so with a gap of 0 two rectangles may share an
    // edge.
    bool Overlaps(const ScreenRect& o, float gap) const {
        return left < o.right + gap && o.left < right + gap && bottom < o.top + gap && o.bottom < top + gap;
    }
};

// Takes the smallest and largest x and y of the corners, so neither the order of the corners nor a
// rotated element matters: the result is the upright box around them.
ScreenRect RectOf(const tb::RectTransform& r) {
    const auto c = r.WorldCorners();  // an overlay canvas: world units are screen pixels
    // Starts from a real corner, because starting from zeros would stretch the box to the screen's
    // origin.
    ScreenRect s{c[0].x, c[0].y, c[0].x, c[0].y};
    for (const tb::Vec3& p : c) {
        s.left = std::min(s.left, p.x);
        s.right = std::max(s.right, p.x);
        s.bottom = std::min(s.bottom, p.y);
        s.top = std::max(s.top, p.y);
    }
    return s;
}

// Opens the real main scene at a chosen screen size and finds HUD elements by path. Screen size,
// event channels, asset cache and data path are global, so they are set or cleared around each
// test.
struct HudLayoutTest : testing::Test {
    // The test's name and the process id keep the saved data of tests running side by side apart.
    std::filesystem::path data =
        std::filesystem::temp_directory_path() /
        (std::string("toybelt_hud_") + testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
         std::to_string(::getpid()));
    // Held by pointer so that Open can drop the old world before it builds the next one.
    std::unique_ptr<tb::Engine> engine;

    void SetUp() override {
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
        std::filesystem::create_directories(data);
        tb::Application::SetPersistentDataPath(data);
        RegisterAllTypes();
        tb::Resources::SetRoot(TOYBELT_CONTENT_DIR);
    }
    void TearDown() override {
        // The engine goes before the channels and the cache, so its objects are destroyed while
        // what they may still refer to exists.
        engine.reset();
        ClearToyChannels();
        Template::ClearTemplateChannels();
        tb::Resources::ClearCache();
        tb::Screen::ResetSize();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
    // Starts a new world for one screen size and leaves it with the game panel showing. A test
    // calls this once per size, so whatever the last size left behind is cleared first.
    void Open(int w, int h) {
        engine.reset();
        ClearToyChannels();
        Template::ClearTemplateChannels();
        tb::Resources::ClearCache();
        // A fixed seed gives each size the same random sequence.
        tb::Random::InitState(1);
        // The size is set before the engine and the scene exist, so the layout is made for this
        // screen from the start.
        tb::Screen::SetSize(w, h);
        engine = std::make_unique<tb::Engine>();
        ASSERT_NE(tb::LoadScene(*engine, "Scenes/Main"), 0);
        // The controller may take some frames to appear; the wait ends as soon as it does, or
        // after one second of game time.
        for (int i = 0; i < 60 && !CanvasController::instance(); ++i) engine->Step(DT);
        ASSERT_NE(CanvasController::instance(), nullptr);
        CanvasController::instance()->ShowPanelNow(CanvasType::GamePanel);
        // Half a second for the panel and its layout to settle before anything is measured.
        for (int i = 0; i < 30; ++i) engine->Step(DT);
    }
    // The path starts below the canvas controller's own object. A wrong path is reported here by
    // name, and the null result lets the caller stop with its own ASSERT; an object without a
    // RectTransform gives null as well.
    tb::RectTransform* Element(const std::string& path) {
        tb::Transform* root = &CanvasController::instance()->GetTransform();
        tb::Transform* t = root->Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? t->GetGameObject().GetComponent<tb::RectTransform>() : nullptr;
    }
};

TEST_F(HudLayoutTest, ThePillsStayOnScreenBelowTheNotchAndApartFromEachOther) {
    const struct {
        int w, h;
    } sizes[] = {{1080, 2340}, {1170, 2532}, {720, 1280}, {1280, 720}, {390, 844}, {844, 390}};
    const char* pills[] = {"GamePanel/RestartButton", "GamePanel/LevelBadge", "GamePanel/Gold"};
    for (const auto& s : sizes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        Open(s.w, s.h);
        std::vector<ScreenRect> rects;
        for (const char* pill : pills) {
            tb::RectTransform* r = Element(pill);
            ASSERT_NE(r, nullptr);
            const ScreenRect rect = RectOf(*r);
            EXPECT_GE(rect.left, 0) << pill;
            EXPECT_LE(rect.right, static_cast<float>(s.w)) << pill;
            EXPECT_GE(rect.bottom, 0) << pill;
            // The top 1.5 percent must stay free: on a screen 2340 high a pill may reach 2304.9 at
            // most.
            EXPECT_LE(rect.top, static_cast<float>(s.h) * 0.985f) << pill << " keeps clear of the notch";
            rects.push_back(rect);
        }
        // The space asked for grows with the shorter side: 10.8 pixels at 1080x2340 and 3.9 at
        // 390x844.
        const float gap = 0.01f * static_cast<float>(std::min(s.w, s.h));
        // Starting j after i compares each pair once and no pill with itself.
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j)
                EXPECT_FALSE(rects[i].Overlaps(rects[j], gap)) << pills[i] << " and " << pills[j] << " touch";
    }
}

TEST_F(HudLayoutTest, TheRestartTooltipNeverCoversTheButton) {
    for (const auto& s : {std::pair{720, 1280}, std::pair{390, 844}, std::pair{1280, 720}}) {
        SCOPED_TRACE(std::to_string(s.first) + "x" + std::to_string(s.second));
        Open(s.first, s.second);
        tb::RectTransform* button = Element("GamePanel/RestartButton");
        tb::RectTransform* tip = Element("ToolTip/Back");
        ASSERT_NE(button, nullptr);
        ASSERT_NE(tip, nullptr);
        // The button is measured once per screen size; the tooltip is measured again after each
        // pointer move.
        const ScreenRect b = RectOf(*button);
        // The pointer rests on the button's middle, then on its lower right corner.
        for (const tb::Vec2 at : {tb::Vec2{(b.left + b.right) / 2, (b.bottom + b.top) / 2},
                                  tb::Vec2{b.right - 4, b.bottom + 4}}) {
            // The move is only queued, so frames must run before it takes effect; 20 of them also
            // give the tooltip a third of a second to appear.
            engine->Service<tb::Taps>().QueuePointerMove(at);
            for (int i = 0; i < 20; ++i) engine->Step(DT);
            const auto* group = Element("ToolTip")->GetGameObject().GetComponent<tb::CanvasGroup>();
            ASSERT_NE(group, nullptr);
            // Without this the overlap check below would pass for a tooltip that never showed.
            EXPECT_GT(group->alpha, 0.5f) << "the tooltip shows";
            EXPECT_FALSE(RectOf(*tip).Overlaps(b, 0)) << "pointer at " << at.x << "," << at.y;
        }
    }
}

TEST_F(HudLayoutTest, TheTutorialBubbleLeavesThePillsTheBeltAndItsCountInSight) {
    const struct { int w, h; } sizes[] = {{390, 844}, {1170, 2532}, {844, 390}, {1280, 720}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        Open(s.w, s.h);  // a first run: the first hint comes
        TutorialHints* hints = engine->FindFirstActive<TutorialHints>();
        ASSERT_NE(hints, nullptr);
        // Waits up to three seconds of game time. A negative Showing() means no hint is up.
        for (int i = 0; i < 180 && hints->Showing() < 0; ++i) engine->Step(DT);
        ASSERT_GE(hints->Showing(), 0) << "no hint came";
        // Measured only once a hint is showing, so the box is the one the player sees.
        const ScreenRect bubble = RectOf(*hints->bubble.Get());
        for (const char* pill : {"GamePanel/RestartButton", "GamePanel/LevelBadge", "GamePanel/Gold"}) {
            tb::RectTransform* r = Element(pill);
            ASSERT_NE(r, nullptr);
            EXPECT_FALSE(bubble.Overlaps(RectOf(*r), 0)) << "the bubble covers " << pill;
        }
        // The words fit the bubble, in as many lines as they need.
        const tb::Text* words = hints->text.Get();
        ASSERT_NE(words, nullptr);
        const tb::RectTransform* own = words->GetGameObject().GetComponent<tb::RectTransform>();
        ASSERT_NE(own, nullptr);
        const ScreenRect room = RectOf(*own);
        // The preferred text sizes are in canvas units while RectOf gives pixels. A text 300 units
        // wide at a scale of 0.5 needs 150 pixels; the half pixel added below absorbs rounding.
        const float scale = hints->canvas->EffectiveScaleFactor();
        EXPECT_LE(words->PreferredWidth() * scale, room.right - room.left + 0.5f) << words->text;
        EXPECT_LE(words->PreferredHeight() * scale, room.top - room.bottom + 0.5f) << words->text;
        // The belt's boxes and the count of boxes to come stay in sight.
        const tb::Camera* camera = tb::Camera::Main();
        ASSERT_NE(camera, nullptr);
        auto* trail = engine->FindFirstActive<BoxTrail>();
        ASSERT_NE(trail, nullptr);
        for (const tb::Ref<Template::BaseMono>& box : trail->_objects) {
            // An empty reference becomes an empty optional, so it fails the assertion below
            // instead of being dereferenced.
            const std::optional<tb::Bounds> b = box.Get() ? DrawnBounds(box->GetGameObject()) : std::nullopt;
            ASSERT_TRUE(b.has_value());
            // An inside-out rectangle: the first projected corner replaces all four sides, and
            // later corners can only widen it.
            ScreenRect seen{1e9f, 1e9f, -1e9f, -1e9f};
            for (int i = 0; i < 8; ++i) {
                // The three bits of i choose the lower or upper bound on each axis, which gives
                // the eight corners. For i = 5 that is the largest x, the smallest y and the
                // largest z. After projection the outermost point on screen can be any of them.
                const tb::Vec3 p = camera->WorldToScreenPoint({(i & 1) ? b->Max().x : b->Min().x,
                                                               (i & 2) ? b->Max().y : b->Min().y,
                                                               (i & 4) ? b->Max().z : b->Min().z});
                seen = {std::min(seen.left, p.x), std::min(seen.bottom, p.y), std::max(seen.right, p.x),
                        std::max(seen.top, p.y)};
            }
            EXPECT_FALSE(bubble.Overlaps(seen, 0)) << "the bubble covers a box on the belt";
        }
        const Template::ObjectCounter* counter = trail->objectCounter.Get();
        ASSERT_NE(counter, nullptr);
        const tb::Vec3 label = camera->WorldToScreenPoint(counter->GetTransform().Position());
        // The label's position is a single point, so it is widened to a square of two pixels to
        // fit Overlaps. This tests the label's anchor, not the full width of its text.
        EXPECT_FALSE(bubble.Overlaps({label.x - 1, label.y - 1, label.x + 1, label.y + 1}, 0))
            << "the bubble covers the count of boxes to come";
    }
}

}  // namespace
}  // namespace Toybelt
