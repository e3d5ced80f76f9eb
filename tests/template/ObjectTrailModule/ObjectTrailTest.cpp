/*
 * Drives an ObjectTrail through its whole cycle: groups of colours become a generation list, the
 * first objects are laid out along a path, and timer ticks hand the front object over while the
 * next one joins at the back. The fixture wires trail, path, timer and counter label together but
 * leaves Init to the tests, which set their groups first. TestTrail supplies the subclass side
 * with a switch that lets objects go or holds them. Later tests cover random generation, which
 * depends on the state of tb::Random, and then the group picker and the counter text on their own.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/Render.h"
#include "platform/scene/EngineApi.h"
#include "platform/ui/Text.h"
#include "template/Events/Events.h"
#include "template/ObjectTrailModule/ObjectTrail.h"
#include "template/TimerModule/TimerManager.h"

namespace Template {
namespace {

constexpr float DT = 1.0f / 60;
// At 60 frames a second this makes 30 frames per timer tick.
constexpr float PERIOD = 0.5f;

// A coloured stand-in object.
struct Item : BaseMono {
    ColorType color = ColorType::Red;
};

// A trail whose subclass side is a switch: objects go while `allow` is true, and are destroyed.
struct TestTrail : ObjectTrail {
    bool allow = true;
    // Names in the order of hand-over. They are kept as strings because the objects themselves are
    // destroyed.
    std::vector<std::string> received;

    // The name given here does not last: the trail renames its objects "0", "1" and so on in order
    // of creation, and the tests identify them by that. The colour is stored so that ColorsOnTrail
    // can read it back.
    BaseMono* CreateObject(ColorType colorType) override {
        Item* item = GetGameObject().GetEngine().CreateObject("item")->AddComponent<Item>();
        item->color = colorType;
        return item;
    }
    bool CanTransfer(BaseMono& /*obj*/) override { return allow; }
    void TransferObject(BaseMono& obj) override {
        // The name has to be read before the object is destroyed.
        received.push_back(obj.GetName());
        GetGameObject().GetEngine().Destroy(&obj.GetGameObject());
        // The subclass starts the two routines that move up and turn the objects left on the
        // trail. HandOverMovesTheRestUpInTweenDuration depends on the first of them.
        StartRoutine(PositionRemainingObjects());
        StartRoutine(RotateRemainingObjects());
    }
};

struct ObjectTrailTest : testing::Test {
    tb::Engine engine;
    TestTrail* trail = nullptr;
    tb::Text* label = nullptr;
    PathPoints* path = nullptr;

    // Also called by hand inside the loops of some tests. It then adds a fresh trail, path, timer
    // and label to the same engine and points the members at them, while the earlier objects stay
    // in the scene.
    void SetUp() override {
        // Cleared before anything is created, so that listeners left by an earlier trail do not
        // hear the new one's events.
        ClearTemplateChannels();
        _listening = false;
        engine.CreateObject("timers")->AddComponent<TimerManager>();
        tb::GameObject* pathObject = engine.CreateObject("path");
        path = pathObject->AddComponent<PathPoints>();
        path->lineRenderer = pathObject->AddComponent<tb::LineRenderer>();
        // A straight path along x from 0 to 99, so a fraction f of the path lies at x = 99 * f and
        // places can be checked by simple arithmetic.
        for (tb::Vec3 p : {tb::Vec3{0, 0, 0}, tb::Vec3{99, 0, 0}}) {
            tb::Transform& t = engine.CreateObject("point")->GetTransform();
            t.SetPosition(p);
            path->controlPoints.emplace_back(&t);
        }
        tb::GameObject* trailObject = engine.CreateObject("trail");
        trail = trailObject->AddComponent<TestTrail>();
        trail->pathPoints = path;
        trail->objectHolder = &engine.CreateObject("holder", &trailObject->GetTransform())->GetTransform();
        Timer* timer = trailObject->AddComponent<Timer>();
        timer->timerData.period = PERIOD;
        trail->timer = timer;
        tb::GameObject* counterObject = engine.CreateObject("counter");
        label = counterObject->AddComponent<tb::Text>();
        ObjectCounter* counter = counterObject->AddComponent<ObjectCounter>();
        counter->txtCount = label;
        trail->objectCounter = counter;
    }
    void TearDown() override { ClearTemplateChannels(); }

