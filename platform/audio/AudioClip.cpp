#include "platform/audio/AudioClip.h"

#include <climits>
#include <cstdlib>
#include <system_error>

#include "platform/assets/Resources.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace tb {

bool DecodeVorbisFile(const std::filesystem::path& file, AudioClip& out, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = file.string() + ": not found";
        return false;
    }
    int channels = 0;
    int rate = 0;
    short* data = nullptr;
    const int frames = stb_vorbis_decode_filename(file.string().c_str(), &channels, &rate, &data);
    if (frames < 0 || !data || channels <= 0 || rate <= 0) {
        std::free(data);
        error = file.string() + ": not a decodable Ogg Vorbis stream";
        return false;
    }
    out.sampleRate = rate;
    out.channels = channels;
    out.samples.assign(data, data + static_cast<size_t>(frames) * static_cast<size_t>(channels));
    std::free(data);
    return true;
}

namespace {
struct ClipCache {
    std::filesystem::path root;
    std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips;
};
ClipCache& Cache() {
    static ClipCache cache;
    return cache;
}
}  // namespace

std::filesystem::path AudioClips::FileOf(std::string_view name) {
    return Resources::Root() / (std::string(name) + ".ogg");
}

const AudioClip* AudioClips::Load(std::string_view name, std::string& error) {
    ClipCache& cache = Cache();
    if (cache.root != Resources::Root()) {
        cache.clips.clear();
        cache.root = Resources::Root();
    }
    if (auto it = cache.clips.find(name); it != cache.clips.end()) return it->second.get();
    if (name.empty()) {
        error = "no clip given";
        return nullptr;
    }
    auto clip = std::make_unique<AudioClip>();
    clip->name = std::string(name);
    if (!DecodeVorbisFile(FileOf(name), *clip, error)) return nullptr;
    static uint64_t nextSerial = 1;
    clip->serial = nextSerial++;
    return cache.clips.emplace(std::string(name), std::move(clip)).first->second.get();
}

void AudioClips::Clear() {
    Cache().clips.clear();
}

}  // namespace tb
