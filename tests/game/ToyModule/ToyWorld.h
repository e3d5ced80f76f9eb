/*
 * Builds a fresh scene in code for each test, so toy and slot behaviour runs on a real engine
 * without scene files. SetUp resets the shared event channels and the resource cache, registers
 * the types, creates the finder and the creator, and hands the creator pools that Fill then
 * stocks; TearDown resets the shared state again. The Make helpers wire objects and components
 * together on top of Child and AddVariants. A toy or slot row has to be fully wired before its
 * Init, after which Frames and Seconds move time in fixed steps.
 */
#pragma once
// A small toy-puzzle world built in code for the toy-side tests: an engine with a ComponentFinder,
// an ObjectCreator over code-filled pools (trays, package boxes, parts), toys with six colour
// variants, connection points, a probe tagged "InputBlock" ahead of them and a tap collider, and a
// row of toy slots with arms. Settings come from tests/game/ToyModule/data (every motion 0.5 s).
#include <gtest/gtest.h>

#include "game/common/CodePool.h"
#include "game/common/CodeToy.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/ComponentAccess/ComponentFinder.h"
#include "game/ObjectCreation/ObjectCreator.h"
#include "game/Registration/GameTypes.h"
#include "game/ToyModule/Toy.h"
#include "game/ToyModule/ToyEvents.h"
#include "game/ToyModule/ToySettings.h"
#include "game/ToySlots/ToySlotHandler.h"
#include "platform/animation/Animator.h"
#include "platform/assets/Resources.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Taps.h"
#include "platform/scene/EngineApi.h"
#include "template/Events/Events.h"
#include "template/Pool/PoolObject.h"
#include "template/Pool/PoolingPattern.h"

namespace Toybelt::test {

// One simulated frame in seconds. Frames and Seconds both step by it, so a 0.5 s motion takes 30
// steps.
inline constexpr float DT = 1.0f / 60;
// AddVariants makes one child per entry, in this order, so a colour left out here would have no
// variant on any object built by this world.
inline constexpr Template::ColorType ALL_COLORS[] = {
    Template::ColorType::Red,   Template::ColorType::Green,  Template::ColorType::Blue,
    Template::ColorType::Brown, Template::ColorType::Purple, Template::ColorType::DarkGrey};
// SetUp creates a pool per entry and Fill stocks the same set, so both must keep walking this one
// list.
inline constexpr ToyPartType ALL_PARTS[] = {ToyPartType::Head, ToyPartType::LeftArm, ToyPartType::RightArm,
                                            ToyPartType::LeftLeg, ToyPartType::RightLeg};

// The engine is declared first and therefore destroyed last, after the pools and the part data.
struct ToyWorld : testing::Test {
    tb::Engine engine;
    ComponentFinder* finder = nullptr;
    ObjectCreator* creator = nullptr;
    CodePool trays;
    CodePool packageBoxes;
    // The creator keeps pointers into these pools. A std::map never moves its elements when more
    // are inserted, so those addresses stay valid while SetUp adds the remaining types.
    std::map<ToyPartType, CodePool> partPools;
    // Owns the data the creator refers to by raw pointer. The unique_ptr keeps each address fixed
    // when the vector grows.
    std::vector<std::unique_ptr<ToyPartData>> partData;
    // SetUp has already filled the pools when a test body runs, so a value changed there only
    // reaches boxes from a later Fill.
    int packageCards = 3;  // cards of every package box made by Fill

    void SetUp() override {
        ClearToyChannels();
        Template::ClearTemplateChannels();
        tb::Resources::SetRoot(std::filesystem::path(TOYBELT_TEST_DATA_DIR) / "game/ToyModule/data");
        // Cleared after the root changes and before ToySettings is first asked for, so the
        // settings are not served from an asset cached under another root.
        tb::Resources::ClearCache();
        RegisterAllTypes();
        // A fatal failure here ends SetUp and makes the test framework skip the test body, so no
        // test runs without settings.
        ASSERT_NE(ToySettings::Instance(), nullptr);
        finder = engine.CreateObject("ComponentFinder")->AddComponent<ComponentFinder>();
        creator = engine.CreateObject("ObjectCreator")->AddComponent<ObjectCreator>();
        creator->poolTray = &trays.asset;
        creator->poolPackageBox = &packageBoxes.asset;
        for (ToyPartType t : ALL_PARTS) {
            auto data = std::make_unique<ToyPartData>();
            data->toyPartType = t;
            // The first access through operator[] creates the empty pool for this type; Fill later
            // adds objects to that same pool.
            data->poolObject = &partPools[t].asset;
            creator->toyParts.push_back(data.get());
            partData.push_back(std::move(data));
        }
        // Gives each pool eight objects: 8 trays, 8 boxes with 6 x 3 = 18 cards each, and 8 parts
        // of each of the five types.
        Fill(8);
    }
    // Runs before the fixture's members are destroyed, so the channels are emptied while the
    // engine and its objects still exist.
    void TearDown() override {
        ClearToyChannels();
        Template::ClearTemplateChannels();
        tb::Resources::ClearCache();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(DT);
    }
    // Steps whole frames until at least `s` more seconds have passed.
    void Seconds(float s) {
        // The small slack absorbs rounding in the summed time. Without it, 30 steps that add up to
        // just under 0.5 s would cause a 31st; it is far smaller than one step of about 0.0167 s,
        // so it cannot drop a needed one.
        const double until = engine.GetTime().time + s - 1e-4;
        while (engine.GetTime().time < until) engine.Step(DT);
    }
    double Now() const { return engine.GetTime().time; }