    // Has to be called before Init, which builds the generation list from these settings. With the
    // default of 32 visible places, the small groups of most tests fit on the trail entirely.
    void Groups(std::vector<GenerationGroup> groups, int maxVisual = 32, bool random = false) {
        trail->objectTrailData.generationGroups = std::move(groups);
        trail->objectTrailData.maxVisualCount = maxVisual;
        trail->objectTrailData.generateRandomly = random;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(DT);
    }
    // Steps up to the frame of the next timer tick (heard after the trail's own listener).
    void Tick() {
        // Subscribes on the first Tick after a SetUp, since each SetUp puts a new timer in the
        // trail. The tick count itself is not reset, so progress is measured against the value at
        // entry.
        if (!_listening) {
            trail->timer->OnTimerDone.Subscribe(1, [this] { ++_ticks; });
            _listening = true;
        }
        const int before = _ticks;
        // A period is 30 frames, so 100 frames are ample. The limit turns a timer that never ticks
        // into a failure rather than an endless loop.
        for (int i = 0; i < 100 && _ticks == before; ++i) engine.Step(DT);
        ASSERT_GT(_ticks, before) << "the timer did not tick";
    }
    int _ticks = 0;
    bool _listening = false;
    // Listed from the front of the trail to the back. The downcast holds because
    // TestTrail::CreateObject makes nothing but Item objects.
    std::vector<ColorType> ColorsOnTrail() const {
        std::vector<ColorType> colors;
        for (const tb::Ref<BaseMono>& o : trail->_objects)
            colors.push_back(static_cast<Item*>(o.Get())->color);
        return colors;
    }
    std::vector<std::string> NamesOnTrail() const {
        std::vector<std::string> names;
        for (const tb::Ref<BaseMono>& o : trail->_objects) names.push_back(o->GetName());
        return names;
    }
    // The fraction of the path is index / maxVisual, so with 4 places the last one is at 0.75 and
    // the end of the path stays unused. Multiplying by the reciprocal is deliberate to keep:
    // results are compared exactly, and a direct division could round differently.
    tb::Vec3 PlaceOf(int index, int maxVisual) const {
        return path->GetPointOnPath((1.0f / static_cast<float>(maxVisual)) * static_cast<float>(index));
    }
};

constexpr ColorType R = ColorType::Red;
constexpr ColorType B = ColorType::Blue;

TEST_F(ObjectTrailTest, GroupsInOrderAreLaidOutFromThePathStart) {
    Groups({{3, R}, {2, B}});
    trail->Init();
    EXPECT_EQ(NamesOnTrail(), (std::vector<std::string>{"0", "1", "2", "3", "4"}));
    EXPECT_EQ(ColorsOnTrail(), (std::vector<ColorType>{R, R, R, B, B}));
    for (int i = 0; i < 5; ++i) {
        const tb::Transform& t = trail->_objects[static_cast<size_t>(i)]->GetTransform();
        EXPECT_EQ(t.Position(), PlaceOf(i, 32)) << i;
        // Checks the place without going through PlaceOf: index 4 of 32 lies at 99 * 4 / 32 =
        // 12.375. Places depend on the visible maximum, not on the number of objects present.
        EXPECT_NEAR(t.Position().x, 99.0f * static_cast<float>(i) / 32, 1e-3f) << i;
        EXPECT_NEAR(t.EulerAngles().y, 270, 1e-3f) << "faces back along +X, towards the start";
        EXPECT_EQ(t.Parent(), trail->objectHolder.Get());
    }
    EXPECT_EQ(label->text, "5");
}

