// The ad creative scenes as shipped: each scene file is loaded from the content folder and played
// headless with scripted taps and bound actions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/Creative/AdManagers.h"
#include "game/Creative/CreativeCross.h"
#include "game/Creative/ToyTrail.h"
#include "game/Registration/GameTypes.h"
#include "game/ToyModule/Toy.h"
#include "game/ToyModule/ToyEvents.h"
#include "game/ToySlots/ToySlotHandler.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneFile.h"
#include "platform/camera/Camera.h"
#include "platform/camera/Screen.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Taps.h"
#include "platform/render/Render.h"
#include "platform/scene/EngineApi.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "template/Creative/CreativeCues.h"
#include "template/Events/Events.h"

namespace Toybelt {
namespace {

constexpr float DT = 1.0f / 60;

struct CreativeScenesTest : testing::Test {
    tb::Engine engine;
    tb::LogCapture log;

    void SetUp() override {
        ClearToyChannels();
        Template::ClearTemplateChannels();
        RegisterAllTypes();
        tb::Random::InitState(1);
        tb::Resources::SetRoot(TOYBELT_CONTENT_DIR);
    }
    void TearDown() override {
        ClearToyChannels();
        Template::ClearTemplateChannels();
    }
    void Load(const char* name) {
        ASSERT_NE(tb::LoadScene(engine, std::string("Scenes/Creatives/") + name), 0) << name;
    }
    // The scene without its scripted finger: the test's own taps and moves drive it.
    void LoadUnscripted(const char* name) {
        Load(name);
        if (tb::GameObject* finger = Named("Finger")) finger->SetActive(false);
    }
    void Seconds(float s) {
        for (long i = 0, n = std::lround(s / DT); i < n; ++i) engine.Step(DT);
    }
    tb::GameObject* Named(const std::string& name) {
        tb::GameObject* found = nullptr;
        engine.ForEachObject([&](tb::GameObject& o) {
            if (o.name != name) return true;
            found = &o;
            return false;
        });
        return found;
    }
    // A finger on the object's collider, through the main camera and the engine's tap path.
    void Tap(const std::string& name) {
        tb::GameObject* o = Named(name);
        ASSERT_NE(o, nullptr) << name;
        auto* collider = o->GetComponentInChildren<tb::Collider>();
        ASSERT_NE(collider, nullptr);
        const tb::Vec3 screen = tb::Camera::Main()->WorldToScreenPoint(collider->Bounds().center);
        engine.Service<tb::Taps>().QueueTapAtScreen({screen.x, screen.y});
    }
    void ExpectNoWarnings() {
        std::string text;
        for (const auto& e : log.Entries()) text += e.text + "\n";
        EXPECT_EQ(log.CountAt(tb::LogLevel::Warning), 0) << text;
        EXPECT_EQ(log.CountAt(tb::LogLevel::Error), 0) << text;
    }
};

TEST_F(CreativeScenesTest, TheSparkleGoesOutAtTheFirstAcceptedTapNotAtARefusedOne) {
    LoadUnscripted("SparkleHint");
    Seconds(0.5f);
    tb::GameObject* sparkle = Named("Sparkle");
    ASSERT_NE(sparkle, nullptr);
    EXPECT_TRUE(sparkle->ActiveSelf());
    // A tap on another toy leaves it on.
    Tap("BlueToy");
    Seconds(0.5f);
    EXPECT_TRUE(sparkle->ActiveSelf());
    Tap("RedToy");
    Seconds(0.1f);
    EXPECT_FALSE(sparkle->ActiveSelf());
    Seconds(2);
    ExpectNoWarnings();
}

TEST_F(CreativeScenesTest, TheSparkleGoesOutEvenWhenNoSlotIsFree) {
    LoadUnscripted("SparkleHint");
    Seconds(0.2f);
    auto* slots = engine.FindFirstActive<ToySlotHandler>();
    ASSERT_NE(slots, nullptr);
    for (auto& slot : slots->slots) slot->FillSlot(Named("GreenToy")->GetComponent<Toy>());
    Tap("RedToy");
    Seconds(0.1f);
    EXPECT_FALSE(Named("Sparkle")->ActiveSelf());
    EXPECT_EQ(Named("RedToy")->GetTransform().Position().z, 0) << "the toy stays: no free slot";
}

TEST_F(CreativeScenesTest, TheCountdownShowsEverySecondThenHidesAndRunsItsAction) {
    Load("DamagedSet");
    auto* timer = engine.FindFirstActive<Template::CreativeTimer>();
    ASSERT_NE(timer, nullptr);
    auto* label = timer->txtTimer.Get();
    auto* group = timer->canvasGroup.Get();
    Seconds(0.1f);
    EXPECT_EQ(label->text, "3");
    EXPECT_EQ(group->alpha, 0) << "hidden until shown";
    Seconds(0.5f);  // Show and StartTimer at 0.5 s
    EXPECT_EQ(group->alpha, 1);
    std::vector<std::string> shown;
    for (int i = 0; i < 3; ++i) {
        Seconds(1);
        shown.push_back(label->text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"2", "1", "0"}));
    EXPECT_EQ(group->alpha, 0) << "hidden at the end";
    EXPECT_FALSE(Named("Intact")->ActiveSelf()) << "onDone ran StartShaking";
    EXPECT_TRUE(Named("Damaged")->ActiveSelf());
    const tb::Vec3 before = Named("Trail")->GetTransform().LocalPosition();
    Seconds(5);
    EXPECT_NE(Named("Trail")->GetTransform().LocalPosition(), before) << "still shaking";
    ExpectNoWarnings();
}

// With its defaults (5 x 5 stacks of 3 to 10) a field holds between 75 and 250 models.
TEST_F(CreativeScenesTest, AFieldWithTheDefaultsHoldsBetween75And250Models) {
    tb::GameObject* root = engine.CreateObject("Field");
    auto* field = root->AddComponent<AdManager4>();
    field->toyPrefab = tb::Resources::Load<tb::Prefab>("Templates/Creatives/ToyFull");
    ASSERT_NE(field->toyPrefab, nullptr);
    auto corner = [&](const char* name, tb::Vec3 at) {
        tb::GameObject* o = engine.CreateObject(name, &root->GetTransform());
        o->GetTransform().SetPosition(at);
        return &o->GetTransform();
    };
    field->pointTopLeft = corner("TopLeft", {-4, 0, 4});
    field->pointTopRight = corner("TopRight", {4, 0, 4});
    field->pointBottomLeft = corner("BottomLeft", {-4, 0, -4});
    field->Init();
    Seconds(0.2f);
    EXPECT_GE(field->SpawnedCount(), 75);
    EXPECT_LE(field->SpawnedCount(), 250);
    EXPECT_FLOAT_EQ(field->disX, 2);
    EXPECT_FLOAT_EQ(field->disZ, 2);
}

// Each stack holds between the scene's minStackSize and maxStackSize models, one row a frame.
TEST_F(CreativeScenesTest, TheFieldHoldsBetweenMinAndMaxModelsPerStackBuiltARowAFrame) {
    Load("ToyField");
    auto* field = engine.FindFirstActive<AdManager4>();
    ASSERT_NE(field, nullptr);
    const int across = field->horizontalCount, rows = field->verticalCount;
    const int least = field->minStackSize, most = field->maxStackSize;
    ASSERT_GE(rows, 2);
    ASSERT_LT(least, most);
    engine.Step(DT);  // Start: Init, the first row
    const int firstRow = field->SpawnedCount();
    EXPECT_GE(firstRow, across * least);
    EXPECT_LE(firstRow, across * most);
    engine.Step(DT);
    EXPECT_GT(field->SpawnedCount(), firstRow) << "the next row a frame later";
    Seconds(0.5f);
    EXPECT_GE(field->SpawnedCount(), across * rows * least);
    EXPECT_LE(field->SpawnedCount(), across * rows * most);
    std::vector<GraphicToyFull*> models;
    engine.FindAll(models);
    EXPECT_EQ(static_cast<int>(models.size()), field->SpawnedCount());
    for (GraphicToyFull* m : models) {
        EXPECT_TRUE(m->GetGameObject().isStatic);
        EXPECT_NE(m->colorComponents.front()->currentColor, Template::ColorType::DarkGrey) << "excluded";
    }
    EXPECT_FLOAT_EQ(field->disX, 2);
    ExpectNoWarnings();
}

TEST_F(CreativeScenesTest, ToysAreInvisibleUntilShownThenGrowInOneByOneWithAFreshTray) {
    Load("GrowIn");
    Seconds(0.2f);
    auto* reveal = engine.FindFirstActive<AdManager5>();
    ASSERT_NE(reveal, nullptr);
    ASSERT_EQ(reveal->toysInLevel.size(), 6u);
    std::vector<tb::GameObject*> traysBefore;
    for (auto& toy : reveal->toysInLevel) {
        EXPECT_EQ(toy->gfxMain->LocalScale(), tb::Vec3(0, 0, 0));
        traysBefore.push_back(toy->Tray());
    }
    Seconds(0.35f);  // ShowToys at 0.5 s; the second toy starts 0.1 s after the first
    EXPECT_GT(reveal->toysInLevel[0]->gfxMain->LocalScale().x, 0);
    EXPECT_EQ(reveal->toysInLevel[5]->gfxMain->LocalScale().x, 0);
    Seconds(2);
    for (size_t i = 0; i < 6; ++i) {
        Toy* toy = reveal->toysInLevel[i].Get();
        EXPECT_NEAR(toy->gfxMain->LocalScale().x, 1, 1e-4f);
        EXPECT_NE(toy->Tray(), nullptr);
        EXPECT_NE(toy->Tray(), traysBefore[i]) << "a fresh tray";
    }
    ExpectNoWarnings();
}

// Every drawn piece of a toy, its attached parts and their placeholders included, sits under
// gfxMain: none shows before the reveal, and each grows exactly as gfxMain does.
TEST_F(CreativeScenesTest, EveryAttachedPartIsHiddenBeforeTheRevealAndGrowsWithIt) {
    Load("GrowIn");
    Seconds(0.2f);
    auto* reveal = engine.FindFirstActive<AdManager5>();
    ASSERT_NE(reveal, nullptr);
    ASSERT_EQ(reveal->toysInLevel.size(), 6u);
    // The largest axis of a renderer's world scale, and what it would be were gfxMain at full size.
    auto largest = [](tb::Vec3 s) { return std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)}); };
    auto atFullSize = [&](const tb::Transform& t, const tb::Transform& gfx) {
        tb::Vec3 s{1, 1, 1};
        for (const tb::Transform* p = &t; p && p != &gfx; p = p->Parent())
            s = {s.x * p->LocalScale().x, s.y * p->LocalScale().y, s.z * p->LocalScale().z};
        return largest(s) * largest(gfx.Parent() ? gfx.Parent()->LossyScale() : tb::Vec3{1, 1, 1});
    };
    auto check = [&](const char* when) {
        for (auto& ref : reveal->toysInLevel) {
            Toy& toy = *ref;
            const tb::Transform& gfx = *toy.gfxMain;
            const float grown = gfx.LocalScale().x;
            std::vector<ToyPart*> parts;
            toy.GetGameObject().GetComponentsInChildren(parts);
            EXPECT_EQ(parts.size(), 5u) << toy.GetName();
            for (ToyPart* part : parts)
                EXPECT_TRUE(part->GetTransform().IsChildOf(&gfx))
                    << toy.GetName() << ": " << part->GetName() << " is outside gfxMain";
            std::vector<tb::MeshRenderer*> renderers;
            toy.GetGameObject().GetComponentsInChildren(renderers);
            int drawn = 0;
            for (tb::MeshRenderer* r : renderers) {
                if (!r->GetGameObject().ActiveInHierarchy() || !r->Enabled()) continue;
                ++drawn;
                EXPECT_NEAR(largest(r->GetTransform().LossyScale()),
                            grown * atFullSize(r->GetTransform(), gfx), 1e-3f)
                    << toy.GetName() << ": " << r->GetName() << " " << when;
            }
            EXPECT_GE(drawn, 6) << toy.GetName() << ": the body and the five parts are drawn";
        }
    };
    for (auto& ref : reveal->toysInLevel) EXPECT_EQ(ref->gfxMain->LocalScale().x, 0);
    check("before the reveal");
    Seconds(0.6f);  // the first toys are in the middle of their grow
    EXPECT_GT(reveal->toysInLevel[0]->gfxMain->LocalScale().x, 0.3f);
    check("while growing");
    Seconds(2);
    check("after the reveal");
    ExpectNoWarnings();
}

