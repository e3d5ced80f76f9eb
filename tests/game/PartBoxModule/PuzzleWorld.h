#pragma once
// A level of the toy puzzle built in code, for the conveyor, exit and outcome tests: a row of toy
// slots with arms, toys under a ToyHandler, a BoxTrail on a straight path, exit Points, and (outside
// the level, as in the main scene) a ToyGameStateManager with its fail-check timer. An
// ObjectCreator serves part boxes, parts, package boxes and trays from code-filled pools. Everything
// of the level lives under `level`, so destroying it stands for a replaced level.
//
// Timings (data/GameSettings and MakeLeaveSettings): a toy's jump into its slot 0.5 s; a part's
// flight 0.6 s of jump then 0.1 s of slide; conveyor period 0.5 s; fail-check period 1 s; outcome
// delays 0.5 s (won) and 0.25 s (lost); the exit: 0.5 s wait, 0.5 s forward move, a two-card fold
// of 0.4 s, 0.2 s tilt, then a slide at 20 units/s to x = 20.
#include <gtest/gtest.h>

#include "game/common/CodePool.h"
#include "game/common/CodeToy.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/ComponentAccess/ComponentFinder.h"
#include "game/Movement/Points.h"
#include "game/Movement/ToyLeaveSettingsSo.h"
#include "game/ObjectCreation/ObjectCreator.h"
#include "game/PartBoxModule/BoxTrail.h"
#include "game/Registration/GameTypes.h"
#include "game/ToyGameStates/ToyGameStateManager.h"
#include "game/ToyModule/Toy.h"
#include "game/ToyModule/ToyEvents.h"
#include "game/ToyModule/ToyHandler.h"
#include "game/ToySlots/ToySlotHandler.h"
#include "platform/animation/Animator.h"
#include "platform/assets/Resources.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Taps.h"
#include "platform/render/Render.h"
#include "platform/scene/EngineApi.h"
#include "platform/scene/Trace.h"
#include "platform/ui/Text.h"
#include "template/Events/Events.h"
#include "template/Pool/PoolObject.h"
#include "template/Pool/PoolingPattern.h"
#include "template/TimerModule/TimerManager.h"

namespace Toybelt::test {

inline constexpr float DT = 1.0f / 60;
inline constexpr float TRAIL_PERIOD = 0.5f;
inline constexpr float FAIL_PERIOD = 1.0f;
inline constexpr float EXIT_X = 20;
inline constexpr Template::ColorType RED = Template::ColorType::Red;
inline constexpr Template::ColorType GREEN = Template::ColorType::Green;
inline constexpr Template::ColorType BLUE = Template::ColorType::Blue;
inline constexpr ToyPartType HEAD = ToyPartType::Head;
inline constexpr ToyPartType LEFT_ARM = ToyPartType::LeftArm;
inline constexpr ToyPartType RIGHT_ARM = ToyPartType::RightArm;

struct PuzzleWorld : testing::Test {
    tb::Engine engine;
    ComponentFinder* finder = nullptr;
    ObjectCreator* creator = nullptr;
    CodePool trays, packageBoxes, boxes;
    std::map<ToyPartType, CodePool> partPools;
    std::vector<std::unique_ptr<ToyPartData>> partData;
    ToyLeaveSettingsSo leave;

    ToyGameStateManager* state = nullptr;
    Template::Timer* failTimer = nullptr;

    tb::GameObject* level = nullptr;
    ToySlotHandler* slots = nullptr;
    ToyHandler* handler = nullptr;
    BoxTrail* trail = nullptr;
    tb::Text* counter = nullptr;

    // Every raise of a named channel: "<channel> <payload values...>" and the time it came at.
    std::vector<std::string> events;
    std::vector<double> eventTimes;

