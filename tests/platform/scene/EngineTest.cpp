/*
 * Runs whole engines frame by frame with Step and checks what their objects went through. In the
 * fixture tests a recording component writes one "label:hook" string per hook into a vector that
 * the fixture owns and reaches through a global pointer, so order, absence and repetition can all
 * be compared as plain text. Tests clear that vector after the set-up part, so that it holds just
 * the hooks under study. Callbacks put into a recorder change the engine in the middle of its own
 * update pass. The tests at the end make their own engines, without the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/scene/EngineApi.h"

namespace tb {
namespace {

// Points at the running fixture's vector and is null outside a test. The fixture destroys its
// vector before its engine, so a hook run by the engine's destructor has to find null here, not a
// dead vector.
std::vector<std::string>* g_events = nullptr;

// Each hook logs first and then runs its callback, so the entry is there even when the callback
// destroys the object.
class Recorder : public Component {
public:
    std::string label;
    // May stay empty. It runs inside the engine's update pass, after the "Update" entry, and gets
    // the recorder it belongs to.
    std::function<void(Recorder&)> onUpdate;
    std::function<void(Recorder&)> onAwake;

protected:
    void Say(const char* what) {
        if (g_events) g_events->push_back(label + ":" + what);
    }
    void Awake() override {
        // The object's name is the default label. On an active object this runs inside
        // AddComponent, so a label set afterwards changes later entries but not the "Awake" one.
        if (label.empty()) label = GetName();
        Say("Awake");
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override { Say("OnEnable"); }
    void Start() override { Say("Start"); }
    void Update() override {
        Say("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Say("LateUpdate"); }
    void OnDisable() override { Say("OnDisable"); }
    void OnDestroy() override { Say("OnDestroy"); }
};

class EngineTest : public testing::Test {
protected:
    void SetUp() override { g_events = &events; }
    void TearDown() override { g_events = nullptr; }
    // With active true, Awake and OnEnable have already run when this returns, and their two
    // entries are in the log. With active false neither has run, and the label is still empty.
    Recorder* Make(const std::string& name, Transform* parent = nullptr, bool active = true) {
        GameObject* o = engine.CreateObject(name, parent, active);
        return o->AddComponent<Recorder>();
    }
    Engine engine;
    std::vector<std::string> events;
};

TEST_F(EngineTest, LifecycleOrderOverFrames) {
    Recorder* a = Make("a");
    // Both entries come from AddComponent itself: no frame has been stepped yet.
    EXPECT_EQ(events, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    events.clear();
    engine.Step(0.1f);
    engine.Step(0.1f);
    // Start appears once over the two frames, right before the first Update. The second frame
    // gives just Update and LateUpdate.
    EXPECT_EQ(events,
              (std::vector<std::string>{"a:Start", "a:Update", "a:LateUpdate", "a:Update", "a:LateUpdate"}));
    events.clear();
    engine.Destroy(&a->GetGameObject());
    EXPECT_TRUE(events.empty()) << "destroy waits for the end of the frame";
    engine.Step(0.1f);
    // The whole list is compared, so an "a:Update" from this last frame would fail the test too.
    EXPECT_EQ(events, (std::vector<std::string>{"a:OnDisable", "a:OnDestroy"}))
        << "an object passed to Destroy takes no more part in the frame";
}

TEST_F(EngineTest, InactiveObjectWakesWhenFirstActivated) {
    Recorder* r = Make("idle", nullptr, false);
    // The component exists but has had no hook, and stepping a frame does not wake it.
    EXPECT_FALSE(r->IsAwake());
    engine.Step(0.1f);
    EXPECT_TRUE(events.empty());
    r->GetGameObject().SetActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"idle:Awake", "idle:OnEnable"}));
    events.clear();
    r->GetGameObject().SetActive(false);
    r->GetGameObject().SetActive(true);
    // Awake belongs to the first activation alone. Switching off and on again gives just the
    // disable and enable pair.
    EXPECT_EQ(events, (std::vector<std::string>{"idle:OnDisable", "idle:OnEnable"}));
}

TEST_F(EngineTest, HierarchyActivationAndDestroyOrder) {
    Recorder* parent = Make("p");
    Recorder* child = Make("c", &parent->GetTransform());
    Make("g", &child->GetTransform());
    events.clear();
    parent->GetGameObject().SetActive(false);
    // Disabling runs from the top down: parent, child, grandchild.
    EXPECT_EQ(events, (std::vector<std::string>{"p:OnDisable", "c:OnDisable", "g:OnDisable"}));
    EXPECT_FALSE(child->GetGameObject().ActiveInHierarchy());
    // Switching off the parent leaves the child's own flag set, which is how the child comes back
    // when the parent is switched on again.
    EXPECT_TRUE(child->GetGameObject().ActiveSelf());
    parent->GetGameObject().SetActive(true);
    events.clear();
    engine.DestroyImmediate(&parent->GetGameObject());
    // All three OnDisable calls, top down, come before the first OnDestroy, and the OnDestroy
    // calls run bottom up. No Step is needed: outside a pass the destruction is complete when
    // DestroyImmediate returns.
    EXPECT_EQ(events, (std::vector<std::string>{"p:OnDisable", "c:OnDisable", "g:OnDisable", "g:OnDestroy",
                                                "c:OnDestroy", "p:OnDestroy"}));
    EXPECT_EQ(engine.ObjectCount(), 0u);
}

TEST_F(EngineTest, HandlesReadMissingAfterDestroyAndSlotReuse) {
    Recorder* r = Make("a");
    Ref<Recorder> ref = r;
    ObjectRef obj = &r->GetGameObject();
    engine.Destroy(&r->GetGameObject());
    // Destroy only marks the object, so a handle stays valid for the rest of the frame.
    EXPECT_TRUE(ref) << "still there until the destroy point";
    engine.Step(0.1f);
    EXPECT_TRUE(ref.IsMissing());
    EXPECT_TRUE(obj.IsMissing());
    // The freed slot is reused; the old handle must not see the new object.
    Recorder* b = Make("b");
    // Equal indices show that the slot really was reused. Without this check the two below could
    // pass just because the new object landed elsewhere, and an index alone cannot tell the old
    // object from the new one.
    EXPECT_EQ(b->GetGameObject().GetId().index, obj.GetId().index);
    EXPECT_TRUE(obj.IsMissing());
    EXPECT_TRUE(ref.IsMissing());
    EXPECT_EQ(Ref<Recorder>(b).Get(), b);
}

TEST_F(EngineTest, DestroyDuringUpdateIsSafeAndSkipsTheVictim) {
    Recorder* first = Make("first");
    Recorder* second = Make("second");
    Ref<Recorder> victim = second;
    first->onUpdate = [&](Recorder&) {
        // In the second frame the handle is missing, so the condition is false and nothing is
        // destroyed twice.
        if (victim) engine.Destroy(&victim->GetGameObject());
        // Adds an object while the update pass is running, once in each of the two frames.
        engine.CreateObject("late")->AddComponent<Recorder>();
    };
    engine.Step(0.1f);
    events.clear();
    engine.Step(0.1f);
    // The victim is gone after the first frame; "late" objects start the frame after they were made.
    EXPECT_TRUE(victim.IsMissing());
    EXPECT_EQ(std::count(events.begin(), events.end(), "second:Update"), 0);
    // Two "late" objects exist by now, but there is one Start: the object made in frame one starts
    // in frame two, and the one made in frame two is still waiting.
    EXPECT_EQ(std::count(events.begin(), events.end(), "late:Start"), 1);
}

// Asking for immediate destruction from within an update logs an error and falls back to the end
// of the frame, so the object is still gone once Step returns.
TEST_F(EngineTest, DestroyImmediateInsideAPassIsDeferred) {
    LogCapture log;
    Recorder* a = Make("a");
    Ref<Recorder> self = a;
    // Destroying the object on the spot would free the very function that is running, as it is
    // stored in the recorder being destroyed.
    a->onUpdate = [&](Recorder& r) { engine.DestroyImmediate(&r.GetGameObject()); };
    engine.Step(0.1f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "use Destroy"));
    EXPECT_TRUE(self.IsMissing());
}

TEST_F(EngineTest, ComponentsAddedDuringAwakeAndDestroyedComponents) {
    Recorder* a = Make("a");
    Ref<Recorder> extra = a->GetGameObject().AddComponent<Recorder>();
    extra->label = "extra";
    // Two recorders and the object's transform, which is a component as well.
    EXPECT_EQ(a->GetGameObject().ComponentCount(), 3u);
    // Given a component, Destroy removes that one and leaves its object alive, so the count falls
    // from 3 to 2.
    engine.Destroy(extra.Get());
    engine.Step(0.1f);
    EXPECT_TRUE(extra.IsMissing());
    EXPECT_EQ(a->GetGameObject().ComponentCount(), 2u);
}

TEST_F(EngineTest, FindsAcrossScenes) {
    engine.CreateScene("First");
    const int second = engine.CreateScene("Second");
    // Made before the second scene becomes the active one, so it lands in a different scene.
    // Creating a scene does not make it active by itself.
    Recorder* off = Make("off", nullptr, false);
    engine.SetActiveScene(second);
    Recorder* on = Make("on");
    // The inactive object was made first, yet it is passed over.
    EXPECT_EQ(engine.FindFirstActive<Recorder>(), on);
    std::vector<Recorder*> all;
    engine.FindAll(all);
    // FindAll takes inactive objects too and looks through both scenes; the order of the result is
    // part of the check.
    EXPECT_EQ(all, (std::vector<Recorder*>{off, on}));
    EXPECT_EQ(on->GetGameObject().GetScene(), second);
    EXPECT_NE(off->GetGameObject().GetScene(), second);
}

TEST_F(EngineTest, ComponentLookupInChildrenAndParents) {
    Recorder* root = Make("root");
    GameObject* mid = engine.CreateObject("mid", &root->GetTransform());
    GameObject* hidden = engine.CreateObject("hidden", &mid->GetTransform(), false);
    Recorder* deep = hidden->AddComponent<Recorder>();
    // The middle object has no recorder of its own, so the search has to climb to the root.
    EXPECT_EQ(mid->GetComponentInParent<Recorder>(), root);
    // The only recorder below sits on an inactive object, which the search skips unless told
    // otherwise by the argument true.
    EXPECT_EQ(mid->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(mid->GetComponentInChildren<Recorder>(true), deep);
    // The path is relative to the transform asked, leaves out its own name and reaches inactive
    // objects.
    EXPECT_EQ(root->GetTransform().Find("mid/hidden"), &hidden->GetTransform());
}

// Interfaces a component may implement, at different places in the object.
struct Named {
    virtual ~Named() = default;
    virtual std::string Label() const = 0;
};
struct Counted {
    virtual ~Counted() = default;
    int count = 0;
};
// The interface follows Component directly here. In the next class another base lies between the
// two, so the same interface sits at a different offset, and an offset remembered for one kind
// would be wrong for the other.
class OnlyNamed : public Component, public Named {
public:
    std::string Label() const override { return "only " + GetName(); }
};
class CountedAndNamed : public Component, public Counted, public Named {
public:
    std::string Label() const override { return "both " + GetName(); }
};

TEST_F(EngineTest, InterfaceLookupsStayRightOnceAKindWasSeen) {
    // Each kind's answer is remembered at its first look-up: later objects of the same kinds must
    // still get their own interface, at its place in each kind.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        GameObject* a = engine.CreateObject("a" + std::to_string(round));
        GameObject* b = engine.CreateObject("b" + std::to_string(round));
        auto* onlyNamed = a->AddComponent<OnlyNamed>();
        auto* both = b->AddComponent<CountedAndNamed>();
        // A different value per round: in round 2 the interface must read 2, so an answer pointing
        // into an object of an earlier round would show.
        both->count = round;
        ASSERT_NE(a->GetComponent<Named>(), nullptr);
        EXPECT_EQ(a->GetComponent<Named>()->Label(), "only a" + std::to_string(round));
        // Compares addresses as well as behaviour: the pointer looked up must be the one the
        // compiler's own conversion gives.
        EXPECT_EQ(static_cast<Named*>(onlyNamed), a->GetComponent<Named>());
        EXPECT_EQ(b->GetComponent<Named>()->Label(), "both b" + std::to_string(round));
        EXPECT_EQ(static_cast<Named*>(both), b->GetComponent<Named>());
        ASSERT_NE(b->GetComponent<Counted>(), nullptr);
        EXPECT_EQ(b->GetComponent<Counted>()->count, round);
        EXPECT_EQ(a->GetComponent<Counted>(), nullptr) << "a kind that is not one stays not one";
        // The transform implements none of these interfaces, so the cast has to give null.
        EXPECT_EQ(ComponentAs<Named>(&a->GetTransform()), nullptr);
    }
}

TEST_F(EngineTest, TimeScaleAndClock) {
    engine.Step(0.5f);
    engine.SetTimeScale(0.5f);
    // The second frame counts half: 0.5 * 0.5 = 0.25 scaled seconds. Scaled time is then 0.5 +
    // 0.25 = 0.75, while unscaled time is 0.5 + 0.5 = 1.0.
    engine.Step(0.5f);
    EXPECT_FLOAT_EQ(engine.GetTime().deltaTime, 0.25f);
    EXPECT_FLOAT_EQ(engine.GetTime().unscaledDeltaTime, 0.5f);
    EXPECT_DOUBLE_EQ(engine.GetTime().time, 0.75);
    EXPECT_DOUBLE_EQ(engine.GetTime().unscaledTime, 1.0);
    EXPECT_EQ(engine.GetTime().frameCount, 2);
    LogCapture log;
    // A negative scale is refused with an error, and the earlier 0.5 stays in force.
    engine.SetTimeScale(-1);
    EXPECT_FLOAT_EQ(engine.GetTime().timeScale, 0.5f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "time scale"));
}

}  // namespace
}  // namespace tb

namespace tb {
namespace {

// A child that leaves its parent in OnDisable, as a pooled object going back to its pool does.
class LeavesInOnDisable : public Component {
public:
    bool deactivate = true;  // also switch itself off (a pool return); else only re-parent

protected:
    void OnEnable() override {
        if (g_events) g_events->push_back(GetName() + ":leaver OnEnable");
    }
    void OnDisable() override {
        if (g_events) g_events->push_back(GetName() + ":leaver OnDisable");
        // Takes the object out of its parent's children while the engine is still disabling them.
        // The siblings after it must not be skipped because of that.
        GetTransform().SetParent(nullptr, true);
        // Without this the object's own flag stays on, so as a root it counts as active again and
        // gets OnEnable.
        if (deactivate) GetGameObject().SetActive(false);
    }
};

TEST_F(EngineTest, ChildLeavingItsDestroyedParentInOnDisable) {
    for (const bool deactivate : {true, false}) {
        SCOPED_TRACE(deactivate ? "the child goes back to a pool" : "the child only moves out");
        Recorder* parent = Make("p");
        GameObject* leaver = engine.CreateObject("a", &parent->GetTransform());
        leaver->AddComponent<LeavesInOnDisable>()->deactivate = deactivate;
        Make("b", &parent->GetTransform());
        Make("c", &parent->GetTransform());
        ObjectRef left = leaver;
        engine.Step(0.1f);
        events.clear();
        engine.DestroyImmediate(&parent->GetGameObject());
        // The leaver is the first child, so "b" and "c" are the ones at risk when it moves out.
        std::vector<std::string> expected = {"p:OnDisable", "a:leaver OnDisable", "b:OnDisable",
                                             "c:OnDisable"};
        // The re-enabling comes after the last OnDisable and before the first OnDestroy, not in
        // the middle of the disabling.
        if (!deactivate) expected.push_back("a:leaver OnEnable");
        for (const char* e : {"b:OnDestroy", "c:OnDestroy", "p:OnDestroy"}) expected.push_back(e);
        EXPECT_EQ(events, expected) << "every sibling gets OnDisable before OnDestroy";
        ASSERT_TRUE(left);
        EXPECT_EQ(left->GetTransform().Parent(), nullptr);
        EXPECT_EQ(left->ActiveInHierarchy(), !deactivate);
        EXPECT_EQ(left->GetComponent<LeavesInOnDisable>()->IsActiveAndEnabled(), !deactivate);
        // Just the leaver survives. It is destroyed below so that the second round starts from an
        // empty engine and can expect 1 again.
        EXPECT_EQ(engine.ObjectCount(), 1u);
        engine.DestroyImmediate(left.Get());
    }
}

TEST_F(EngineTest, ObjectDestroyedDuringUpdateDoesNotUpdateLaterInThatFrame) {
    // Made first, so it updates before the victim and the destruction comes in time to suppress
    // the victim's Update in the same frame.
    Recorder* killer = Make("killer");
    Recorder* victim = Make("victim");
    Make("victimChild", &victim->GetTransform());
    Make("bystander");
    engine.Step(0.1f);
    events.clear();
    killer->onUpdate = [&](Recorder&) { engine.Destroy(&victim->GetGameObject()); };
    engine.Step(0.1f);
    EXPECT_EQ(std::count(events.begin(), events.end(), "victim:Update"), 0) << "same frame, later in order";
    EXPECT_EQ(std::count(events.begin(), events.end(), "victimChild:Update"), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "victim:LateUpdate"), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "killer:LateUpdate"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "bystander:Update"), 1);
    // The destruction is still carried out within that Step, though the victim got no more
    // updates.
    EXPECT_EQ(std::count(events.begin(), events.end(), "victim:OnDestroy"), 1);
}

// Kinds that do nothing in one of Update and LateUpdate: the engine stops calling that one for every
// component of the kind, made before or after it found out, and keeps calling the other.
class LateOnly : public Component {
public:
    std::string label;

protected:
    void LateUpdate() override {
        if (g_events) g_events->push_back(label + ":LateUpdate");
    }
};

class UpdateOnly : public Component {
public:
    std::string label;

protected:
    void Update() override {
        if (g_events) g_events->push_back(label + ":Update");
    }
};

TEST_F(EngineTest, KindsFoundToDoNothingInOneHookKeepTheOther) {
    auto late = [&](const char* label) {
        engine.CreateObject(label)->AddComponent<LateOnly>()->label = label;
    };
    auto update = [&](const char* label) {
        engine.CreateObject(label)->AddComponent<UpdateOnly>()->label = label;
    };
    late("late1");
    update("update1");
    // These frames let the engine find out which hooks the kinds leave empty. The second pair is
    // made after that, so both older and newer components are covered.
    engine.Step(0.1f);
    engine.Step(0.1f);
    late("late2");
    update("update2");
    events.clear();
    engine.Step(0.1f);
    engine.Step(0.1f);
    // Every Update of a frame comes before its first LateUpdate, so "late1", though made first,
    // logs after "update2". Two frames of four calls give the eight entries.
    EXPECT_EQ(events, (std::vector<std::string>{"update1:Update", "update2:Update", "late1:LateUpdate",
                                                "late2:LateUpdate", "update1:Update", "update2:Update",
                                                "late1:LateUpdate", "late2:LateUpdate"}));
}

TEST(EngineStackTest, EnginesEndedOutOfOrderLeaveTheLiveOneCurrent) {
    auto first = std::make_unique<Engine>();
    auto second = std::make_unique<Engine>();
    auto third = std::make_unique<Engine>();
    EXPECT_EQ(Engine::Current(), third.get());
    // Ending an engine that is not the current one must leave the current one alone, and must also
    // take the ended one out of the running for later.
    second.reset();
    EXPECT_EQ(Engine::Current(), third.get());
    third.reset();
    EXPECT_EQ(Engine::Current(), first.get()) << "not the freed second engine";
    first->Step(0.25f);
    // The static clock reads from the current engine. With no engine left it gives 0, as the last
    // line checks.
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.25f);
    first.reset();
    EXPECT_EQ(Engine::Current(), nullptr);
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
}

struct CountingService : IEngineService {
    // The engine makes the service itself and passes itself in, so a service needs a constructor
    // of this form.
    explicit CountingService(Engine&) {}
    int phases = 0;
    void OnFramePhase(FramePhase) override { ++phases; }
};

TEST(EngineServiceTest, ServiceIsMadeOnceAndFoundAfterwards) {
    Engine engine;
    // FindService only looks and never creates; the first call to Service makes the one instance
    // that both return from then on.
    EXPECT_EQ(engine.FindService<CountingService>(), nullptr);
    CountingService& s = engine.Service<CountingService>();
    EXPECT_EQ(engine.FindService<CountingService>(), &s);
    EXPECT_EQ(&engine.Service<CountingService>(), &s);
    engine.Step(0.1f);
    EXPECT_EQ(s.phases, 4) << "input, update, physics and late update";
}

}  // namespace
}  // namespace tb
