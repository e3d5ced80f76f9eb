// Checks the sound of a played level in the rendered samples of `toybelt sim --audio-out`: runs the
// bot on a level with a trace and a WAV rendering, then finds each sound in the mix by normalised
// correlation with its clip around the time the trace gives for its event:
//   - the attach pop within one frame step of each OnPartConnected,
//   - the placement click of each OnToyTransferDone,
//   - the packaging sound at each OnToyPackaged and the slide delayBetweenPackage later,
//   - the win jingle at OnLevelCompleted,
//   - the background music from OnLevelStarted, and again at every loop, until the level is won,
//     with no silent stretch in between;
// that toy events of the listener's first second (before it hears them) and the seating of the parts
// a level's toys are built with make no sound, and that the same run renders the same samples.
// usage: audio_check <toybelt binary> <content dir> <scratch dir>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Wav.h"

namespace {

constexpr int LEVEL = 13;  // a long level the bot wins: the music loops in it
constexpr double FPS = 60;
constexpr double STEP = 1.0 / FPS;
constexpr double DELAY_BETWEEN_PACKAGE = 0.5;  // AudioEventListener in content/Scenes/Main.json
constexpr double LISTENING_AFTER = 1.0;        // toy channels are heard one second after the modules start
constexpr double MATCH = 0.5;  // correlation that counts as the sound being there (elsewhere: about 0.2)

int failures = 0;
void Check(bool ok, const std::string& what) {
    std::cout << (ok ? "ok: " : "FAIL: ") << what << "\n";
    if (!ok) ++failures;
}

struct Mix {
    int rate = 0;
    std::vector<float> mono;
};

std::vector<float> ClipSamples(const std::string& content, const std::string& name) {
    tb::AudioClip clip;
    std::string error;
    if (!tb::DecodeVorbisFile(std::filesystem::path(content) / "Audio" / (name + ".ogg"), clip, error)) {
        std::cerr << error << "\n";
        std::exit(1);
    }
    std::vector<float> out(static_cast<size_t>(clip.FrameCount()));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = clip.samples[i * static_cast<size_t>(clip.channels)] / 32768.0f;
    return out;
}

// How well the clip starts at each sample in [from, to] seconds: the clip's first SPAN seconds are
// cut into SEGMENT-long pieces, each compared with the mix by normalised correlation, and the best
// piece counts (another sound over part of the clip spoils only some pieces). Returns the best
// score; `at` receives its start.
constexpr double SEGMENT = 0.03;
double BestMatch(const Mix& mix, const std::vector<float>& clip, double from, double to, double& at,
                 double span = 0.24) {
    const auto seg = static_cast<size_t>(SEGMENT * mix.rate);
    const size_t total = std::min(clip.size(), static_cast<size_t>(span * mix.rate));
    std::vector<double> clipEnergy;
    for (size_t s0 = 0; s0 + seg <= total; s0 += seg) {
        double e = 0;
        for (size_t i = s0; i < s0 + seg; ++i) e += double(clip[i]) * clip[i];
        clipEnergy.push_back(e);
    }
    double best = -1;
    const long lo = std::max(0L, std::lround(from * mix.rate));
    const long hi =
        std::min(static_cast<long>(mix.mono.size()) - static_cast<long>(total), std::lround(to * mix.rate));
    for (long s = lo; s <= hi; ++s) {
        for (size_t k = 0; k < clipEnergy.size(); ++k) {
            // Quiet pieces (a fade-in) say little; only pieces with a tenth of the loudest's energy count.
            if (clipEnergy[k] < 0.1 * *std::max_element(clipEnergy.begin(), clipEnergy.end())) continue;
            double dot = 0, energy = 0;
            const size_t s0 = k * seg;
            for (size_t i = s0; i < s0 + seg; ++i) {
                const double x = mix.mono[static_cast<size_t>(s) + i];
                dot += x * clip[i];
                energy += x * x;
            }
            const double ncc = energy > 0 ? dot / std::sqrt(energy * clipEnergy[k]) : 0;
            if (ncc > best) {
                best = ncc;
                at = double(s) / mix.rate;
            }
        }
    }
    return best;
}

// The sound starts within one frame step of `t`.
void ExpectSound(const Mix& mix, const std::vector<float>& clip, const std::string& name, double t) {
    double at = 0;
    const double ncc = BestMatch(mix, clip, t - STEP - 0.002, t + STEP + 0.002, at);
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s at %.4f s: found at %.4f s (correlation %.2f)", name.c_str(), t, at,
                  ncc);
    Check(ncc >= MATCH && std::abs(at - t) <= STEP + 1e-4, buf);
}

void ExpectSilent(const Mix& mix, const std::vector<float>& clip, const std::string& name, double t,
                  const char* why) {
    double at = 0;
    const double ncc = BestMatch(mix, clip, t - STEP - 0.002, t + STEP + 0.002, at);
    char buf[160];
    std::snprintf(buf, sizeof buf, "no %s at %.4f s, %s (correlation %.2f)", name.c_str(), t, why, ncc);
    Check(ncc < MATCH, buf);
}

}  // namespace

