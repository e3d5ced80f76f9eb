// What a phone player reads off the board, drawn offscreen at 390 x 844 by the GL renderer: the
// stand-ins of missing legs show, a blocked toy looks blocked until its way is free, and a refused
// tap shows a cross that goes away by itself. Each check compares two pictures of one scene that
// differ in one thing, so it measures what that thing adds to the screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/PartBoxModule/BoxTrail.h"
#include "game/PartBoxModule/PartBoxIcons.h"
#include "game/Registration/GameTypes.h"
#include "game/ToyModule/Toy.h"
#include "game/ToyModule/ToyCues.h"
#include "game/UI/CanvasController.h"
#include "platform/app/Application.h"
#include "platform/assets/ImageData.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneFile.h"
#include "platform/camera/Camera.h"
#include "platform/camera/Screen.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Taps.h"
#include "platform/render/DrawList.h"
#include "platform/render/GlRenderer.h"
#include "platform/scene/EngineApi.h"
#include "platform/window/Window.h"
#include "template/ColorModule/ColorComponent.h"
#include "template/ColorModule/ColorSettings.h"
#include "template/LevelModule/LevelManager.h"
#include "template/Tutorial/TutorialManager.h"
#include "tests/platform/render/TestGl.h"

namespace tb {
namespace {

constexpr int W = 390, H = 844;
constexpr float DT = 1.0f / 60;

// One offscreen context for the whole test program, shared with the other picture tests.
using Gl = test::TestGl;

ImageData Draw(Engine& engine) {
    Gl& gl = Gl::Get();
    DrawList list;
    const unsigned target = gl.gl.Target(W, H);
    CollectDrawList(engine, W, H, list);
    gl.renderer.Draw(list, target);
    return gl.gl.ReadPixels();
}

// Pixels (of the whole picture) whose colour differs by more than a faint shading change.
int Changed(const ImageData& a, const ImageData& b) {
    int n = 0;
    for (size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4) {
        const int d = std::abs(a.rgba[i] - b.rgba[i]) + std::abs(a.rgba[i + 1] - b.rgba[i + 1]) +
                      std::abs(a.rgba[i + 2] - b.rgba[i + 2]);
        if (d > 40) ++n;
    }
    return n;
}

struct Look {
    float saturation = 0, brightness = 0;
};
// Mean saturation and brightness of the (2n+1)^2 pixels around screen point p (y from the bottom).
Look LookAt(const ImageData& image, Vec2 p, int n = 4) {
    Look sum;
    int count = 0;
    for (int dy = -n; dy <= n; ++dy)
        for (int dx = -n; dx <= n; ++dx) {
            const int x = static_cast<int>(p.x) + dx, y = image.height - 1 - (static_cast<int>(p.y) + dy);
            if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
            const uint8_t* c = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
            const float hi = std::max({c[0], c[1], c[2]}) / 255.0f,
                        lo = std::min({c[0], c[1], c[2]}) / 255.0f;
            sum.saturation += hi > 0 ? (hi - lo) / hi : 0;
            sum.brightness += hi;
            ++count;
        }
    if (count) sum = {sum.saturation / count, sum.brightness / count};
    return sum;
}

GameObject* FindByName(Engine& engine, const std::string& name) {
    GameObject* found = nullptr;
    engine.ForEachObject([&](GameObject& o) {
        if (o.ActiveInHierarchy() && o.name == name) found = &o;
        return found == nullptr;
    });
    return found;
}

class BoardPictureTest : public testing::Test {
protected:
    std::unique_ptr<Engine> engine;
    std::filesystem::path data;