TEST_F(CreativeScenesTest, TheToyTrailDressesItsToysAndNeverMovesThem) {
    Load("ToyTrail");
    Seconds(0.5f);
    auto* trail = engine.FindFirstActive<ToyTrail>();
    ASSERT_NE(trail, nullptr);
    ASSERT_EQ(trail->_objects.size(), 6u);
    std::vector<tb::Vec3> places;
    for (auto& obj : trail->_objects) {
        auto* toy = dynamic_cast<Toy*>(obj.Get());
        ASSERT_NE(toy, nullptr);
        EXPECT_FALSE(toy->IsInputEnabled());
        places.push_back(toy->GetTransform().Position());
        std::vector<ToyPart*> parts;
        toy->GetGameObject().GetComponentsInChildren(parts);
        ASSERT_EQ(parts.size(), 2u);
        std::vector<ToyPartType> types;
        for (ToyPart* p : parts) {
            types.push_back(p->toyPartType);
            EXPECT_EQ(p->colorComponent->currentColor, toy->colorComponent->currentColor);
        }
        std::sort(types.begin(), types.end());
        EXPECT_EQ(types, (std::vector<ToyPartType>{ToyPartType::Head, ToyPartType::LeftArm}));
    }
    // Taps and timer ticks change nothing.
    auto* first = dynamic_cast<Toy*>(trail->_objects.front().Get());
    first->GetGameObject().name = "TrailToy";
    Tap("TrailToy");
    Seconds(3);
    ASSERT_EQ(trail->_objects.size(), 6u);
    for (size_t i = 0; i < places.size(); ++i)
        EXPECT_EQ(trail->_objects[i]->GetTransform().Position(), places[i]);
    ExpectNoWarnings();
}

