#pragma once
// AudioClip: sound data (16-bit PCM, interleaved) of an Ogg Vorbis file of the content folder.
// Clips are named by resource path without the extension: "Audio/PartAttached" is
// "<content>/Audio/PartAttached.ogg". AudioClips caches them per content root.
//
// Loading a clip reads its stream's header alone (rate, channels, length): that is all a source's
// play state needs, so a run that plays silent never decodes a sample. The samples are decoded when
// a backend that plays them asks for them (AudioClips::Samples), or beforehand on a worker thread
// (AudioClips::Prefetch, which the audio service calls for every source's clip as the source is
// enabled, so that no frame of play waits for a decode). Either way they are the same samples.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

struct AudioClip {
    std::string name;     // resource path, e.g. "Audio/PartAttached"
    uint64_t serial = 0;  // unique per loaded clip in the run (never reused)
    int sampleRate = 48000;
    int channels = 1;
    int64_t frames = 0;            // per channel, from the stream's header
    std::vector<int16_t> samples;  // frames * channels, interleaved, once decoded (AudioClips::Samples)

    int64_t FrameCount() const { return frames; }
    // Length in seconds at pitch 1.
    double Length() const { return sampleRate > 0 ? static_cast<double>(FrameCount()) / sampleRate : 0; }
};

// Decodes a whole Ogg Vorbis file (header and samples); false with `error` set ("not found", "not a
// decodable Ogg Vorbis stream"...).
bool DecodeVorbisFile(const std::filesystem::path& file, AudioClip& out, std::string& error);
// Reads the header alone (rate, channels, frames); the same errors.
bool ReadVorbisHeader(const std::filesystem::path& file, AudioClip& out, std::string& error);

// Clips of the current content root (tb::Resources::Root()), loaded on first use and kept for the run.
class AudioClips {
public:
    // The clip (its header read), or nullptr with `error` naming the file when it is missing or not
    // an Ogg Vorbis stream (tried again on the next call).
    static const AudioClip* Load(std::string_view name, std::string& error);
    // Starts decoding the clip's samples on a worker thread, if they are not decoded or being decoded.
    static void Prefetch(const AudioClip& clip);
    // The clip's samples: at once when decoded, after the decode under way, or decoded now. Empty
    // when the stream's body does not decode (one warning naming the file).
    static const std::vector<int16_t>& Samples(const AudioClip& clip);
    // Whether the clip's samples are decoded or being decoded.
    static bool DecodeStarted(const AudioClip& clip);
    // "<root>/<name>.ogg".
    static std::filesystem::path FileOf(std::string_view name);
    // Forgets every clip (waiting for decodes under way).
    static void Clear();
};

}  // namespace tb