    void SetUp() override {
        if (!Gl::Get().ok) GTEST_FAIL() << "no offscreen GL context: " << Gl::Get().error;
        Screen::SetSize(W, H);
    }
    void TearDown() override {
        engine.reset();
        Application::SetPersistentDataPath({});
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
        Screen::ResetSize();
        Resources::SetRoot({});
    }
    // The shipped game at `level` in the play view, as the runner starts it.
    void Start(int level) {
        Random::InitState(1);
        data =
            std::filesystem::temp_directory_path() / ("toybelt_board_picture_" + std::to_string(::getpid()));
        std::filesystem::create_directories(data);
        Application::SetPersistentDataPath(data);
        Toybelt::RegisterAllTypes();
        Resources::SetRoot(TOYBELT_CONTENT_DIR);
        engine = std::make_unique<Engine>();
        ASSERT_NE(LoadScene(*engine, "Scenes/Main"), 0);
        // A player who has seen the tutorial: no hints over the board.
        if (auto* tutorial = engine->FindFirstActive<Template::TutorialManager>())
            for (Template::TutorialUnit* unit : tutorial->tutorialUnits)
                if (unit) unit->isShown = true;
        auto* levels = engine->FindFirstActive<Template::BaseLevelManager>();
        ASSERT_NE(levels, nullptr);
        levels->originalLevel = levels->fakeLevel = level;
        for (int i = 0; i < 60 && !Toybelt::CanvasController::instance(); ++i) engine->Step(DT);
        if (auto* canvas = Toybelt::CanvasController::instance())
            canvas->ShowPanelNow(Toybelt::CanvasType::GamePanel);
        Run(2.5f);  // the glide into the play view is over
    }
    void Run(float seconds) {
        for (long i = 0, n = std::lround(seconds / DT); i < n; ++i) engine->Step(DT);
    }
    Toybelt::Toy* ToyNamed(const std::string& name) {
        GameObject* o = FindByName(*engine, name);
        return o ? o->GetComponent<Toybelt::Toy>() : nullptr;
    }
    Vec2 OnScreen(Vec3 world) {
        const Vec3 s = Camera::Main()->WorldToScreenPoint(world);
        return {s.x * W / Screen::Width(), s.y * H / Screen::Height()};
    }
    void TapOn(Toybelt::Toy& toy) {
        const Vec3 at = Camera::Main()->WorldToScreenPoint(
            toy.GetGameObject().GetComponentInChildren<Collider>()->Bounds().center);
        engine->Service<Taps>().QueueTapAtScreen({at.x, at.y});
        engine->Step(DT);
    }
};

TEST_F(BoardPictureTest, EveryMissingLegOfLevelFiveShowsItsStandInFromThePlayView) {
    Start(5);
    // Level 5's toys that lack a leg, the front row and the row behind it.
    const struct {
        const char* toy;
        const char* leg;
    } missing[] = {{"Toy1", "LeftLeg"},  {"Toy3", "LeftLeg"},  {"Toy3", "RightLeg"}, {"Toy5", "LeftLeg"},
                   {"Toy6", "RightLeg"}, {"Toy7", "RightLeg"}, {"Toy8", "LeftLeg"}};
    const ImageData with = Draw(*engine);
    for (const auto& m : missing) {
        SCOPED_TRACE(std::string(m.toy) + " " + m.leg);
        Toybelt::Toy* toy = ToyNamed(m.toy);
        ASSERT_NE(toy, nullptr);
        Transform* standIn =
            toy->GetTransform().Find(std::string("Gfx/PartHolder/") + m.leg + "Point/Cotton");
        ASSERT_NE(standIn, nullptr);
        ASSERT_TRUE(standIn->GetGameObject().ActiveInHierarchy()) << "the leg is missing, its stand-in shows";
        standIn->GetGameObject().SetActive(false);
        const ImageData without = Draw(*engine);
        standIn->GetGameObject().SetActive(true);
        EXPECT_GE(Changed(with, without), 25) << "the stand-in covers a patch a player sees";
    }
}

TEST_F(BoardPictureTest, EveryBoxOnTheBeltShowsThePartIconOnItsLid) {
    Start(5);
    auto* trail = engine->FindFirstActive<Toybelt::BoxTrail>();
    ASSERT_NE(trail, nullptr);
    ASSERT_GE(trail->_objects.size(), 8u);
    const ImageData with = Draw(*engine);
    for (size_t i = 0; i < trail->_objects.size(); ++i) {
        SCOPED_TRACE("box " + std::to_string(i));
        Template::BaseMono* box = trail->_objects[i].Get();
        ASSERT_NE(box, nullptr);
        Transform* icon = box->GetTransform().Find("LidIcon");
        ASSERT_NE(icon, nullptr);
        icon->GetGameObject().SetActive(false);
        const ImageData without = Draw(*engine);
        icon->GetGameObject().SetActive(true);
        EXPECT_GE(Changed(with, without), 12) << "the icon shows on the lid";
    }
}

TEST_F(BoardPictureTest, TheFrontBoxShowsTheIconOfThePartItThenDelivers) {
    Start(5);
    auto* trail = engine->FindFirstActive<Toybelt::BoxTrail>();
    auto* icons = engine->FindFirstActive<Toybelt::PartBoxIcons>();
    ASSERT_NE(trail, nullptr);
    ASSERT_NE(icons, nullptr);
    ASSERT_FALSE(icons->PartOf(0).has_value()) << "no toy is slotted: the generic mark";
    std::vector<Toybelt::Toy*> toys;
    engine->ForEachObject([&](GameObject& o) {
        if (auto* toy = o.ActiveInHierarchy() ? o.GetComponent<Toybelt::Toy>() : nullptr) toys.push_back(toy);
        return true;
    });
    // Toys are tapped (blocked ones refuse) until the front box has a receiver, four deliveries over.
    int checked = 0;
    for (int frame = 0; frame < 1200 && checked < 4; ++frame) {
        if (frame % 45 == 0)
            for (Toybelt::Toy* toy : toys)
                if (toy->GetGameObject().ActiveInHierarchy()) TapOn(*toy);
        engine->Step(DT);
        const std::optional<Toybelt::ToyPartType> part = icons->PartOf(0);
        if (!part || trail->_objects.empty()) continue;
        auto* box = dynamic_cast<Toybelt::PartBox*>(trail->_objects.front().Get());
        ASSERT_NE(box, nullptr);
        MeshFilter* lid = box->lidIcon.Get();
        ASSERT_NE(lid, nullptr);
        ASSERT_EQ(lid->mesh, icons->IconFor(part));
        // The lid as drawn, then with each icon in turn: the same frame, so only the lid differs. Any
        // two icons differ in 30 pixels or more (a box is about 35 pixels wide here).
        const ImageData live = Draw(*engine);
        std::vector<ImageData> each;
        std::vector<std::optional<Toybelt::ToyPartType>> kinds = {std::nullopt};
        for (int t = 0; t < Toybelt::TOY_PART_TYPE_COUNT; ++t) kinds.push_back(Toybelt::ToyPartType(t));
        for (const auto& kind : kinds) {
            lid->mesh = icons->IconFor(kind);
            each.push_back(Draw(*engine));
        }
        lid->mesh = icons->IconFor(part);
        SCOPED_TRACE(std::string("front box gives ") + Toybelt::ToyPartName(*part));
        EXPECT_EQ(Changed(live, each[static_cast<size_t>(*part) + 1]), 0);
        if (checked == 0) {
            for (size_t a = 0; a < each.size(); ++a)
                for (size_t b = a + 1; b < each.size(); ++b)
                    EXPECT_GE(Changed(each[a], each[b]), 30)
                        << "icons " << a << " and " << b << " look alike";
        }
        // The box goes at the next tick: the part booked is the part its lid showed.
        const Ref<Template::BaseMono> front = box;
        std::vector<size_t> booked;
        for (Toybelt::Toy* toy : toys) booked.push_back(toy->connectionComponent->connectedParts.size());
        for (int i = 0; i < 60 && front.Get() && !trail->_objects.empty() && trail->_objects.front() == front;
             ++i)
            engine->Step(DT);
        ASSERT_FALSE(!trail->_objects.empty() && trail->_objects.front() == front)
            << "the box was not handed over";
        int grew = 0;
        for (size_t i = 0; i < toys.size(); ++i) {
            const Toybelt::ConnectionComponent& c = *toys[i]->connectionComponent;
            if (c.connectedParts.size() == booked[i]) continue;
            ++grew;
            EXPECT_EQ(c.CurrentConnectedTypes().back(), *part);
        }
        EXPECT_EQ(grew, 1);
        ++checked;
    }
    EXPECT_EQ(checked, 4);
}

// The pixels that differ between two pictures (as Changed counts them), as a mask.
std::vector<bool> Mask(const ImageData& a, const ImageData& b) {
    std::vector<bool> mask(a.rgba.size() / 4, false);
    for (size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4)
        mask[i / 4] = std::abs(a.rgba[i] - b.rgba[i]) + std::abs(a.rgba[i + 1] - b.rgba[i + 1]) +
                          std::abs(a.rgba[i + 2] - b.rgba[i + 2]) >
                      40;
    return mask;
}

TEST_F(BoardPictureTest, WithColourSymbolsOnEachColourShowsAShapeOfItsOwnOnTheTrayAndTheLid) {
    Start(5);
    Template::ColorSettings* settings = Template::ColorSettings::Instance();
    ASSERT_NE(settings, nullptr);
    ASSERT_FALSE(settings->showSymbols) << "symbols are off until the player switches them on";
    auto* trail = engine->FindFirstActive<Toybelt::BoxTrail>();
    ASSERT_NE(trail, nullptr);
    ASSERT_FALSE(trail->_objects.empty());
    Toybelt::Toy* toy = ToyNamed("Toy2");  // front row: its tray's front edge is in sight
    ASSERT_NE(toy, nullptr);
    ASSERT_NE(toy->Tray(), nullptr);
    const struct {
        const char* what;
        Transform* root;
    } places[] = {{"box lid", &trail->_objects[0].Get()->GetTransform()},
                  {"tray", &toy->Tray()->GetTransform()}};
    for (const auto& place : places) {
        SCOPED_TRACE(place.what);
        Transform* symbol = place.root->Find("Symbol");
        ASSERT_NE(symbol, nullptr);
        auto* colors = place.root->GetGameObject().GetComponentInChildren<Template::ColorComponent>();
        ASSERT_NE(colors, nullptr);
        const Template::ColorType shown = colors->currentColor;
        settings->showSymbols = false;
        Run(DT);
        EXPECT_FALSE(symbol->GetGameObject().ActiveSelf()) << "no symbol while the switch is off";
        settings->showSymbols = true;
        // Each colour's symbol in the same place: what it adds to the picture, as a mask.
        std::vector<std::vector<bool>> masks;
        for (int c = 0; c < Template::COLOR_TYPE_COUNT; ++c) {
            colors->SetColor(static_cast<Template::ColorType>(c));
            Run(DT);
            ASSERT_TRUE(symbol->GetGameObject().ActiveSelf()) << Template::ColorName(colors->currentColor);
            const ImageData with = Draw(*engine);
            symbol->GetGameObject().SetActive(false);
            const ImageData without = Draw(*engine);
            symbol->GetGameObject().SetActive(true);
            masks.push_back(Mask(with, without));
        }
        colors->SetColor(shown);
        settings->showSymbols = false;
        Run(DT);
        for (int a = 0; a < Template::COLOR_TYPE_COUNT; ++a) {
            const auto size = std::count(masks[a].begin(), masks[a].end(), true);
            EXPECT_GE(size, 20) << Template::ColorName(static_cast<Template::ColorType>(a))
                                << "'s symbol shows";
            for (int b = a + 1; b < Template::COLOR_TYPE_COUNT; ++b) {
                long apart = 0, both = 0;
                for (size_t i = 0; i < masks[a].size(); ++i) {
                    apart += masks[a][i] != masks[b][i];
                    both += masks[a][i] || masks[b][i];
                }
                // Shapes that differ in outline, not a few pixels of edge.
                EXPECT_GE(apart * 4, both)
                    << Template::ColorName(static_cast<Template::ColorType>(a)) << " and "
                    << Template::ColorName(static_cast<Template::ColorType>(b)) << ": " << apart << " of "
                    << both << " pixels apart";
            }
        }
    }
}

TEST_F(BoardPictureTest, ABlockedToyLooksPaleAndDimUntilTheToyInFrontHasLeft) {
    Start(5);
    Toybelt::Toy* front = ToyNamed("Toy1");
    Toybelt::Toy* behind = ToyNamed("Toy5");
    ASSERT_NE(front, nullptr);
    ASSERT_NE(behind, nullptr);
    const Vec2 belly = OnScreen(behind->GetTransform().Position() + Vec3(0.1f, 1.45f, -0.2f));  // its face
    const Look blocked = LookAt(Draw(*engine), belly);
    EXPECT_TRUE(behind->GetComponent<Toybelt::ToyCues>()->ShowsBlocked());
    EXPECT_FALSE(front->GetComponent<Toybelt::ToyCues>()->ShowsBlocked());

    TapOn(*front);  // the toy in front leaves for a slot
    Run(0.2f);
    EXPECT_FALSE(behind->GetComponent<Toybelt::ToyCues>()->ShowsBlocked()) << "free the moment its way is";
    const Look free = LookAt(Draw(*engine), belly);
    EXPECT_GT(free.saturation - blocked.saturation, 0.15f)
        << "free " << free.saturation << ", blocked " << blocked.saturation;
    EXPECT_GT(free.brightness - blocked.brightness, 0.08f)
        << "free " << free.brightness << ", blocked " << blocked.brightness;
}

TEST_F(BoardPictureTest, ARefusedTapShowsACrossOverTheToyThatGoesAwayByItself) {
    Start(5);
    Toybelt::Toy* behind = ToyNamed("Toy5");
    ASSERT_NE(behind, nullptr);
    const ImageData before = Draw(*engine);
    TapOn(*behind);  // Toy1 stands in its way
    Run(0.25f);
    const ImageData refused = Draw(*engine);
    // Red pixels over the toy's head where there were none.
    const Vec2 over = OnScreen(behind->GetTransform().Position() + Vec3(0, 2.25f, -0.3f));
    // Red pixels in a patch over the toy's head.
    auto redOver = [&](const ImageData& im) {
        int n = 0;
        for (int dy = -12; dy <= 12; ++dy)
            for (int dx = -12; dx <= 12; ++dx) {
                const int x = static_cast<int>(over.x) + dx, y = H - 1 - (static_cast<int>(over.y) + dy);
                if (x < 0 || y < 0 || x >= W || y >= H) continue;
                const uint8_t* c = &im.rgba[(static_cast<size_t>(y) * im.width + x) * 4];
                n += c[0] > 150 && c[1] < 90 && c[2] < 100;
            }
        return n;
    };
    const int redBefore = redOver(before);
    EXPECT_GE(redOver(refused) - redBefore, 20) << "a red cross over the refused toy";
    Run(1.0f);
    EXPECT_LE(redOver(Draw(*engine)) - redBefore, 2) << "the cross is gone by itself";
}

}  // namespace
}  // namespace tb