TEST_F(CreativeScenesTest, EachRefusedTapMovesTheCrossToTheHandAndRestartsIt) {
    LoadUnscripted("HandCues");
    Seconds(0.2f);
    auto* cross = engine.FindFirstActive<CreativeCross>();
    auto* hand = engine.FindFirstActive<Template::CreativeHand>();
    ASSERT_TRUE(cross && hand);
    tb::GameObject* gfx = &cross->gfxMain->GetGameObject();
    EXPECT_FALSE(gfx->ActiveSelf());
    Tap("BackToy");  // blocked by the toy in front
    engine.Step(DT);
    EXPECT_FALSE(Named("Free")->ActiveSelf()) << "pressed pose in the frame of the press";
    EXPECT_TRUE(Named("HoldDown")->ActiveSelf());
    EXPECT_TRUE(gfx->ActiveSelf());
    const tb::Vec2 firstPlace = cross->RectTransform()->anchoredPosition;
    EXPECT_EQ(firstPlace, hand->rectTransform->anchoredPosition);
    engine.Step(DT);
    EXPECT_TRUE(Named("Free")->ActiveSelf()) << "released on the next frame";
    Seconds(0.3f);
    engine.Service<tb::Taps>().QueueTapAtScreen({100, 200});  // the finger moves; a press on nothing
    Seconds(0.1f);
    Tap("BackToy");
    engine.Step(DT);
    EXPECT_EQ(cross->RectTransform()->anchoredPosition, hand->rectTransform->anchoredPosition);
    EXPECT_TRUE(gfx->ActiveSelf());
    Seconds(6);
    ExpectNoWarnings();
}