    void SetUp() override {
        RegisterAllTypes();
        ClearToyChannels();
        Template::ClearTemplateChannels();
        tb::Resources::SetRoot(std::filesystem::path(TOYBELT_TEST_DATA_DIR) / "game/PartBoxModule/data");
        tb::Resources::ClearCache();
        tb::SetTracer([this](std::string_view channel, const std::vector<tb::TraceField>& payload) {
            std::string line(channel);
            for (const auto& [key, value] : payload) line += " " + value;
            events.push_back(line);
            eventTimes.push_back(engine.GetTime().time);
        });
        tb::GameObject* managers = engine.CreateObject("Managers");
        Child(managers, "Timers")->AddComponent<Template::TimerManager>();
        finder = Child(managers, "ComponentFinder")->AddComponent<ComponentFinder>();
        creator = Child(managers, "ObjectCreator")->AddComponent<ObjectCreator>();
        creator->poolTray = &trays.asset;
        creator->poolPackageBox = &packageBoxes.asset;
        creator->poolBox = &boxes.asset;
        for (ToyPartType t : {HEAD, LEFT_ARM, RIGHT_ARM}) {
            auto data = std::make_unique<ToyPartData>();
            data->toyPartType = t;
            data->poolObject = &partPools[t].asset;
            creator->toyParts.push_back(data.get());
            partData.push_back(std::move(data));
        }
        for (int i = 0; i < 12; ++i) {
            trays.Add(engine.CreateObject("Tray"));
            packageBoxes.Add(&MakePackageBox()->GetGameObject());
            for (ToyPartType t : {HEAD, LEFT_ARM, RIGHT_ARM}) partPools[t].Add(&MakePart(t)->GetGameObject());
        }
        for (int i = 0; i < 40; ++i) boxes.Add(&MakeBox()->GetGameObject());
        MakeLeaveSettings();

        tb::GameObject* stateObject = Child(managers, "GameState");
        failTimer = stateObject->AddComponent<Template::Timer>();
        failTimer->timerData.period = FAIL_PERIOD;
        state = stateObject->AddComponent<ToyGameStateManager>();
        state->timerCheckFail = failTimer;
        state->Init();
    }
    void TearDown() override {
        tb::SetTracer({});
        ClearToyChannels();
        Template::ClearTemplateChannels();
        tb::Resources::ClearCache();
    }

    void MakeLeaveSettings() {
        ToyLeaveSettings& s = leave.settings;
        s.moveFrontDisY = 0.5f;
        s.moveFrontDisZ = 2;
        s.moveStartDelay = 0.5f;
        s.tweenMoveFront = {0.5f, tb::Ease::Linear};
        s.packageSettings.rotateDuration = 0.2f;
        s.packageSettings.scaleDuration = 0.1f;
        s.packageSettings.delayBetweenCards = 0.1f;
        s.packageSettings.delayForLastCard = 0.2f;
        s.packageRotation = {0, 0, -30};
        s.packageRotationSettings = {0.2f, tb::Ease::Linear};
        s.tweenMoveSpeedSlide = {20, tb::Ease::Linear};
    }

    // --- time ---------------------------------------------------------------------------------
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(DT);
    }
    // Whole frames until at least `s` more seconds have passed.
    void Seconds(float s) {
        const double until = engine.GetTime().time + s - 1e-4;
        while (engine.GetTime().time < until) engine.Step(DT);
    }
    // Frames until `done` holds (checked after each frame); false after `limit` seconds.
    bool Until(const std::function<bool()>& done, float limit = 20) {
        const double until = engine.GetTime().time + limit;
        while (!done()) {
            if (engine.GetTime().time >= until) return false;
            engine.Step(DT);
        }
        return true;
    }
    double Now() const { return engine.GetTime().time; }
    // Time of the first raise of `channel` (with the payload text after it, if given); -1 if none.
    double TimeOf(const std::string& line) const {
        for (size_t i = 0; i < events.size(); ++i)
            if (events[i] == line || events[i].rfind(line + " ", 0) == 0) return eventTimes[i];
        return -1;
    }
    int Count(const std::string& channel) const {
        int n = 0;
        for (const std::string& e : events) n += e == channel || e.rfind(channel + " ", 0) == 0;
        return n;
    }
    // The events of the given channels, in order.
    std::vector<std::string> Only(std::initializer_list<std::string> channels) const {
        std::vector<std::string> out;
        for (const std::string& e : events)
            for (const std::string& c : channels)
                if (e == c || e.rfind(c + " ", 0) == 0) out.push_back(e);
        return out;
    }