    tb::GameObject* Child(tb::GameObject* parent, const std::string& name, tb::Vec3 local = {0, 0, 0},
                          bool active = true) {
        return CodeChild(engine, parent, name, local, active);
    }
    // Six variant children named after their colours; `shown` is the only active one.
    Template::ColorComponent* AddVariants(tb::GameObject* owner, tb::GameObject* under,
                                          Template::ColorType shown) {
        // The component sits on `owner` while the variants hang under `under`, which lets a part
        // or toy keep its component on the root and its visuals below Gfx.
        auto* c = owner->AddComponent<Template::ColorComponent>();
        for (Template::ColorType color : ALL_COLORS)
            c->units.push_back({color, Child(under, Template::ColorName(color), {0, 0, 0}, color == shown)});
        return c;
    }

    tb::GameObject* MakeTray() {
        tb::GameObject* tray = engine.CreateObject("Tray");
        AddVariants(tray, tray, Template::ColorType::Red);
        return tray;
    }
    // Each colour variant carries its own PackageBox and its own cards, while the root's
    // ColoredPackageBox refers to the shared colour component. With `cards` at 0 the variants get
    // a PackageBox with an empty card list.
    ColoredPackageBox* MakePackageBox(int cards) {
        tb::GameObject* root = engine.CreateObject("PackageBox");
        auto* box = root->AddComponent<ColoredPackageBox>();
        Template::ColorComponent* colors = AddVariants(root, root, Template::ColorType::Red);
        box->colorComponent = colors;
        // Walks the units AddVariants has just filled in, so the variants must exist before this
        // loop.
        for (const Template::ColorUnit& unit : colors->units) {
            auto* folding = unit.obj->AddComponent<PackageBox>();
            for (int i = 0; i < cards; ++i) {
                tb::GameObject* card = Child(unit.obj.Get(), "Card" + std::to_string(i));
                folding->cards.push_back({&card->GetTransform(), {0, 0, 0}, {90, 0, 0}});
            }
        }
        return box;
    }
    // Makes a loose part that belongs to no pool; Fill adds it to one, and MakeToy parents it to a
    // toy instead.
    ToyPart* MakePart(ToyPartType type, Template::ColorType color = Template::ColorType::Red) {
        tb::GameObject* root = engine.CreateObject(std::string("Part") + ToyPartName(type));
        auto* part = root->AddComponent<ToyPart>();
        part->toyPartType = type;
        tb::GameObject* gfx = Child(root, "Gfx");
        part->mainGFX = &gfx->GetTransform();
        part->colorComponent = AddVariants(root, gfx, color);
        return part;
    }
    // Adds to what the pools already hold, so a test that needs more stock can call it again.
    void Fill(int count) {
        for (int i = 0; i < count; ++i) {
            trays.Add(MakeTray());
            packageBoxes.Add(&MakePackageBox(packageCards)->GetGameObject());
            for (ToyPartType t : ALL_PARTS) partPools[t].Add(&MakePart(t)->GetGameObject());
        }
    }