// The refused tap's cross goes away after its time and never stands between a finger and a toy:
// BackToy, refused while FrontToy blocks it, goes to a slot once FrontToy has left.
TEST_F(CreativeScenesTest, TheCrossGoesAwayAfterItsTimeAndNeverTakesATap) {
    LoadUnscripted("HandCues");
    Seconds(1);
    auto* cross = engine.FindFirstActive<CreativeCross>();
    ASSERT_NE(cross, nullptr);
    tb::GameObject* gfx = &cross->gfxMain->GetGameObject();
    Tap("BackToy");  // refused: FrontToy stands in front
    Seconds(0.1f);
    EXPECT_TRUE(gfx->ActiveSelf());
    Seconds(cross->showTime);
    EXPECT_FALSE(gfx->ActiveSelf()) << "the cross stays up for its time only";
    Tap("FrontToy");
    Seconds(2);
    // Refused again right over the cross's place: the tap still reaches the toy under it.
    Tap("BackToy");
    Seconds(2);
    auto* slots = engine.FindFirstActive<ToySlotHandler>();
    ASSERT_NE(slots, nullptr);
    std::vector<std::string> slotted;
    for (auto& slot : slots->slots)
        if (slot && slot->currentObject) slotted.push_back(slot->currentObject->GetName());
    EXPECT_EQ(slotted, (std::vector<std::string>{"FrontToy", "BackToy"}));
    ExpectNoWarnings();
}

