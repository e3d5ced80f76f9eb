/*
 * Runs the AudioController against Sound assets loaded by name: Make puts them into the
 * controller's two lists and calls Init, which creates one child object with an AudioSource per
 * sound. Playing then goes by role, with looping and one-shot sounds looked up in separate lists.
 * The assets are cached in static state and hold a link to their source, so the fixture clears the
 * caches after each test. The last test swaps the content root for one whose assets hold bad
 * values.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/assets/Resources.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/registry/PlatformTypes.h"
#include "platform/scene/EngineApi.h"
#include "template/Audio/AudioController.h"
#include "template/Registration/TemplateTypes.h"

namespace Template {
namespace {

struct AudioControllerTest : testing::Test {
    tb::Engine engine;

    void SetUp() override {
        tb::RegisterPlatformTypes(tb::TypeRegistry::Instance());
        RegisterTemplateTypes(tb::TypeRegistry::Instance());
        Root(TOYBELT_CONTENT_DIR);
    }
    void TearDown() override {
        // A cached Sound would outlive this test's engine and keep any field the test changed, so
        // the next test has to load it afresh.
        tb::Resources::ClearCache();
        tb::AudioClips::Clear();
    }
    static void Root(const std::filesystem::path& root) {
        tb::Resources::SetRoot(root);
        // Without this, a name already loaded from the old root could still return the old asset.
        tb::Resources::ClearCache();
    }
    static Sound* Load(const std::string& name) {
        Sound* s = tb::Resources::Load<Sound>("Sounds/" + name);
        // A missing asset fails the test but does not stop it, so the null goes on to the caller.
        EXPECT_NE(s, nullptr) << name;
        return s;
    }
    AudioController* Make(std::vector<std::string> loops, std::vector<std::string> oneShots) {
        auto* c = engine.CreateObject("Audio")->AddComponent<AudioController>();
        for (auto& n : loops) c->loopSounds.push_back(Load(n));
        for (auto& n : oneShots) c->oneShotSounds.push_back(Load(n));
        // Init builds the sources from the lists, so they must be filled first.
        c->Init();
        return c;
    }
    static tb::AudioSource* Source(AudioController& c, const std::string& soundName) {
        // Finds the source through the name Init gives its child object; null if there is no such
        // child.
        tb::Transform* t = c.GetTransform().Find("Sound_" + soundName);
        return t ? t->GetGameObject().GetComponent<tb::AudioSource>() : nullptr;
    }
};

TEST_F(AudioControllerTest, InitGivesEachSoundItsOwnStoppedSource) {
    AudioController* c = Make({"BGMusic"}, {"ToyPlacedOnSlot", "PartAttached", "LevelWin"});
    // One loop and three one-shots make four children, loops first. The assert ends the test
    // before GetChild could run past the end.
    ASSERT_EQ(c->GetTransform().ChildCount(), 4);
    const char* order[] = {"Sound_BGMusic", "Sound_ToyPlacedOnSlot", "Sound_PartAttached", "Sound_LevelWin"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c->GetTransform().GetChild(i)->GetGameObject().name, order[i]);
    for (const char* name : {"BGMusic", "PartAttached"}) {
        const Sound* sound = Load(name);
        tb::AudioSource* s = Source(*c, name);
        ASSERT_NE(s, nullptr);
        // Load returns the same cached object that Init worked on, so its link to the source can
        // be checked here.
        EXPECT_EQ(sound->source.Get(), s);
        EXPECT_EQ(s->clip, sound->clip);
        EXPECT_EQ(s->volume, sound->volume);
        EXPECT_EQ(s->pitch, sound->basePitch);
        EXPECT_EQ(s->loop, sound->isLooping);
        EXPECT_FALSE(s->IsPlaying());
    }
}

TEST_F(AudioControllerTest, PlaysByRoleEachListSearchedOnItsOwn) {
    tb::LogCapture log;
    // A role listed twice: the first entry in list order plays, the later one never.
    Load("LevelFail")->soundType = SoundType::BGMusic;
    // Both role changes go into the cached assets, and the Load calls inside Make return the same
    // objects, so the controller sees two sounds for each of the two roles.
    Load("ToyPlacedOnSlot")->soundType = SoundType::PartAttached;
    AudioController* c = Make({"BGMusic", "LevelFail"}, {"PartAttached", "LevelWin", "ToyPlacedOnSlot"});
    tb::AudioSource* music = Source(*c, "BGMusic");
    tb::AudioSource* pop = Source(*c, "PartAttached");
    tb::AudioSource* laterMusic = Source(*c, "LevelFail");
    tb::AudioSource* laterPop = Source(*c, "ToyPlacedOnSlot");

    c->PlayLooping(SoundType::BGMusic);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(c->CurrentlyLooping(), Load("BGMusic"));
    c->PlayLooping(SoundType::BGMusic);  // restarts
    EXPECT_EQ(music->PlayCount(), 2);

    c->PlayOneShot(SoundType::BGMusic);  // only in loopSounds
    EXPECT_EQ(log.Count(tb::LogLevel::Warning, "sound with name : BGMusic : not found"), 1);
    c->PlayLooping(SoundType::PartAttached);  // only in oneShotSounds
    EXPECT_EQ(log.Count(tb::LogLevel::Warning, "sound with name : PartAttached : not found"), 1);
    EXPECT_EQ(pop->PlayCount(), 0);

    c->PlayOneShot(SoundType::PartAttached);
    c->PlayOneShot(SoundType::PartAttached);  // cut off and started again, never twice at once
    EXPECT_EQ(pop->PlayCount(), 2);
    EXPECT_TRUE(pop->IsPlaying());
    EXPECT_EQ(pop->PlaybackTime(), 0);

    EXPECT_EQ(laterMusic->PlayCount(), 0);
    EXPECT_EQ(laterPop->PlayCount(), 0);

    c->StopLooping();
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_EQ(c->CurrentlyLooping(), nullptr);
    c->StopLooping();  // nothing looping: nothing happens
    EXPECT_TRUE(pop->IsPlaying());
}

TEST_F(AudioControllerTest, BadValuesWarnNamingAssetAndFieldAndPlaySafely) {
    Root(std::filesystem::path(TOYBELT_TEST_DATA_DIR) / "template/Audio/data");
    // Capturing starts before Make, so that warnings raised while the assets load and Init runs
    // are caught.
    tb::LogCapture log;
    AudioController* c = Make({}, {"Loud", "Quiet"});
    EXPECT_TRUE(log.Contains(tb::LogLevel::Warning,
                             "Sound 'Sounds/Loud': field 'volume' is 1.5, outside 0..1; using 1"));
    EXPECT_TRUE(log.Contains(tb::LogLevel::Warning,
                             "Sound 'Sounds/Loud': field 'basePitch' is 0, not above 0; using 1"));
    EXPECT_TRUE(log.Contains(tb::LogLevel::Warning,
                             "Sound 'Sounds/Quiet': field 'volume' is -0.5, outside 0..1; using 0"));
    EXPECT_TRUE(log.Contains(tb::LogLevel::Warning, "Sound 'Sounds/Quiet': field 'clip' is empty"));
    // Out-of-range volumes go to the nearest limit, 1.5 to 1 and -0.5 to 0, while a pitch of 0
    // becomes 1.
    tb::AudioSource* loud = Source(*c, "Loud");
    EXPECT_EQ(loud->volume, 1);
    EXPECT_EQ(loud->pitch, 1);
    // A clip that is not there: one warning naming the file and the sound, and the game goes on.
    log.Clear();
    c->PlayOneShot(SoundType::PartAttached);
    engine.Step(1.0f / 60);
    // The second play, a frame later, must not add a second warning.
    c->PlayOneShot(SoundType::PartAttached);
    engine.Step(1.0f / 60);
    EXPECT_EQ(log.Count(tb::LogLevel::Warning, "'Sound_Loud': clip 'Audio/Missing'"), 1);
    EXPECT_TRUE(log.Contains(tb::LogLevel::Warning, "Missing.ogg: not found"));
}

}  // namespace
}  // namespace Template