TEST_F(ObjectTrailTest, OnlyMaxVisualCountAreShownAndEachHandOverBringsTheNextOne) {
    Groups({{3, R}, {2, B}}, 2);
    trail->Init();
    EXPECT_EQ(NamesOnTrail(), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(label->text, "5");
    // Two of the five entries have become objects, which leaves one Red and both Blues waiting.
    // The label still says 5 because it counts waiting entries along with visible ones.
    EXPECT_EQ(trail->GenerationList(), (std::vector<ColorType>{R, B, B}));
    Tick();
    EXPECT_EQ(trail->received, (std::vector<std::string>{"0"}));
    EXPECT_EQ(label->text, "4");
    ASSERT_EQ(NamesOnTrail(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(ColorsOnTrail(), (std::vector<ColorType>{R, R}));
    // With two places, index 1 is the middle of the path at x = 49.5. The newcomer takes the place
    // freed at the back, not one at the far end.
    EXPECT_EQ(trail->_objects[1]->GetTransform().Position(), PlaceOf(1, 2))
        << "the third Red enters at index 1";
    // One object goes per tick, so four more ticks empty the trail. The names continue to "4",
    // which shows that the waiting entries enter in list order.
    for (int i = 0; i < 4; ++i) Tick();
    EXPECT_EQ(trail->received, (std::vector<std::string>{"0", "1", "2", "3", "4"}));
    EXPECT_EQ(label->text, "0");
    EXPECT_FALSE(trail->IsThereAnyObject());
    Tick();
    EXPECT_EQ(trail->received.size(), 5u) << "an empty trail does nothing on a tick";
}

TEST_F(ObjectTrailTest, HandOverMovesTheRestUpInTweenDuration) {
    Groups({{6, R}}, 4);
    trail->objectTrailData.tweenDuration = 0.3f;
    trail->Init();
    Tick();
    ASSERT_EQ(NamesOnTrail(), (std::vector<std::string>{"1", "2", "3", "4"}));
    // The new back object sits at its place at once; the others are on their way.
    EXPECT_EQ(trail->_objects[3]->GetTransform().Position(), PlaceOf(3, 4));
    // This object, named "1", starts at x = 24.75 and slides to 0. A position equal to the target
    // already here would mean that it jumped.
    EXPECT_NE(trail->_objects[0]->GetTransform().Position(), PlaceOf(0, 4));
    // The slide started in the tick's frame and moved in it: 18 frames of 1/60 s end it.
    Frames(16);
    EXPECT_NE(trail->_objects[0]->GetTransform().Position(), PlaceOf(0, 4));
    Frames(1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(trail->_objects[static_cast<size_t>(i)]->GetTransform().Position(), PlaceOf(i, 4)) << i;
}

TEST_F(ObjectTrailTest, FrontThatCannotGoBlocksTheTrail) {
    Groups({{3, R}, {2, B}}, 2);
    // The front object is the only one offered, so while it is refused the ones behind it wait as
    // well and no new object enters.
    trail->allow = false;
    trail->Init();
    for (int i = 0; i < 5; ++i) Tick();
    EXPECT_TRUE(trail->received.empty());
    EXPECT_EQ(NamesOnTrail(), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(trail->_objects[0]->GetTransform().Position(), PlaceOf(0, 2));
    EXPECT_EQ(label->text, "5");
    trail->allow = true;
    // The five refused ticks are not made up for: once objects may go, one tick still hands over
    // just one.
    Tick();
    EXPECT_EQ(trail->received, (std::vector<std::string>{"0"}));
}

TEST_F(ObjectTrailTest, DisabledTrailHandsNothingOverWhileItsTimerRuns) {
    Groups({{3, R}});
    trail->Init();
    trail->SetEnabled(false);
    // Tick fails if the timer stands still, so these four calls also prove that disabling the
    // trail leaves the timer running. The trail ignores the ticks.
    for (int i = 0; i < 4; ++i) Tick();
    EXPECT_TRUE(trail->received.empty());
    EXPECT_TRUE(trail->timer->IsRunning());
    EXPECT_EQ(trail->_objects.size(), 3u);
}

TEST_F(ObjectTrailTest, EmptyGroupsGenerateNothingInBothModes) {
    for (bool random : {false, true}) {
        // Each mode needs a trail that has not been initialised, so the fixture is rebuilt for
        // both passes.
        SetUp();
        Groups({}, 32, random);
        trail->Init();
        EXPECT_FALSE(trail->IsThereAnyObject());
        EXPECT_EQ(label->text, "0");
        // The timer runs even for an empty trail, and its tick has to pass without a front object
        // to hand over.
        Tick();
    }
}

TEST_F(ObjectTrailTest, RandomRunsUseEveryColourExactlyItsCount) {
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        SetUp();
        // Seeded right before generation, so each pass has a repeatable stream and a failure can
        // be reproduced from the seed in its message.
        tb::Random::InitState(seed);
        // One group far outweighs the others, so the runs are uneven and the last ones are drawn
        // from few remaining groups. The total of 10 is below the 32 places, so counting the
        // visible objects covers the whole list.
        Groups({{7, R}, {1, ColorType::Green}, {1, B}, {1, ColorType::Purple}}, 32, true);
        trail->Init();
        std::map<ColorType, int> counts;
        for (ColorType c : ColorsOnTrail()) ++counts[c];
        EXPECT_EQ(trail->_objects.size(), 10u) << "seed " << seed;
        EXPECT_EQ(counts[R], 7) << "seed " << seed;
        EXPECT_EQ(counts[ColorType::Green], 1);
        EXPECT_EQ(counts[B], 1);
        EXPECT_EQ(counts[ColorType::Purple], 1);
        EXPECT_TRUE(trail->objectTrailData.generationGroups.empty()) << "the groups are consumed";
    }
}

TEST_F(ObjectTrailTest, ListedDrawsAreTheOnlyRunsTakenAndEachAlwaysGivesTheSameRuns) {
    const std::vector<GenerationGroup> groups = {
        {4, R}, {4, ColorType::Green}, {4, B}, {4, ColorType::Purple}};
    // A draw's runs depend on its seed alone, not on the game's stream before it.
    std::map<int, std::vector<ColorType>> runs;
    for (int draw : {5, 9}) {
        for (uint64_t stream = 1; stream <= 6; ++stream) {
            SetUp();
            tb::Random::InitState(stream * 977);
            // A static setting that outlives the trail, so it is given before Init and taken back
            // right after. Left in place, it would also decide the draws of the later parts of
            // this test.
            ObjectTrail::ForceDrawSeed(draw);
            Groups(groups, 32, true);
            trail->Init();
            ObjectTrail::ForceDrawSeed(std::nullopt);
            EXPECT_EQ(trail->DrawSeed(), draw);
            // The first stream records the runs of this draw, and the other five have to reproduce
            // them from different states of tb::Random.
            if (stream == 1)
                runs[draw] = ColorsOnTrail();
            else
                EXPECT_EQ(ColorsOnTrail(), runs[draw]) << "draw " << draw << ", stream " << stream;
        }
    }
    // If both draws gave the same runs, the comparisons below could not tell which one was used,
    // so the test stops here.
    ASSERT_NE(runs[5], runs[9]);

    std::map<int, int> taken;
    for (uint64_t stream = 1; stream <= 30; ++stream) {
        SetUp();
        tb::Random::InitState(stream);
        Groups(groups, 32, true);
        // The game's stream chooses which listed seed is drawn, and the seed then fixes the runs.
        // That is why the 30 streams must match one of the two recorded results exactly.
        trail->objectTrailData.winnableSeeds = {5, 9};
        trail->Init();
        // Stops the test before the optional is read, because an empty one must not be
        // dereferenced.
        ASSERT_TRUE(trail->DrawSeed().has_value());
        const int draw = *trail->DrawSeed();
        ++taken[draw];
        ASSERT_TRUE(draw == 5 || draw == 9) << "drew " << draw;
        EXPECT_EQ(ColorsOnTrail(), runs[draw]) << "stream " << stream;
    }
    // Both listed seeds must turn up at least once over the 30 streams, so always taking the first
    // entry would fail.
    EXPECT_GT(taken[5], 0);
    EXPECT_GT(taken[9], 0);

    // Without a list the runs follow the game's stream.
    SetUp();
    tb::Random::InitState(2);
    Groups(groups, 32, true);
    trail->Init();
    EXPECT_FALSE(trail->DrawSeed().has_value());
}

TEST_F(ObjectTrailTest, RandomGroupWithACountBelowOneIsDroppedBeforeTheFirstPick) {
    tb::Random::InitState(3);
    // The empty group stands first and the negative one between two valid groups, so dropping them
    // shifts the indices of groups that must survive. A total of 4 with two of each colour leaves
    // no room for Green or Brown.
    Groups({{0, ColorType::Green}, {2, R}, {-4, ColorType::Brown}, {2, B}}, 32, true);
    trail->Init();
    std::map<ColorType, int> counts;
    for (ColorType c : ColorsOnTrail()) ++counts[c];
    EXPECT_EQ(trail->_objects.size(), 4u);
    EXPECT_EQ(counts[R], 2);
    EXPECT_EQ(counts[B], 2);
}

TEST(ObjectTrailDataTest, WithThreeOrMoreGroupsTheSamePickNeverComesTwiceInARow) {
    tb::Random::InitState(11);
    ObjectTrailData data;
    data.generationGroups = {{1, R}, {1, B}, {1, ColorType::Green}};
    size_t last = data.GetRandomGroup();
    std::vector<int> seen(3);
    // Picking does not use up a group's count, so three groups of one serve all 300 picks. An even
    // spread gives about 100 each, and the bound of 50 catches a picker that neglects a group.
    for (int i = 0; i < 300; ++i) {
        const size_t pick = data.GetRandomGroup();
        ASSERT_LT(pick, 3u);
        EXPECT_NE(pick, last);
        ++seen[pick];
        last = pick;
    }
    for (int n : seen) EXPECT_GT(n, 50);

    // With two groups left repeats are allowed.
    data.RemoveGroup(0);
    int repeats = 0;
    last = data.GetRandomGroup();
    for (int i = 0; i < 100; ++i) {
        const size_t pick = data.GetRandomGroup();
        ASSERT_LT(pick, 2u);
        repeats += pick == last;
        last = pick;
    }
    EXPECT_GT(repeats, 10);
}

TEST(ObjectTrailDataTest, RemovingTheLastPickLetsEveryRemainingGroupComeNext) {
    ObjectTrailData data;
    data.generationGroups = {{1, R}, {1, B}, {1, ColorType::Green}, {1, ColorType::Brown}};
    // Whatever was picked, once it is removed the next pick may be any of the remaining groups,
    // and a group behind it that moved down one place is still the one excluded after its own pick.
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        tb::Random::InitState(seed);
        // The picker remembers its last pick inside the data, so each seed works on a copy of the
        // untouched original with all four groups.
        ObjectTrailData d = data;
        const size_t first = d.GetRandomGroup();
        const ColorType firstColor = d.generationGroups[first].ColorType;
        // Removing a group moves those behind it down. If index 1 is picked and removed, Green
        // moves from 2 to 1, and a remembered 1 would then exclude Green although it was never
        // picked.
        d.RemoveGroup(first);
        for (const GenerationGroup& g : d.generationGroups) EXPECT_NE(g.ColorType, firstColor);
        const size_t second = d.GetRandomGroup();
        const ColorType secondColor = d.generationGroups[second].ColorType;
        const size_t third = d.GetRandomGroup();
        // Three groups remain, so the ban on repeats still applies. Colours are compared because
        // they identify a group even after its index has changed.
        EXPECT_NE(d.generationGroups[third].ColorType, secondColor) << "seed " << seed;
    }
}

TEST_F(ObjectTrailTest, TrailWithoutAPathSaysSoAndDoesNotStart) {
    Groups({{3, R}});
    trail->pathPoints = nullptr;
    // The capture has to exist before Init, which is where the missing path is reported.
    tb::LogCapture log;
    trail->Init();
    EXPECT_TRUE(log.Contains(tb::LogLevel::Error, "'pathPoints'"));
    EXPECT_FALSE(trail->IsThereAnyObject());
    // 60 frames are one second, two full periods, so a timer that had been started would have had
    // time to tick.
    Frames(60);
    EXPECT_FALSE(trail->timer->IsRunning());
}

// The count reads as a phrase: one box is "1 box to come", never "1 boxes"; without a singular
// the plural suffix stands; an empty trail clears the label only when asked to.
TEST(ObjectCounterTest, TheCountReadsInTheSingularForOne) {
    tb::Engine engine;
    tb::GameObject* object = engine.CreateObject("counter");
    ObjectCounter* counter = object->AddComponent<ObjectCounter>();
    counter->txtCount = object->AddComponent<tb::Text>();
    counter->suffix = " boxes to come";
    // One counter serves all rows, so each update must replace the text of the row before. The
    // last row has an empty suffixOne and falls back to the plural, and the two rows with count 0
    // differ only in hideWhenEmpty.
    const struct {
        std::string suffixOne;
        bool hideWhenEmpty;
        int count;
        const char* text;
    } cases[] = {
        {" box to come", true, 16, "16 boxes to come"},
        {" box to come", true, 1, "1 box to come"},
        {" box to come", true, 0, ""},
        {" box to come", false, 0, "0 boxes to come"},
        {"", true, 1, "1 boxes to come"},
    };
    for (const auto& c : cases) {
        counter->suffixOne = c.suffixOne;
        counter->hideWhenEmpty = c.hideWhenEmpty;
        counter->UpdateCounter(c.count);
        EXPECT_EQ(counter->txtCount->text, c.text) << c.count << " '" << c.suffixOne << "'";
    }
}

}  // namespace
}  // namespace Template