// The hand is where the pointer is in every frame, whether the tap path or the mouse moved it
// last, and shows its pressed pose exactly while the button is held.
TEST_F(CreativeScenesTest, TheHandFollowsThePointerEveryFrameAndIsPressedWhileHeld) {
    LoadUnscripted("HandCues");
    Seconds(0.2f);
    auto* hand = engine.FindFirstActive<Template::CreativeHand>();
    ASSERT_NE(hand, nullptr);
    auto& taps = engine.Service<tb::Taps>();
    auto& input = engine.Service<tb::InputService>();
    const tb::Vec2 half{static_cast<float>(tb::Screen::Width()) / 2,
                        static_cast<float>(tb::Screen::Height()) / 2};
    auto expectAt = [&](tb::Vec2 p, const char* what) {
        EXPECT_EQ(hand->rectTransform->anchoredPosition, p - half) << what;
    };
    auto pressed = [&] { return Named("HoldDown")->ActiveSelf() && !Named("Free")->ActiveSelf(); };
    for (int i = 0; i < 5; ++i) {  // a finger gliding over the screen, one step a frame
        const tb::Vec2 p{100.0f + 40.0f * static_cast<float>(i), 300.0f + 25.0f * static_cast<float>(i)};
        taps.QueuePointerMove(p);
        engine.Step(DT);
        expectAt(p, "pointer move");
        EXPECT_FALSE(pressed());
    }
    input.MouseMoved({500, 700}, {10, 10});
    engine.Step(DT);
    expectAt({500, 700}, "mouse move");
    input.MouseButtonDown(0, {510, 710});
    taps.QueueTapAtScreen({510, 710});  // a press is also a tap, as in the window
    engine.Step(DT);
    expectAt({510, 710}, "press");
    EXPECT_TRUE(pressed());
    for (int i = 0; i < 10; ++i) {  // held and dragged
        const float f = static_cast<float>(i);
        input.MouseMoved({510.0f + f, 710.0f - f}, {1, -1});
        engine.Step(DT);
        expectAt({510.0f + f, 710.0f - f}, "drag");
        EXPECT_TRUE(pressed()) << "held, frame " << i;
    }
    input.MouseButtonUp(0, {519, 701});
    engine.Step(DT);
    EXPECT_FALSE(pressed()) << "released";
    taps.QueueTapAtScreen({50, 60});  // a tap alone: pressed for its frame
    engine.Step(DT);
    expectAt({50, 60}, "tap");
    EXPECT_TRUE(pressed());
    engine.Step(DT);
    EXPECT_FALSE(pressed());
    expectAt({50, 60}, "rests after the tap");
    ExpectNoWarnings();
}

// The clip as it plays by itself: the finger's press on the blocked BackToy is refused (the cross
// shows), FrontToy goes, and BackToy, free then, goes too.
TEST_F(CreativeScenesTest, TheScriptedFingerPlaysTheHandCuesClip) {
    int refused = 0;
    ToyEvents::OnToyInputBlocked.Subscribe(1, [&](Toy*) { ++refused; });
    Load("HandCues");
    Seconds(1.6f);
    EXPECT_EQ(refused, 1);
    EXPECT_TRUE(engine.FindFirstActive<CreativeCross>()->gfxMain->GetGameObject().ActiveSelf());
    Seconds(5);
    std::vector<std::string> slotted;
    for (auto& slot : engine.FindFirstActive<ToySlotHandler>()->slots)
        if (slot && slot->currentObject) slotted.push_back(slot->currentObject->GetName());
    EXPECT_EQ(slotted, (std::vector<std::string>{"FrontToy", "BackToy"}));
    ExpectNoWarnings();
}

}  // namespace
}  // namespace Toybelt
