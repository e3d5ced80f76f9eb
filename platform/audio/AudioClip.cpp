/*
 * Reads Ogg Vorbis files through stb_vorbis and keeps the clips in one process-wide cache, tied to
 * the current resource root. Load caches a clip with its header alone; the samples are added
 * later, by a worker that Prefetch starts or on the calling thread in Samples. A clip is found
 * again by name, or by address when a caller hands back its reference. The maps and the done flags
 * have no lock, so the AudioClips calls belong on one thread; only the decode itself runs
 * elsewhere.
 */
#include "platform/audio/AudioClip.h"

#include <climits>
#include <cstdlib>
#include <future>
#include <map>
#include <memory>
#include <system_error>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace tb {

namespace {
bool Exists(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    // The error_code overload keeps a file system error from throwing; such a path, like a
    // directory, counts as not found.
    if (std::filesystem::is_regular_file(file, ec)) return true;
    error = file.string() + ": not found";
    return false;
}
std::string Undecodable(const std::filesystem::path& file) {
    return file.string() + ": not a decodable Ogg Vorbis stream";
}
}  // namespace

bool DecodeVorbisFile(const std::filesystem::path& file, AudioClip& out, std::string& error) {
    if (!Exists(file, error)) return false;
    int channels = 0;
    int rate = 0;
    short* data = nullptr;
    const int frames = stb_vorbis_decode_filename(file.string().c_str(), &channels, &rate, &data);
    if (frames < 0 || !data || channels <= 0 || rate <= 0) {
        std::free(data);
        error = Undecodable(file);
        return false;
    }
    out.sampleRate = rate;
    out.channels = channels;
    out.frames = frames;
    // `frames` counts per channel, so 1000 stereo frames copy 2000 values. Both factors are
    // widened first so that the product cannot overflow an int.
    out.samples.assign(data, data + static_cast<size_t>(frames) * static_cast<size_t>(channels));
    std::free(data);
    return true;
}

bool ReadVorbisHeader(const std::filesystem::path& file, AudioClip& out, std::string& error) {
    if (!Exists(file, error)) return false;
    int failure = 0;
    stb_vorbis* v = stb_vorbis_open_filename(file.string().c_str(), &failure, nullptr);
    if (!v) {
        error = Undecodable(file);
        return false;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    const unsigned frames = stb_vorbis_stream_length_in_samples(v);
    stb_vorbis_close(v);
    // stb_vorbis gives the rate as unsigned; one that does not fit AudioClip's int is refused
    // before the cast below.
    if (info.channels <= 0 || info.sample_rate == 0 || info.sample_rate > INT_MAX) {
        error = Undecodable(file);
        return false;
    }
    out.sampleRate = static_cast<int>(info.sample_rate);
    out.channels = info.channels;
    out.frames = frames;
    return true;
}

namespace {

// One clip and its decode. The decode writes the clip's samples alone; readers wait for it first.
struct Entry {
    std::unique_ptr<AudioClip> clip;
    std::filesystem::path file;
    std::shared_future<void> decode;  // valid once started; destroyed (waited for) before the clip
    // Set by Samples alone, after a failed decode too, so a broken stream is neither decoded nor
    // warned about twice.
    bool done = false;
};

// Decodes into a clip of its own and moves the samples over at the end. The error text is dropped:
// a failure shows as samples left empty, which Samples reports.
void DecodeSamples(AudioClip& clip, const std::filesystem::path& file) {
    AudioClip whole;
    std::string error;
    if (!DecodeVorbisFile(file, whole, error)) return;
    // The header's format holds (the game thread reads it meanwhile); a stream whose body disagrees
    // with it plays silence.
    if (whole.channels == clip.channels && whole.sampleRate == clip.sampleRate)
        clip.samples = std::move(whole.samples);
}

struct ClipCache {
    std::filesystem::path root;
    // std::less<> lets find take a string_view without building a string.
    std::map<std::string, std::unique_ptr<Entry>, std::less<>> clips;
    std::map<const AudioClip*, Entry*> byClip;
    void Clear() {
        byClip.clear();
        clips.clear();
    }
};
ClipCache& Cache() {
    static ClipCache cache;
    return cache;
}

Entry* EntryOf(const AudioClip& clip) {
    auto& by = Cache().byClip;
    auto it = by.find(&clip);
    return it == by.end() ? nullptr : it->second;
}

}  // namespace

std::filesystem::path AudioClips::FileOf(std::string_view name) {
    // The extension is appended, not replaced, so a dot in the name survives: "hit.2" becomes
    // "hit.2.ogg".
    return Resources::Root() / (std::string(name) + ".ogg");
}

const AudioClip* AudioClips::Load(std::string_view name, std::string& error) {
    ClipCache& cache = Cache();
    // A changed root drops every cached clip, so pointers from earlier calls must not be used
    // after it.
    if (cache.root != Resources::Root()) {
        cache.Clear();
        cache.root = Resources::Root();
    }
    if (auto it = cache.clips.find(name); it != cache.clips.end()) return it->second->clip.get();
    if (name.empty()) {
        error = "no clip given";
        return nullptr;
    }
    auto entry = std::make_unique<Entry>();
    entry->clip = std::make_unique<AudioClip>();
    entry->clip->name = std::string(name);
    entry->file = FileOf(name);
    if (!Resources::InsideRoot(entry->file, error)) {
        error = entry->file.string() + ": " + error;
        return nullptr;
    }
    if (!ReadVorbisHeader(entry->file, *entry->clip, error)) return nullptr;
    // Counts on across Clear, so a clip loaded again gets a new serial. Serial 0 stays with clips
    // that were not loaded here.
    static uint64_t nextSerial = 1;
    entry->clip->serial = nextSerial++;
    // Taken before the entry is moved into the map; the clip sits on the heap, so its address
    // holds.
    AudioClip* clip = entry->clip.get();
    cache.byClip[clip] = entry.get();
    cache.clips.emplace(std::string(name), std::move(entry));
    return clip;
}

void AudioClips::Prefetch(const AudioClip& clip) {
#ifdef __EMSCRIPTEN__
    (void)clip;  // no threads in the browser build: the samples are decoded when first asked for
#else
    Entry* e = EntryOf(clip);
    if (!e || e->done || e->decode.valid()) return;
    AudioClip* target = e->clip.get();
    const std::filesystem::path file = e->file;
    try {
        // launch::async demands a real thread, where the default policy could defer the work until
        // the wait. The path is copied, and the entry keeps the future, so the clip outlives the
        // task.
        e->decode = std::async(std::launch::async, [target, file] { DecodeSamples(*target, file); }).share();
    } catch (const std::system_error&) {
        // No thread to be had: Samples decodes it when asked.
    }
#endif
}

const std::vector<int16_t>& AudioClips::Samples(const AudioClip& clip) {
    Entry* e = EntryOf(clip);
    if (!e) return clip.samples;  // a clip of the caller's own (DecodeVorbisFile)
    if (!e->done) {
        if (e->decode.valid())
            e->decode.wait();
        else
            DecodeSamples(*e->clip, e->file);
        e->done = true;
        if (e->clip->samples.empty() && e->clip->frames > 0)
            LogWarning(e->file.string() + ": the stream's samples do not decode; the clip plays silence");
    }
    return e->clip->samples;
}

bool AudioClips::DecodeStarted(const AudioClip& clip) {
    const Entry* e = EntryOf(clip);
    // A clip outside the cache counts as started, as there is no decode to start for it.
    return !e || e->done || e->decode.valid();
}

void AudioClips::Clear() {
    Cache().Clear();
}

}  // namespace tb
