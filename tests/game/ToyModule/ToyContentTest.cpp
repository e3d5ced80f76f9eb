/*
 * Plays the shipped prefabs and data assets in a running engine: the colour templates are placed
 * and checked, then one toy goes from tap to slot, gets its missing parts and is packaged. The
 * fixture builds pools, creator and slots in SetUp, and the tests step the engine by hand. Toys
 * report through shared event channels, which the second test records as strings. A warning or
 * error logged on the way fails the test in TearDown.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/ComponentAccess/ComponentFinder.h"
#include "game/ObjectCreation/ObjectCreator.h"
#include "game/Registration/GameTypes.h"
#include "game/ToyModule/Toy.h"
#include "game/ToyModule/ToyEvents.h"
#include "game/ToySlots/ToySlotHandler.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/physics/Taps.h"
#include "platform/scene/EngineApi.h"
#include "template/Events/Events.h"
#include "template/Pool/PoolManager.h"

namespace Toybelt {
namespace {

using Template::ColorType;

// The shipped templates, put together the way a level and the main scene use them.
struct ToyContentTest : testing::Test {
    tb::Engine engine;
    ObjectCreator* creator = nullptr;
    ToySlotHandler* slots = nullptr;
    // Constructed with the fixture, before SetUp runs, so messages from loading and building the
    // scene count in TearDown too.
    tb::LogCapture log;

    void SetUp() override {
        // The channels belong to no object of this fixture. Subscribers left by an earlier test
        // would hold references to its dead locals, so they go before anything here can raise an
        // event.
        ClearToyChannels();
        Template::ClearTemplateChannels();
        RegisterAllTypes();
        tb::Resources::SetRoot(TOYBELT_CONTENT_DIR);
        tb::Resources::ClearCache();
        engine.CreateObject("ComponentFinder")->AddComponent<ComponentFinder>();
        auto* pools = engine.CreateObject("PoolManager")->AddComponent<Template::PoolManager>();
        for (const char* p : {"Pools/Tray", "Pools/PackageBox", "Pools/Head", "Pools/LeftArm",
                              "Pools/RightArm", "Pools/LeftLeg", "Pools/RightLeg"})
            pools->otherPoolObjects.push_back(Load<Template::PoolObject>(p));
        pools->Init();
        creator = engine.CreateObject("ObjectCreator")->AddComponent<ObjectCreator>();
        creator->poolTray = Load<Template::PoolObject>("Pools/Tray");
        creator->poolPackageBox = Load<Template::PoolObject>("Pools/PackageBox");
        for (const char* d : {"ToyParts/Head", "ToyParts/LeftArm", "ToyParts/RightArm", "ToyParts/LeftLeg",
                              "ToyParts/RightLeg"})
            creator->toyParts.push_back(Load<ToyPartData>(d));
        slots = Make("Templates/Slots/SlotSet3")->GetComponent<ToySlotHandler>();
        // Smaller z is nearer the slots: they stand at -4, the toys at 0 and beyond.
        slots->GetTransform().SetPosition({0, 0, -4});
        slots->Init();
    }
    void TearDown() override {
        EXPECT_EQ(log.CountAt(tb::LogLevel::Warning), 0);
        EXPECT_EQ(log.CountAt(tb::LogLevel::Error), 0);
        ClearToyChannels();
        Template::ClearTemplateChannels();
        tb::Resources::ClearCache();
    }
    // A missing asset is reported with its path and returned as null. ASSERT_NE cannot be used
    // here, because it needs a function returning void.
    template <class T>
    T* Load(const char* path) {
        T* asset = tb::Resources::Load<T>(path);
        EXPECT_NE(asset, nullptr) << path;
        return asset;
    }
    tb::GameObject* Make(const char* path, tb::Vec3 position = {0, 0, 0}) {
        tb::Prefab* prefab = Load<tb::Prefab>(path);
        return prefab ? tb::Instantiate(*prefab, position, tb::QuatIdentity()) : nullptr;
    }
    // A level's toy: a colour template with some parts taken away, started.
    Toy* PlaceToy(const char* colourTemplate, tb::Vec3 position, std::vector<const char*> missing) {
        tb::GameObject* o = Make(colourTemplate, position);
        // Parts are switched off before Init, so the toy starts without them: with Head and
        // RightLeg off, GetNextPart() later gives Head.
        for (const char* part : missing)
            o->GetTransform().Find(std::string("Gfx/PartHolder/") + part)->GetGameObject().SetActive(false);
        Toy* toy = o->GetComponent<Toy>();
        toy->Init();
        return toy;
    }
    // The ray starts 6 units above the centre of the tap area and points straight down, so it
    // finds the toy wherever it stands, as long as nothing else lies above it.
    void Tap(Toy* toy) {
        const tb::Vec3 p = toy->GetTransform()
                               .Find("TapArea")
                               ->GetGameObject()
                               .GetComponent<tb::BoxCollider>()
                               ->Bounds()
                               .center;
        engine.Service<tb::Taps>().TapNow(p + tb::Vec3(0, 6, 0), {0, -1, 0});
    }
    // Steps are fixed at 1/60 s, and the loop ends with the first one that reaches the target, so
    // up to one step more than asked may pass.
    void Seconds(float s) {
        const double until = engine.GetTime().time + s;
        while (engine.GetTime().time < until) engine.Step(1.0f / 60);
    }
};

TEST_F(ToyContentTest, EveryColourTemplateShowsItsColourOnBodyAndParts) {
    // The order must match the ColorType values 0 to 5, because the index is cast to the enum: c =
    // 2 loads Toy_Blue and expects the colour with value 2.
    const char* names[] = {"Red", "Green", "Blue", "Brown", "Purple", "DarkGrey"};
    for (int c = 0; c < 6; ++c) {
        const std::string path = std::string("Templates/Toys/Toy_") + names[c];
        // Toys of earlier rounds stay in the scene, so each gets its own place, from x = 0 to x =
        // 15.
        Toy* toy = PlaceToy(path.c_str(), {3.0f * static_cast<float>(c), 0, 4}, {});
        EXPECT_EQ(toy->colorComponent->currentColor, static_cast<ColorType>(c)) << path;
        EXPECT_TRUE(toy->connectionComponent->IsAllPartsConnected()) << path;
        std::vector<ToyPart*> parts;
        toy->GetGameObject().GetComponentsInChildren(parts);
        ASSERT_EQ(parts.size(), 5u);
        for (ToyPart* part : parts)
            EXPECT_EQ(part->colorComponent->CurrentColorEditMode(), static_cast<ColorType>(c));
    }
}

TEST_F(ToyContentTest, ALevelToyMissingTwoPartsIsTappedInFilledAndPackaged) {
    Toy* front = PlaceToy("Templates/Toys/Toy_Blue", {0, 0, 0}, {"Head", "RightLeg"});
    // At z = 1.5 this toy has the blue one, at z = 0, between itself and the slots.
    Toy* behind = PlaceToy("Templates/Toys/Toy_Green", {0, 0, 1.5f}, {"LeftArm"});
    std::vector<std::string> events;
    // The callbacks write to a local vector. TearDown clears the channels before the fixture
    // destroys its engine, so nothing raised during that destruction reaches the vector.
    ToyEvents::OnToyInputBlocked.Subscribe(1, [&](Toy* t) { events.push_back("blocked " + t->GetName()); });
    ToyEvents::OnToyTransferDone.Subscribe(
        1, [&](Toy* t, ToySlot* s) { events.push_back(t->GetName() + " in " + s->GetName()); });
    ToyEvents::OnToyCompleted.Subscribe(1, [&](Toy* t) { events.push_back("completed " + t->GetName()); });
    // The tray appears in the frame after Init, so one step must run before it is looked at.
    engine.Step(1.0f / 60);
    ASSERT_NE(front->Tray(), nullptr);
    EXPECT_EQ(front->Tray()->GetComponent<Template::ColorComponent>()->currentColor, ColorType::Blue);
    EXPECT_NEAR(glm::distance(front->Tray()->GetTransform().Position(), tb::Vec3(0, 0, 0)), 0, 1e-4f)
        << "the tray lies under the toy's feet";
    EXPECT_EQ(front->connectionComponent->GetNextPart(), ToyPartType::Head);

    Tap(behind);
    EXPECT_EQ(events, (std::vector<std::string>{"blocked Toy_Green"})) << "the front toy stands in its way";
    Tap(front);
    Seconds(1);
    EXPECT_EQ(events.back(), "Toy_Blue in Slot1");
    Toy* target = nullptr;
    ASSERT_TRUE(slots->IsThereAvailableToy(ColorType::Blue, target));
    EXPECT_EQ(target, front);

    // Two rounds for the two missing parts. The next part is asked for again each time, since
    // connecting one changes the answer; the second round completes the toy.
    for (int i = 0; i < 2; ++i) {
        const std::optional<ToyPartType> next = front->connectionComponent->GetNextPart();
        ASSERT_TRUE(next.has_value());
        ToyPart* part = creator->CreateToyPart(*next);
        ASSERT_NE(part, nullptr);
        part->colorComponent->SetColor(ColorType::Blue);
        front->connectionComponent->ConnectPartLogic(part);
        front->connectionComponent->ConnectPartVisual(part, front);
    }
    EXPECT_EQ(events.back(), "completed Toy_Blue");
    front->ShowGraphicToyFull();
    int packaged = 0;
    PackageBoxData quick;
    // The two seconds stepped below must cover the whole packaging, this delay included.
    quick.delayForLastCard = 0.3f;
    front->packageComponent->PackageObject(quick, ColorType::Blue, [&] { ++packaged; });
    // The box is there as soon as packaging starts; the callback comes only at its end and must
    // come exactly once.
    ColoredPackageBox* box = front->packageComponent->Box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->colorComponent->currentColor, ColorType::Blue);
    Seconds(2);
    EXPECT_EQ(packaged, 1);

    Tap(behind);
    Seconds(1);
    // Nothing in this test empties Slot1, so the green toy goes into the next slot.
    EXPECT_EQ(events.back(), "Toy_Green in Slot2") << "with the front toy gone its way is free";
}

}  // namespace
}  // namespace Toybelt
