/*
 * Checks how two listeners turn global game events into sounds and pooled effects, by raising the
 * events directly and reading play counts or pool sizes. A shared base fixture clears the event
 * channels and the asset cache around each test and steps the engine in fixed frames. The derived
 * fixtures build and wire a listener and call Init before any event is raised. Toy events are
 * expected to count only after the first second of engine time, while level and gold events count
 * at once.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/ComponentAccess/ComponentFinder.h"
#include "game/EventListeners/AudioEventListener.h"
#include "game/EventListeners/VFXEventListener.h"
#include "game/ObjectConnectionModule/ConnectionPoint.h"
#include "game/Registration/GameTypes.h"
#include "game/ToyModule/Toy.h"
#include "game/ToyModule/ToyEvents.h"
#include "game/ToyModule/ToyParts/ToyPart.h"
#include "game/ToySlots/ToySlotHandler.h"
#include "game/UI/CanvasController.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioClip.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/scene/EngineApi.h"
#include "template/Events/Events.h"
#include "template/Pool/PoolingPattern.h"
#include "template/Source/Source.h"
#include "template/VFXModule/VFXManager.h"

namespace Toybelt {
namespace {

using Template::GameStateEvents;
using Template::Sound;

// One frame at 60 Hz. The tests count time in these frames: 55 of them are 0.917 s, still inside
// the first second, and 61 are 1.017 s, just past it.
constexpr float DT = 1.0f / 60;

struct FeedbackTest : testing::Test {
    tb::Engine engine;
    void SetUp() override {
        // The channels are shared by the whole process, so a subscriber left by an earlier test
        // would still be called here, after its engine and objects are gone.
        ClearToyChannels();
        Template::ClearTemplateChannels();
        tb::Resources::SetRoot(TOYBELT_CONTENT_DIR);
        tb::Resources::ClearCache();
        RegisterAllTypes();
    }
    // Runs while the engine member is still alive, so the subscriptions are dropped before the
    // objects behind them are destroyed.
    void TearDown() override {
        ClearToyChannels();
        Template::ClearTemplateChannels();
        tb::Resources::ClearCache();
        tb::AudioClips::Clear();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(DT);
    }
};

// --- Sound --------------------------------------------------------------------------------------

struct AudioListenerTest : FeedbackTest {
    Template::AudioController* controller = nullptr;
    AudioEventListener* listener = nullptr;

    // The base set-up comes first because it sets the content root and empties the cache that the
    // sounds load through. The listener gets its controller before Init, from which point it hears
    // events.
    void SetUp() override {
        FeedbackTest::SetUp();
        controller = engine.CreateObject("Audio")->AddComponent<Template::AudioController>();
        controller->loopSounds = {tb::Resources::Load<Sound>("Sounds/BGMusic")};
        for (const char* n : {"ToyPlacedOnSlot", "PartAttached", "PackageComplete1", "PackageSlide",
                              "LevelWin", "LevelFail", "ToyRefused"}) {
            std::string path = "Sounds/";
            path += n;
            controller->oneShotSounds.push_back(tb::Resources::Load<Sound>(path));
        }
        listener = engine.CreateObject("Listener")->AddComponent<AudioEventListener>();
        listener->controller = controller;
        listener->Init();
    }
    int Plays(const std::string& sound) { return Source(sound)->PlayCount(); }
    // Each sound has its own child of the controller, such as Sound_BGMusic. The result of Find is
    // used without a check, so the name must be one that SetUp loaded.
    tb::AudioSource* Source(const std::string& sound) {
        return controller->GetTransform()
            .Find("Sound_" + sound)
            ->GetGameObject()
            .GetComponent<tb::AudioSource>();
    }
    // Null arguments are enough, as the sounds depend only on which event was raised. PackageSlide
    // has no event of its own: it follows OnToyPackaged after a delay.
    static void RaiseToyMoments() {
        ToyEvents::OnToyTransferDone.Raise(nullptr, nullptr);
        ToyEvents::OnPartConnected.Raise(nullptr, nullptr);
        ToyEvents::OnToyPackaged.Raise(nullptr);
        ToyEvents::OnToyRefused.Raise(nullptr, "blocked");
    }
};

TEST_F(AudioListenerTest, ToyMomentsOfTheFirstSecondAreSilentLaterOnesSound) {
    // One looping sound plus seven one-shots gives eight children.
    EXPECT_EQ(controller->GetTransform().ChildCount(), 8);
    RaiseToyMoments();
    Frames(55);
    RaiseToyMoments();
    for (const char* n :
         {"ToyPlacedOnSlot", "PartAttached", "PackageComplete1", "PackageSlide", "ToyRefused"})
        EXPECT_EQ(Plays(n), 0) << n;
    Frames(6);  // past one second
    RaiseToyMoments();
    // A count of exactly 1 also shows that the two earlier rounds were dropped, not kept for
    // later.
    EXPECT_EQ(Plays("ToyRefused"), 1);
    EXPECT_EQ(Plays("ToyPlacedOnSlot"), 1);
    EXPECT_EQ(Plays("PartAttached"), 1);
    EXPECT_EQ(Plays("PackageComplete1"), 1);
    EXPECT_EQ(Plays("PackageSlide"), 0);
    // Two parts in one frame: the second restarts the same source.
    ToyEvents::OnPartConnected.Raise(nullptr, nullptr);
    EXPECT_EQ(Plays("PartAttached"), 2);
    EXPECT_EQ(Source("PartAttached")->PlaybackTime(), 0);
}

// Counted from the first packaging, the checks fall at frames 29, 31 and 41. The first slide is
// absent at 0.483 s and present at 0.517 s, so the delay lies between them. At frame 41 the second
// packaging is itself 31 frames old. One timer restarted by the second packaging would fail at
// frame 31.
TEST_F(AudioListenerTest, PackagingPlaysItsPairDelayBetweenPackageApart) {
    Frames(61);
    ToyEvents::OnToyPackaged.Raise(nullptr);
    Frames(10);
    ToyEvents::OnToyPackaged.Raise(nullptr);  // a second toy, 1/6 s later: its own pair
    EXPECT_EQ(Plays("PackageComplete1"), 2);
    Frames(19);  // 0.483 s after the first
    EXPECT_EQ(Plays("PackageSlide"), 0);
    Frames(2);
    EXPECT_EQ(Plays("PackageSlide"), 1);
    Frames(10);
    EXPECT_EQ(Plays("PackageSlide"), 2);
}

TEST_F(AudioListenerTest, MusicRestartsEachLevelAndStopsForTheJingles) {
    GameStateEvents::OnLevelStarted.Raise();  // heard from Init on
    tb::AudioSource* music = Source("BGMusic");
    EXPECT_TRUE(music->IsPlaying());
    Frames(30);
    GameStateEvents::OnLevelStarted.Raise();
    // Half a second has played by now, so a count of 2 with the time back at 0 means a restart
    // from the beginning, not a continued track.
    EXPECT_EQ(music->PlayCount(), 2);
    EXPECT_EQ(music->PlaybackTime(), 0);
    GameStateEvents::OnLevelCompleted.Raise();
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_TRUE(Source("LevelWin")->IsPlaying());
    // The music has to play again first, or its silence after the failure would only be left over
    // from the win.
    GameStateEvents::OnLevelStarted.Raise();
    GameStateEvents::OnLevelFailed.Raise();
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_TRUE(Source("LevelFail")->IsPlaying());
    // Music loops until stopped.
    GameStateEvents::OnLevelStarted.Raise();
    Frames(9 * 60);
    EXPECT_TRUE(music->IsPlaying());
}

TEST_F(AudioListenerTest, ADisabledListenerPlaysNothing) {
    Frames(61);
    listener->SetEnabled(false);
    RaiseToyMoments();
    GameStateEvents::OnLevelStarted.Raise();
    GameStateEvents::OnLevelCompleted.Raise();
    GameStateEvents::OnLevelFailed.Raise();
    for (const char* n : {"ToyPlacedOnSlot", "PartAttached", "PackageComplete1", "BGMusic", "LevelWin",
                          "LevelFail", "ToyRefused"})
        EXPECT_EQ(Plays(n), 0) << n;
}

// The disable comes at 0.167 s, while the toy channels are still to be taken up. By frame 71, or
// 1.183 s, the one-second mark has passed, and it must not have connected the disabled listener
// after all.
TEST_F(AudioListenerTest, ADisableWithinTheFirstSecondKeepsTheToyChannelsSilentAfterIt) {
    Frames(10);
    listener->SetEnabled(false);  // before the toy channels are taken up
    Frames(61);
    RaiseToyMoments();
    for (const char* n : {"ToyPlacedOnSlot", "PartAttached", "PackageComplete1"}) EXPECT_EQ(Plays(n), 0) << n;
}

// --- Effects ------------------------------------------------------------------------------------

struct VFXListenerTest : FeedbackTest {
    // The manager points to the data entries and each entry points to its pool, so both sit in
    // fixture arrays that stay in place for the whole test.
    Template::PoolObject pools[3];
    Template::VFXDataSo data[3];
    VFXEventListener* listener = nullptr;

    void SetUp() override {
        FeedbackTest::SetUp();
        auto* manager = engine.CreateObject("VFX")->AddComponent<Template::VFXManager>();
        // The order matters: the index is cast to VFXType below, so each name has to stand at the
        // value of its type.
        const char* names[] = {"PartConnected", "ToyCompleted", "PackageDone"};
        for (int i = 0; i < 3; ++i) {
            std::string path = "Templates/Effects/";
            path += names[i];
            pools[i].obj = tb::Resources::Load<tb::Prefab>(path);
            ASSERT_NE(pools[i].obj, nullptr) << names[i];
            pools[i].poolingPattern = std::make_shared<Template::PoolingPattern>(pools[i].obj);
            // Two copies are the full size, so the tests read a pool of two as nothing being out.
            pools[i].poolingPattern->FillPool(2);
            data[i].vfxType = static_cast<Template::VFXType>(i);
            data[i].poolObject = &pools[i];
            data[i].stayDuration = 1.5f;
            manager->allVFX.push_back(&data[i]);
        }
        listener = engine.CreateObject("Listener")->AddComponent<VFXEventListener>();
        listener->Init();
    }
    // The one copy of the effect out of its pool (nullptr when none or several are out).
    tb::GameObject* Out(int type) {
        tb::GameObject* found = nullptr;
        int n = 0;
        engine.ForEachObject([&](tb::GameObject& o) {
            // A copy counts as out when it is active, has no parent and bears the prefab's root
            // name. The walk goes on after a match to notice a second one.
            if (o.ActiveSelf() && o.GetTransform().Parent() == nullptr &&
                o.name == pools[type].obj->RootName()) {
                found = &o;
                ++n;
            }
            return true;
        });
        return n == 1 ? found : nullptr;
    }
};

TEST_F(VFXListenerTest, EffectsSpawnWhereTheMomentsHappen) {
    tb::GameObject* seat = engine.CreateObject("Seat");
    seat->GetTransform().SetPosition({1, 2, 3});
    // The quarter turn moves the seat's forward off the default, so an effect that ignored the
    // rotation would be caught.
    seat->GetTransform().SetEulerAngles({0, 90, 0});
    ConnectionPoint point;
    point.point = &seat->GetTransform();
    tb::GameObject* toyObject = engine.CreateObject("Toy");
    toyObject->GetTransform().SetPosition({-2, 0, 4});
    Toy* toy = toyObject->AddComponent<Toy>();

    ToyEvents::OnPartConnected.Raise(nullptr, &point);  // within the first second: nothing
    ToyEvents::OnToyCompleted.Raise(toy);
    ToyEvents::OnToyPackaged.Raise(toy);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pools[i].poolingPattern->ObjPool().size(), size_t{2}) << i;

    Frames(61);
    ToyEvents::OnPartConnected.Raise(nullptr, &point);
    ToyEvents::OnToyCompleted.Raise(toy);
    ToyEvents::OnToyPackaged.Raise(toy);
    tb::GameObject* part = Out(0);
    tb::GameObject* done = Out(1);
    tb::GameObject* packaged = Out(2);
    ASSERT_TRUE(part && done && packaged);
    EXPECT_LT(glm::distance(part->GetTransform().Position(), tb::Vec3(1, 2, 3)), 1e-5f);
    EXPECT_LT(glm::distance(part->GetTransform().Forward(), seat->GetTransform().Forward()), 1e-5f);
    EXPECT_LT(glm::distance(done->GetTransform().Position(), tb::Vec3(-2, 0, 4)), 1e-5f);
    EXPECT_LT(glm::distance(done->GetTransform().Forward(), tb::Vec3(0, 0, 1)), 1e-5f);
    // The package effect sits one unit above the toy: (-2, 0, 4) becomes (-2, 1, 4).
    EXPECT_LT(glm::distance(packaged->GetTransform().Position(), tb::Vec3(-2, 1, 4)), 1e-5f);
    EXPECT_LT(glm::distance(packaged->GetTransform().Forward(), tb::Vec3(0, 1, 0)), 1e-5f);  // -90 about X

    // Back in their pools after stayDuration.
    Frames(91);
    // 91 frames are 1.517 s, just over the stayDuration of 1.5 s.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pools[i].poolingPattern->ObjPool().size(), size_t{2}) << i;

    listener->SetEnabled(false);
    ToyEvents::OnToyCompleted.Raise(toy);
    EXPECT_EQ(pools[1].poolingPattern->ObjPool().size(), size_t{2});
}

TEST_F(VFXListenerTest, ADisableWithinTheFirstSecondSpawnsNothingAfterIt) {
    tb::GameObject* toyObject = engine.CreateObject("Toy");
    Toy* toy = toyObject->AddComponent<Toy>();
    Frames(10);
    listener->SetEnabled(false);  // before the toy channels are taken up
    Frames(61);
    ToyEvents::OnToyCompleted.Raise(toy);
    ToyEvents::OnToyPackaged.Raise(toy);
    for (int i = 1; i < 3; ++i) EXPECT_EQ(pools[i].poolingPattern->ObjPool().size(), size_t{2}) << i;
}

// Gold changes play the burst at the counter at once (not only after the first second), while the
// listener is enabled; a missing holder only warns.
TEST_F(VFXListenerTest, GoldChangesPlayTheCounterBurst) {
    Template::Source gold;
    gold.sourceType = Template::SourceType::Gold;
    Template::SourceEvents::OnUpdatedSource.Raise(&gold);  // no ComponentFinder, no holder: nothing breaks

    engine.CreateObject("Finder")->AddComponent<ComponentFinder>();
    tb::GameObject* counter = engine.CreateObject("CoinBurst");
    auto* burst = counter->AddComponent<tb::ParticleSystem>();
    counter->AddComponent<VFXUI>()->coinEffect = burst;
    Frames(1);
    // The baseline is read after one frame so that the awake play is already counted, and the
    // later checks measure only what the events add.
    const int before = burst->PlayCount();  // a system made in code plays on awake
    Template::SourceEvents::OnUpdatedSource.Raise(&gold);
    EXPECT_EQ(burst->PlayCount(), before + 1);
    Template::SourceEvents::OnUpdatedSource.Raise(nullptr);
    EXPECT_EQ(burst->PlayCount(), before + 1);

    listener->SetEnabled(false);
    Template::SourceEvents::OnUpdatedSource.Raise(&gold);
    EXPECT_EQ(burst->PlayCount(), before + 1);
}

}  // namespace
}  // namespace Toybelt