// NOLINTNEXTLINE(bugprone-exception-escape): a throw ends the check as a failure, as it should
int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: audio_check <toybelt binary> <content dir> <scratch dir>\n";
        return 2;
    }
    const std::string bin = argv[1], content = argv[2], scratch = argv[3];
    std::filesystem::create_directories(scratch);
    // A new player's run: a save file left by an earlier run would bring its settings (sound off).
    std::filesystem::remove_all(scratch + "/data");
    const std::string wav = scratch + "/level.wav", trace = scratch + "/trace.jsonl";
    const std::string cmd = "'" + bin + "' sim --content '" + content + "' --data-dir '" + scratch +
                            "/data' --level " + std::to_string(LEVEL) + " --bot --seconds 20 --fps " +
                            std::to_string(int(FPS)) + " --trace '" + trace + "' --audio-out '" + wav +
                            "' 2>'" + scratch + "/err'";
    if (std::system(cmd.c_str()) != 0) {
        std::cerr << "the run failed: " << cmd << "\n";
        return 1;
    }
    // The same run again renders the same bytes.
    std::string again = cmd;
    again.replace(again.find(wav), wav.size(), wav + ".again");
    if (std::system(again.c_str()) != 0) {
        std::cerr << "the run failed: " << again << "\n";
        return 1;
    }
    {
        std::ifstream a(wav, std::ios::binary), b(wav + ".again", std::ios::binary);
        const std::string first((std::istreambuf_iterator<char>(a)), {}),
            second((std::istreambuf_iterator<char>(b)), {});
        Check(!first.empty() && first == second, "a second run renders the same samples");
    }

    tb::WavData data;
    std::string error;
    if (!tb::ReadWav(wav, data, error)) {
        std::cerr << error << "\n";
        return 1;
    }
    Check(data.channels == 2 && data.sampleRate == 48000, "the rendering is stereo at 48 kHz");
    Mix mix;
    mix.rate = data.sampleRate;
    mix.mono.resize(data.samples.size() / 2);
    for (size_t i = 0; i < mix.mono.size(); ++i)
        mix.mono[i] = (data.samples[2 * i] + data.samples[2 * i + 1]) / 65536.0f;
    Check(std::abs(double(mix.mono.size()) / mix.rate - (20 + STEP)) < 1.0 / mix.rate + 1e-9,
          "the rendering holds every frame step of the run");

    const auto pop = ClipSamples(content, "PartAttached"), click = ClipSamples(content, "ToyPlacedOnSlot"),
               box = ClipSamples(content, "PackageComplete1"), slide = ClipSamples(content, "PackageSlide"),
               win = ClipSamples(content, "LevelWin"), music = ClipSamples(content, "BGMusic");

    double started = -1, completed = -1;
    int heard = 0;
    double lastSilent = -1;
    // The modules start (and the listener begins its second of deafness) in the frame the first
    // level loads, once the start scenes are in.
    double modulesStarted = -1;
    int layoutFrame = -1;  // the frame in which the last level loaded seats its toys' own parts
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        const auto e = nlohmann::json::parse(line);
        const std::string event = e["event"];
        const double t = e["time"];
        const std::vector<float>* clip = nullptr;
        std::string name;
        if (event == "OnPartConnected") clip = &pop, name = "attach pop";
        if (event == "OnToyTransferDone") clip = &click, name = "placement click";
        if (event == "OnToyPackaged") clip = &box, name = "packaging sound";
        if (event == "OnLevelLoaded" && modulesStarted < 0) modulesStarted = t;
        if (event == "OnLevelLoaded") layoutFrame = e["frame"].get<int>() + 1;
        if (event == "OnLevelStarted" && started < 0) started = t;
        if (event == "OnLevelCompleted" && completed < 0) completed = t;
        if (!clip) continue;
        // A level's toys seat the parts they are built with in the frame after it loads: silently,
        // in every level (only delivered parts pop).
        const bool layout = clip == &pop && e["frame"].get<int>() <= layoutFrame;
        if (t < modulesStarted + LISTENING_AFTER || layout) {
            if (t != lastSilent)
                ExpectSilent(mix, *clip, name, t,
                             layout ? "a part a toy is built with" : "in the listener's first second");
            lastSilent = t;
            continue;
        }
        if (t < modulesStarted + LISTENING_AFTER + 2 * STEP) continue;
        // The bot plays on into the next level: a sound too close to the end is cut off there.
        const double end = double(mix.mono.size()) / mix.rate;
        if (t + 0.3 > end || (clip == &box && t + DELAY_BETWEEN_PACKAGE + 0.3 > end)) continue;
        ExpectSound(mix, *clip, name, t);
        ++heard;
        if (clip == &box) ExpectSound(mix, slide, "slide", t + DELAY_BETWEEN_PACKAGE);
    }
    Check(heard >= 10, "the level has toy sounds to check (" + std::to_string(heard) + ")");
    Check(started >= 0 && completed > started, "the level started and was won");
    if (failures) return 1;
    ExpectSound(mix, win, "win jingle", completed);

    // The music: its start and every loop's start until the level is won, found in a longer window.
    const double loop = double(music.size()) / mix.rate;
    int loops = 0;
    for (double t = started; t < completed; t += loop, ++loops) {
        double at = 0;
        const double ncc = BestMatch(mix, music, t - STEP - 0.002, t + STEP + 0.002, at);
        char buf[160];
        std::snprintf(buf, sizeof buf, "music loop %d starts at %.4f s: found at %.4f s (correlation %.2f)",
                      loops, t, at, ncc);
        Check(ncc >= MATCH && std::abs(at - t) <= STEP + 1e-4, buf);
    }
    Check(loops >= 2, "the level is long enough for the music to loop");
    // Never a silent stretch while the level plays.
    double quietest = 1;
    const auto win50 = static_cast<size_t>(0.05 * mix.rate);
    for (auto s = static_cast<size_t>(started * mix.rate);
         s + win50 < static_cast<size_t>(completed * mix.rate); s += win50) {
        double energy = 0;
        for (size_t i = 0; i < win50; ++i) energy += double(mix.mono[s + i]) * mix.mono[s + i];
        quietest = std::min(quietest, std::sqrt(energy / win50));
    }
    Check(quietest > 0.003,
          "no silent 50 ms while the level plays (quietest RMS " + std::to_string(quietest) + ")");
    return failures ? 1 : 0;
}
