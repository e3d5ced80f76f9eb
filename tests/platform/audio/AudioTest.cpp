/*
 * Tests audio from decoding clips through play state to rendered samples. The fixture points the
 * resource root at the shipped content and empties the shared clip cache around each test, so no
 * test sees a clip that another has decoded. Sources sit on objects in an engine local to the
 * test, and their time moves only with engine.Step. Where real samples matter, a loopback backend
 * is handed to AudioSystem before the first step and writes a WAV file, which is read back once
 * the engine is gone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/assets/Resources.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/OpenAL.h"
#include "platform/audio/Wav.h"
#include "platform/core/Log.h"
#include "platform/scene/EngineApi.h"

namespace tb {
namespace {

constexpr float DT = 1.0f / 60;
// The content folder is fixed at compile time by a macro from the build.
const std::filesystem::path CONTENT = TOYBELT_CONTENT_DIR;

struct AudioTest : testing::Test {
    std::filesystem::path scratch;
    void SetUp() override {
        Resources::SetRoot(CONTENT);
        AudioClips::Clear();
        // The folder carries the test's name, which keeps the files of different tests apart.
        scratch =
            std::filesystem::temp_directory_path() /
            ("toybelt_audio_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(scratch);
    }
    void TearDown() override {
        AudioClips::Clear();
        std::filesystem::remove_all(scratch);
    }
    // Builds a source with its fields set before any Play or frame step, so the engine never sees
    // it half configured. It does not start playback; that is left to the caller.
    static AudioSource* Source(Engine& engine, const std::string& clip, bool loop = false, float pitch = 1) {
        auto* s = engine.CreateObject("Speaker")->AddComponent<AudioSource>();
        s->clip = clip;
        s->loop = loop;
        s->pitch = pitch;
        return s;
    }
    static void Frames(Engine& engine, int n) {
        for (int i = 0; i < n; ++i) engine.Step(DT);
    }
};

TEST_F(AudioTest, ShippedClipsDecodeAsMono48k) {
    for (const char* name : {"PartAttached", "ToyPlacedOnSlot", "PackageComplete1", "PackageSlide",
                             "LevelWin", "LevelFail", "BGMusic"}) {
        std::string error;
        std::string path = "Audio/";
        path += name;
        const AudioClip* clip = AudioClips::Load(path, error);
        // Stops the test here, because the checks below dereference the clip.
        ASSERT_NE(clip, nullptr) << name << ": " << error;
        EXPECT_EQ(clip->sampleRate, 48000) << name;
        EXPECT_EQ(clip->channels, 1) << name;
        EXPECT_GT(clip->Length(), 0.05) << name;
        // The length read from the header is the length of the decoded samples.
        EXPECT_EQ(static_cast<size_t>(clip->FrameCount() * clip->channels), AudioClips::Samples(*clip).size())
            << name;
    }
    std::string error;
    const AudioClip* music = AudioClips::Load("Audio/BGMusic", error);
    ASSERT_NE(music, nullptr);
    // The loop is whole: its last sample leads into its first without a jump.
    EXPECT_NEAR(music->Length(), 8.0, 1e-9);
    EXPECT_LT(std::abs(AudioClips::Samples(*music).back() - AudioClips::Samples(*music).front()), 600);
}

// A run that plays silent reads the clips' headers alone, for their lengths; a backend that plays
// samples has every enabled source's clip decoded on a worker thread from the end of the frame the
// source was enabled in, before it first plays.
TEST_F(AudioTest, ClipsAreDecodedAheadOnlyForABackendThatPlaysThem) {
    {
        // The inner block ends this engine before the cache is cleared below, so no source is left
        // holding a clip from the emptied cache.
        Engine engine;
        AudioSource* music = Source(engine, "Audio/BGMusic", true);
        Frames(engine, 1);
        music->Play();
        Frames(engine, 30);
        ASSERT_NE(music->LoadedClip(), nullptr);
        EXPECT_TRUE(music->IsPlaying());
        EXPECT_FALSE(AudioClips::DecodeStarted(*music->LoadedClip())) << "silent, yet decoded";
        EXPECT_TRUE(music->LoadedClip()->samples.empty());
    }
    AudioClips::Clear();
    Engine engine;
    std::string error;
    auto loopback = OpenLoopbackAudio((scratch / "ahead.wav").string(), error);
    ASSERT_NE(loopback, nullptr) << error;
    engine.Service<AudioSystem>().SetBackend(std::move(loopback));
    Source(engine, "Audio/BGMusic", true);
    // Loading the same path gives the test the very clip the source will use, which is why a
    // decode started by the source's frame shows up on this pointer.
    const AudioClip* clip = AudioClips::Load("Audio/BGMusic", error);
    ASSERT_NE(clip, nullptr);
    EXPECT_FALSE(AudioClips::DecodeStarted(*clip));
    Frames(engine, 1);
    EXPECT_TRUE(AudioClips::DecodeStarted(*clip)) << "not decoded ahead";
    // Asks for the samples right after the worker was started, so the call has to return the whole
    // clip even if decoding is still under way. One sample per frame is expected because the clip
    // is mono.
    EXPECT_EQ(AudioClips::Samples(*clip).size(), static_cast<size_t>(clip->FrameCount()));
}

TEST_F(AudioTest, MissingOrBrokenClipFailsNamingTheFile) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // decoder opens the file.
    std::ofstream(scratch / "Broken.ogg") << "not a vorbis stream";
    AudioClip clip;
    std::string error;
    EXPECT_FALSE(DecodeVorbisFile(scratch / "Broken.ogg", clip, error));
    EXPECT_NE(error.find("Broken.ogg"), std::string::npos) << error;
    EXPECT_FALSE(DecodeVorbisFile(scratch / "Nothing.ogg", clip, error));
    EXPECT_NE(error.find("Nothing.ogg: not found"), std::string::npos) << error;
}

TEST_F(AudioTest, PlayStateFollowsTheClipLengthAndPitch) {
    Engine engine;
    AudioSource* once = Source(engine, "Audio/PartAttached");               // 0.11 s
    AudioSource* fast = Source(engine, "Audio/PartAttached", false, 2.0f);  // 0.055 s
    AudioSource* looped = Source(engine, "Audio/PartAttached", true);
    for (AudioSource* s : {once, fast, looped}) s->Play();
    // Playing is reported straight after Play, before any frame has run.
    EXPECT_TRUE(once->IsPlaying());
    // Four frames are 4/60 = 0.067 s: past the 0.055 s that the clip lasts at double pitch, but
    // short of its plain 0.11 s. Three more bring 0.117 s, which ends the plain one as well.
    Frames(engine, 4);  // 0.067 s
    EXPECT_TRUE(once->IsPlaying());
    EXPECT_FALSE(fast->IsPlaying());
    Frames(engine, 3);  // 0.117 s
    EXPECT_FALSE(once->IsPlaying());
    EXPECT_TRUE(looped->IsPlaying());
    Frames(engine, 60);
    EXPECT_TRUE(looped->IsPlaying());
    // After 67 frames, about 1.117 s, the clip has gone round many times. The playback time must
    // therefore be the position within the clip and not the total time played.
    EXPECT_LT(looped->PlaybackTime(), 0.11);
    looped->Stop();
    EXPECT_FALSE(looped->IsPlaying());

    // Playing again restarts; disabling stops.
    once->Play();
    once->Play();
    // Three plays: the one at the start of the test, which ran to its end, and the two just above.
    // A restart counts as a play of its own and puts the time back to 0.
    EXPECT_EQ(once->PlayCount(), 3);
    EXPECT_EQ(once->PlaybackTime(), 0);
    once->SetEnabled(false);
    EXPECT_FALSE(once->IsPlaying());
    // One source was disabled, one ran out and one was stopped, so none may still be counted.
    EXPECT_EQ(engine.Service<AudioSystem>().PlayingCount(), 0);
}

TEST_F(AudioTest, MissingClipWarnsOnceAndStaysSilent) {
    LogCapture log;
    Engine engine;
    AudioSource* s = Source(engine, "Audio/NoSuchClip");
    s->Play();
    Frames(engine, 1);
    // The second Play asks for the same missing clip. The failure has to be remembered, or the
    // warning would appear twice.
    s->Play();
    Frames(engine, 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "NoSuchClip.ogg: not found"), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "AudioSource 'Speaker'"));
    EXPECT_FALSE(s->IsPlaying());
}

// Renders a short scene through the loopback device and reads the samples back.
WavData Render(const std::filesystem::path& file, int playAtFrame, int frames, float volume = 1) {
    {
        // The engine and the backend moved into it end with this block, so the WAV file is
        // finished before ReadWav opens it. The clip path relies on the resource root set by the
        // fixture, so this is to be called from within an AudioTest.
        Engine engine;
        std::string error;
        auto loopback = OpenLoopbackAudio(file.string(), error);
        EXPECT_NE(loopback, nullptr) << error;
        engine.Service<AudioSystem>().SetBackend(std::move(loopback));
        auto* s = engine.CreateObject("Speaker")->AddComponent<AudioSource>();
        s->clip = "Audio/PartAttached";
        s->volume = volume;
        for (int i = 1; i <= frames; ++i) {
            // Frames count from 1 and Play comes before the step of the same number. A playAtFrame
            // outside 1 to frames renders silence.
            if (i == playAtFrame) s->Play();
            engine.Step(DT);
        }
    }
    WavData data;
    std::string error;
    EXPECT_TRUE(ReadWav(file.string(), data, error)) << error;
    return data;
}

TEST_F(AudioTest, LoopbackRendersEachFrameStepAndStartsSoundsAtTheirFrame) {
    // The sound is asked for before the 10th step, whose frame time is 10/60 s.
    const WavData data = Render(scratch / "a.wav", 10, 30);
    ASSERT_EQ(data.channels, 2);
    ASSERT_EQ(data.sampleRate, LOOPBACK_SAMPLE_RATE);
    // 30 frame steps plus the step of the last frame.
    EXPECT_EQ(data.samples.size(), size_t{31 * 800 * 2});
    // Starts at the total sample count, so an entirely silent file fails the check below instead
    // of passing by chance.
    size_t first = data.samples.size();
    for (size_t i = 0; i < data.samples.size(); ++i)
        if (data.samples[i] != 0) {
            // Left and right samples alternate, so halving the index gives the frame: 16000 and
            // 16001 both give 8000, which is 10 steps of 800 frames.
            first = i / 2;
            break;
        }
    EXPECT_EQ(first, size_t{10 * 800});
    // The same run renders the same samples; a quieter source renders quieter ones.
    EXPECT_EQ(Render(scratch / "b.wav", 10, 30).samples, data.samples);
    const WavData quiet = Render(scratch / "c.wav", 10, 30, 0.5f);
    // Compares the peaks of the two runs. Both have the same number of steps, so one index serves
    // both sample lists.
    int loud = 0, soft = 0;
    for (size_t i = 0; i < data.samples.size(); ++i) {
        loud = std::max(loud, std::abs(int(data.samples[i])));
        soft = std::max(soft, std::abs(int(quiet.samples[i])));
    }
    // The peak has to be well above zero for the ratio below to mean anything; near silence,
    // rounding would swamp it.
    EXPECT_GT(loud, 1000);
    EXPECT_NEAR(double(soft) / loud, 0.5, 0.02);
}

TEST_F(AudioTest, LoopbackToAnUnwritablePathFailsWithAMessage) {
    std::string error;
    EXPECT_EQ(OpenLoopbackAudio((scratch / "no/such/dir/x.wav").string(), error), nullptr);
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

TEST_F(AudioTest, WithoutAnOutputDeviceTheGameRunsSilentWithOneNote) {
    // On Linux the sound devices are listed in this folder. With a card present the device could
    // open, and the fallback would not be reached.
    if (std::filesystem::exists("/dev/snd")) GTEST_SKIP() << "this machine has a sound card";
    // Opened before the engine, so anything logged while the engine is being built counts towards
    // the single entry too.
    LogCapture log;
    Engine engine;
    EXPECT_FALSE(engine.Service<AudioSystem>().UseDevice());
    EXPECT_EQ(log.Entries().size(), size_t{1});
    EXPECT_TRUE(log.Contains(LogLevel::Message, "audio: no output device, playing silent"));
    EXPECT_STREQ(engine.Service<AudioSystem>().Backend().Name(), "silent");
    AudioSource* s = Source(engine, "Audio/PartAttached");
    s->Play();
    Frames(engine, 1);
    // Silent playback still keeps time: one frame is 0.017 s of a 0.11 s clip, so the source is
    // still playing.
    EXPECT_TRUE(s->IsPlaying());
}

}  // namespace
}  // namespace tb