    // A toy at `position` facing +Z with points for `points` (in that order) and the parts of
    // `attached` already under its part holder; its probe sits 1.5 ahead on -Z. Not initialised.
    Toy* MakeToy(const std::string& name, Template::ColorType color, std::vector<ToyPartType> points,
                 std::vector<ToyPartType> attached = {}, tb::Vec3 position = {0, 0, 0}) {
        tb::GameObject* root = engine.CreateObject(name);
        root->GetTransform().SetPosition(position);
        tb::GameObject* gfx = Child(root, "Gfx");
        auto* toy = root->AddComponent<Toy>();
        toy->gfxMain = &gfx->GetTransform();
        toy->colorComponent = AddVariants(root, gfx, color);

        // Tap looks up the child Gfx/Body and BlockWayOf reads inputBlockCollider. Neither is set
        // directly in this helper; both are expected from this call.
        AddTapBodyAndProbe(engine, *toy, gfx);

        tb::GameObject* holder = Child(root, "PartHolder");
        auto* connection = root->AddComponent<ConnectionComponent>();
        connection->partHolder = &holder->GetTransform();
        // Spreads the points along x: three points stand at 0, 0.25 and 0.5, all at height 1. A
        // type listed twice gets two separate points.
        float x = 0;
        for (ToyPartType t : points) {
            tb::GameObject* point = Child(holder, std::string(ToyPartName(t)) + "Point", {x, 1, 0});
            x += 0.25f;
            tb::GameObject* cotton = Child(point, "Cotton");
            // The last field starts false for each point, even for a type listed in `attached`,
            // because this helper only parents those parts and does not match them to points.
            connection->connectionPoints.push_back({t, &point->GetTransform(), cotton, false});
        }
        // These parts are newly made in the toy's colour and not taken from the pools, so the pool
        // stock stays as it was.
        for (ToyPartType t : attached)
            MakePart(t, color)->GetTransform().SetParent(&holder->GetTransform(), false);
        toy->connectionComponent = connection;

        AddPackage(engine, *toy);

        auto* animator = root->AddComponent<Template::ObjectAnimator>();
        animator->graphic = &gfx->GetTransform();
        animator->shakeDuration = 0.3f;
        toy->objectAnimator = animator;

        // The object itself starts inactive, so its active Red variant stays hidden until Full is
        // switched on. That variant is Red whatever `color` is.
        tb::GameObject* full = Child(root, "Full", {0, 0, 0}, false);
        auto* graphic = full->AddComponent<GraphicToyFull>();
        graphic->colorComponents.push_back(AddVariants(full, full, Template::ColorType::Red));
        toy->graphicToyFull = graphic;
        return toy;
    }
    // MakeToy, Init, and one frame so that it takes taps.
    Toy* ReadyToy(const std::string& name, Template::ColorType color, std::vector<ToyPartType> points,
                  std::vector<ToyPartType> attached = {}, tb::Vec3 position = {0, 0, 0}) {
        Toy* toy = MakeToy(name, color, std::move(points), std::move(attached), position);
        toy->Init();
        Frames(1);
        return toy;
    }

    // A row of `count` toy slots at z = 6, x = 0, 2, 4...; each with a holder, a hold point and an arm.
    ToySlotHandler* MakeSlots(int count, bool init = true) {
        // Pass `init` as false to add or change slots before calling Init yourself. A count of 0
        // gives a handler without slots.
        tb::GameObject* root = engine.CreateObject("Slots");
        auto* handler = root->AddComponent<ToySlotHandler>();
        for (int i = 0; i < count; ++i) {
            tb::GameObject* s = Child(root, "Slot" + std::to_string(i), {2.0f * static_cast<float>(i), 0, 6});
            auto* slot = s->AddComponent<ToySlot>();
            slot->objectHolder = &Child(s, "Holder")->GetTransform();
            slot->toyHoldPoint = &Child(s, "Hold", {0, 1, 0})->GetTransform();
            tb::GameObject* arm = Child(s, "Arm", {0, 2, 1});
            arm->AddComponent<tb::Animator>();
            auto* handleArm = arm->AddComponent<HandleArm>();
            handleArm->animator = arm->GetComponent<tb::Animator>();
            handleArm->connector = &Child(arm, "Connector")->GetTransform();
            slot->handleArm = handleArm;
            // The list can also hold plain Template::Slot objects, which is why SlotAt has to cast
            // back to ToySlot.
            handler->slots.emplace_back(slot);
        }
        // Comes after the loop so that Init sees the complete row with its arms wired.
        if (init) handler->Init();
        return handler;
    }
    // Returns null when the slot at `i` is not a ToySlot; an index past the end throws from at().
    ToySlot* SlotAt(ToySlotHandler* handler, size_t i) {
        return dynamic_cast<ToySlot*>(handler->slots.at(i).Get());
    }

    // A tap straight down onto the toy's tap collider, through the engine's tap path.
    bool Tap(Toy* toy) {
        // The ray starts 5 units above the body and points down, so it follows the toy wherever it
        // stands.
        const tb::Vec3 p = toy->GetTransform().Find("Gfx/Body")->Position();
        return engine.Service<tb::Taps>().TapNow(p + tb::Vec3(0, 5, 0), {0, -1, 0});
    }
    // A collider (not tagged "InputBlock") standing in the toy's probe volume.
    tb::GameObject* BlockWayOf(Toy* toy) {
        tb::GameObject* blocker = engine.CreateObject("Blocker");
        // Copies the probe's position at the time of the call. The blocker is not parented to the
        // toy, so it stays behind if the toy moves; the caller can move or destroy it to clear the
        // way.
        blocker->GetTransform().SetPosition(toy->inputBlockCollider->GetTransform().Position());
        blocker->AddComponent<tb::BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
        return blocker;
    }
};

}  // namespace Toybelt::test