    // --- building -----------------------------------------------------------------------------
    tb::GameObject* Child(tb::GameObject* parent, const std::string& name, tb::Vec3 local = {0, 0, 0},
                          bool active = true) {
        return CodeChild(engine, parent, name, local, active);
    }
    // Variant children for red, green and blue; `shown` is the only active one.
    Template::ColorComponent* AddVariants(tb::GameObject* owner, Template::ColorType shown) {
        auto* c = owner->AddComponent<Template::ColorComponent>();
        for (Template::ColorType color : {RED, GREEN, BLUE})
            c->units.push_back({color, Child(owner, Template::ColorName(color), {0, 0, 0}, color == shown)});
        return c;
    }
    PartBox* MakeBox() {
        tb::GameObject* root = engine.CreateObject("PartBox");
        auto* box = root->AddComponent<PartBox>();
        box->colorComponent = AddVariants(root, RED);
        box->partSpawnPoint = &Child(root, "Spawn", {0, 0.5f, 0})->GetTransform();
        return box;
    }
    ToyPart* MakePart(ToyPartType type) {
        tb::GameObject* root = engine.CreateObject(std::string("Part") + ToyPartName(type));
        auto* part = root->AddComponent<ToyPart>();
        part->toyPartType = type;
        tb::GameObject* gfx = Child(root, "Gfx");
        part->mainGFX = &gfx->GetTransform();
        part->colorComponent = AddVariants(gfx, RED);
        return part;
    }
    ColoredPackageBox* MakePackageBox() {
        tb::GameObject* root = engine.CreateObject("PackageBox");
        auto* box = root->AddComponent<ColoredPackageBox>();
        box->colorComponent = AddVariants(root, RED);
        for (const Template::ColorUnit& unit : box->colorComponent->units) {
            auto* folding = unit.obj->AddComponent<PackageBox>();
            for (int i = 0; i < 2; ++i)
                folding->cards.push_back({&Child(unit.obj.Get(), "Card" + std::to_string(i))->GetTransform(),
                                          {0, 0, 0},
                                          {90, 0, 0}});
        }
        return box;
    }

    // The level: `slotCount` slots at z = 6 (x = 0, 2, 4...), the toy handler, a conveyor whose
    // boxes run along +X from (-10, 0, 8) (front) and the exit at x = 20. Slots are started.
    void MakeLevel(int slotCount = 3) {
        level = engine.CreateObject("Level");
        tb::GameObject* slotRoot = Child(level, "Slots");
        slots = slotRoot->AddComponent<ToySlotHandler>();
        for (int i = 0; i < slotCount; ++i) {
            tb::GameObject* s = Child(slotRoot, "Slot" + std::string(1, static_cast<char>('A' + i)),
                                      {2.0f * static_cast<float>(i), 0, 6});
            auto* slot = s->AddComponent<ToySlot>();
            slot->objectHolder = &Child(s, "Holder")->GetTransform();
            slot->toyHoldPoint = &Child(s, "Hold", {0, 1, 0})->GetTransform();
            tb::GameObject* arm = Child(s, "Arm", {0, 2, 1});
            auto* handleArm = arm->AddComponent<HandleArm>();
            handleArm->animator = arm->AddComponent<tb::Animator>();
            handleArm->connector = &Child(arm, "Connector")->GetTransform();
            slot->handleArm = handleArm;
            slots->slots.emplace_back(slot);
        }
        slots->Init();

        handler = Child(level, "Toys")->AddComponent<ToyHandler>();
        handler->toyLeaveSettingsSo = &leave;

        tb::GameObject* exit = Child(level, "Exit");
        exit->AddComponent<Points>()->packageExitPoint =
            &Child(exit, "PackageExit", {EXIT_X, 0, 0})->GetTransform();

        tb::GameObject* trailObject = Child(level, "Conveyor");
        trail = trailObject->AddComponent<BoxTrail>();
        tb::GameObject* pathObject = Child(trailObject, "Path");
        auto* path = pathObject->AddComponent<Template::PathPoints>();
        path->lineRenderer = pathObject->AddComponent<tb::LineRenderer>();
        path->controlPoints = {&Child(pathObject, "Start", {-10, 0, 8})->GetTransform(),
                               &Child(pathObject, "End", {10, 0, 8})->GetTransform()};
        trail->pathPoints = path;
        trail->objectHolder = &Child(trailObject, "Boxes")->GetTransform();
        auto* timer = trailObject->AddComponent<Template::Timer>();
        timer->timerData.period = TRAIL_PERIOD;
        trail->timer = timer;
        tb::GameObject* counterObject = Child(trailObject, "Counter");
        counter = counterObject->AddComponent<tb::Text>();
        auto* objectCounter = counterObject->AddComponent<Template::ObjectCounter>();
        objectCounter->txtCount = counter;
        trail->objectCounter = objectCounter;
        trail->objectTrailData.maxVisualCount = 4;
        trail->objectTrailData.tweenDuration = 0.3f;
    }

