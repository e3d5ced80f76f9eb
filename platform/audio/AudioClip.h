#pragma once
// AudioClip: decoded sound data (16-bit PCM, interleaved), made from an Ogg Vorbis file of the
// content folder. Clips are named by resource path without the extension: "Audio/PartAttached" is
// "<content>/Audio/PartAttached.ogg". AudioClips caches them per content root.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

struct AudioClip {
    std::string name;     // resource path, e.g. "Audio/PartAttached"
    uint64_t serial = 0;  // unique per decoded clip in the run (never reused)
    int sampleRate = 48000;
    int channels = 1;
    std::vector<int16_t> samples;  // frames * channels, interleaved

    int64_t FrameCount() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
    // Length in seconds at pitch 1.
    double Length() const { return sampleRate > 0 ? static_cast<double>(FrameCount()) / sampleRate : 0; }
};

// Decodes an Ogg Vorbis file; false with `error` set ("not found", "not an Ogg Vorbis stream"...).
bool DecodeVorbisFile(const std::filesystem::path& file, AudioClip& out, std::string& error);

// Clips of the current content root (tb::Resources::Root()), decoded on first use and kept for the run.
class AudioClips {
public:
    // The clip, or nullptr with `error` naming the file when it is missing or undecodable (tried
    // again on the next call).
    static const AudioClip* Load(std::string_view name, std::string& error);
    // "<root>/<name>.ogg".
    static std::filesystem::path FileOf(std::string_view name);
    static void Clear();
};

}  // namespace tb