    // A toy under the handler at (x, 0, 0) with points for `points` (in that order) and the parts of
    // `attached` already in place; its probe sits 1.5 ahead on -Z. Not started.
    Toy* AddToy(const std::string& name, Template::ColorType color, std::vector<ToyPartType> points,
                std::vector<ToyPartType> attached = {}, float x = 0) {
        tb::GameObject* root = Child(&handler->GetGameObject(), name, {x, 0, 0});
        tb::GameObject* gfx = Child(root, "Gfx");
        auto* toy = root->AddComponent<Toy>();
        toy->gfxMain = &gfx->GetTransform();
        toy->colorComponent = AddVariants(gfx, color);

        AddTapBodyAndProbe(engine, *toy, gfx);

        tb::GameObject* holder = Child(root, "PartHolder");
        auto* connection = root->AddComponent<ConnectionComponent>();
        connection->partHolder = &holder->GetTransform();
        float px = -0.5f;
        for (ToyPartType t : points) {
            tb::GameObject* point = Child(holder, std::string(ToyPartName(t)) + "Point", {px, 1, 0});
            px += 0.5f;
            connection->connectionPoints.push_back(
                {t, &point->GetTransform(), Child(point, "Cotton"), false});
        }
        for (ToyPartType t : attached) MakePart(t)->GetTransform().SetParent(&holder->GetTransform(), false);
        toy->connectionComponent = connection;

        AddPackage(engine, *toy);

        tb::GameObject* full = Child(root, "Full", {0, 0, 0}, false);
        auto* graphic = full->AddComponent<GraphicToyFull>();
        graphic->colorComponents.push_back(AddVariants(full, RED));
        toy->graphicToyFull = graphic;
        return toy;
    }

    // Starts the level's modules as its initialiser would (slots were started by MakeLevel): the
    // toys, then the conveyor with the given colour queue; one frame later the toys take taps.
    void StartLevel(std::vector<Template::GenerationGroup> queue) {
        handler->Init();
        trail->objectTrailData.generationGroups = std::move(queue);
        trail->Init();
        Frames(1);
    }

    // A tap straight down onto the toy's body, through the engine's tap path.
    bool Tap(Toy* toy) {
        const tb::Vec3 p = toy->GetTransform().Find("Gfx/Body")->Position();
        return engine.Service<tb::Taps>().TapNow(p + tb::Vec3(0, 5, 0), {0, -1, 0});
    }
    ToySlot* SlotAt(size_t i) const { return dynamic_cast<ToySlot*>(slots->slots.at(i).Get()); }
    bool InSlot(const Toy* toy, size_t i) const { return SlotAt(i)->currentObject.Get() == toy; }
    // Colours of the boxes on the conveyor, front first.
    std::vector<Template::ColorType> Boxes() const {
        std::vector<Template::ColorType> out;
        for (const tb::Ref<Template::BaseMono>& o : trail->_objects)
            out.push_back(static_cast<PartBox*>(o.Get())->colorComponent->currentColor);
        return out;
    }
    // Parts seated on the toy's points.
    int Seated(const Toy* toy) const { return toy->connectionComponent->ConnectedCountVisual(); }
};

}  // namespace Toybelt::test
