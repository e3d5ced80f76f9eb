/*
 * Plays voices through OpenAL, either on the default output device or on a loopback device whose
 * mix is written to a stereo WAV file. One class serves both: the two functions at the end open it
 * in one mode and hand it out only if that succeeded. A voice number is an index into a table of
 * OpenAL sources, and a clip's samples are uploaded into a buffer that voices share. On a device
 * OpenAL plays by itself; in loopback mode sound advances only when EndFrame asks for samples, so
 * the file follows the game's clock.
 */
#include "platform/audio/OpenAL.h"

#include <AL/al.h>
#include <AL/alc.h>
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>  // ALC_SOFT_loopback (OpenAL Soft); the browser's OpenAL has no extensions
#endif

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

#include "platform/audio/Wav.h"
#include "platform/core/Log.h"

namespace tb {

namespace {

// Buffers are kept by clip serial, so a recycled address never finds another clip's buffer.
uint64_t ClipKey(const AudioClip* clip) {
    return clip->serial;
}

// Standard error goes to /dev/null while it lives.
class QuietStderr {
public:
    QuietStderr() {
        // Sends out text buffered earlier while stderr still leads to its real target.
        std::fflush(stderr);
        _saved = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        // If either descriptor could not be had, stderr stays as it is.
        if (_saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        // Flushed before the switch back, so that what was buffered meanwhile goes to /dev/null
        // too.
        std::fflush(stderr);
        if (_saved >= 0) {
            dup2(_saved, STDERR_FILENO);
            close(_saved);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int _saved = -1;
};

class OpenALAudio final : public IAudioBackend {
public:
    // Also runs on an object whose opening failed halfway, so each handle is tested. The order
    // matters: OpenAL does not delete a buffer still attached to a source, a context should not be
    // current when destroyed, and a device closes only after its contexts are gone.
    ~OpenALAudio() override {
        if (_context) {
            Current();
            for (ALuint s : _sources)
                if (s) alDeleteSources(1, &s);
            for (auto& [key, entry] : _buffers) alDeleteBuffers(1, &entry.buffer);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(_context);
        }
        if (_device) alcCloseDevice(_device);
        _wav.Close();
    }

    const char* Name() const override { return _loopback ? "loopback" : "device"; }
    bool Finish(std::string& error) override { return _wav.Close(error); }
    bool PlaysSamples() const override { return true; }

    bool OpenDevice(std::string& reason) {
        {
            // Probing the sound servers and cards prints their own complaints on a machine without
            // any; the one note of the audio service says it instead.
            QuietStderr quiet;
            _device = alcOpenDevice(nullptr);
        }
        if (!_device) {
            reason = "alcOpenDevice found none";
            return false;
        }
        _context = alcCreateContext(_device, nullptr);
        if (!_context) {
            reason = "alcCreateContext failed";
            return false;
        }
        Current();
        return true;
    }

    bool OpenLoopback(const std::string& path, std::string& error) {
#ifndef ALC_SOFT_loopback
        (void)path;
        error = "this OpenAL has no ALC_SOFT_loopback";
        return false;
#else
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
            error = "OpenAL has no ALC_SOFT_loopback";
            return false;
        }
        // Extension functions are fetched by name at run time, as the library need not export them
        // for linking.
        _loopOpen = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        _render =
            reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (!_loopOpen || !_render) {
            error = "OpenAL loopback functions not found";
            return false;
        }
        _device = _loopOpen(nullptr);
        if (!_device) {
            error = "alcLoopbackOpenDeviceSOFT failed";
            return false;
        }
        // Plain stereo float mix: no HRTF, no limiter, no dither, so the samples are exactly the
        // sum of the voices.
        const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                                ALC_STEREO_SOFT,
                                ALC_FORMAT_TYPE_SOFT,
                                ALC_FLOAT_SOFT,
                                ALC_FREQUENCY,
                                LOOPBACK_SAMPLE_RATE,
                                ALC_HRTF_SOFT,
                                ALC_FALSE,
                                ALC_OUTPUT_LIMITER_SOFT,
                                ALC_FALSE,
                                0};
        _context = alcCreateContext(_device, attrs);
        if (!_context) {
            error =
                "the loopback device refused stereo float at " + std::to_string(LOOPBACK_SAMPLE_RATE) + " Hz";
            return false;
        }
        // Opened once the context exists, so a refused device leaves no file behind. `_loopback`
        // is set after it, and EndFrame does nothing until then.
        if (!_wav.Open(path, LOOPBACK_SAMPLE_RATE, 2, error)) return false;
        _loopback = true;
        Current();
        return true;
#endif
    }

    int CreateVoice() override {
        Current();
        ALuint source = 0;
        alGenSources(1, &source);
        // When OpenAL has no source left, the voice still gets a number, with source 0. The other
        // calls skip such a voice, so it is silent while the service keeps its play state as
        // usual.
        if (alGetError() != AL_NO_ERROR) source = 0;
        if (source) {
            // Every sound plays at the listener: no position, no distance.
            alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(source, AL_POSITION, 0, 0, 0);
            alSourcef(source, AL_ROLLOFF_FACTOR, 0);
        }
        // Numbers of destroyed voices are used again, so the table grows only to the largest
        // number of voices alive at once.
        if (!_free.empty()) {
            const int voice = _free.back();
            _free.pop_back();
            _sources[static_cast<size_t>(voice)] = source;
            return voice;
        }
        _sources.push_back(source);
        return static_cast<int>(_sources.size() - 1);
    }

    // Call it once per voice: a second call would put the number on the free list twice, and two
    // later voices would share one slot.
    void DestroyVoice(int voice) override {
        ALuint* s = Source(voice);
        if (!s) return;
        Current();
        if (*s) alDeleteSources(1, s);
        *s = 0;
        _free.push_back(voice);
    }

    void SetClip(int voice, const AudioClip* clip) override {
        ALuint* s = Source(voice);
        if (!s || !*s) return;
        Current();
        // OpenAL refuses a new buffer on a playing or paused source, so the source is stopped and
        // its old buffer detached first.
        alSourceStop(*s);
        alSourcei(*s, AL_BUFFER, 0);
        // May take time: Samples waits for a decode under way or decodes the clip here. Without
        // samples the source keeps no buffer and plays silence.
        if (!clip || AudioClips::Samples(*clip).empty()) return;
        const ALuint buffer = BufferOf(*clip);
        if (buffer) alSourcei(*s, AL_BUFFER, static_cast<ALint>(buffer));
    }

    void SetParams(int voice, float volume, float pitch, bool loop) override {
        ALuint* s = Source(voice);
        if (!s || !*s) return;
        Current();
        alSourcef(*s, AL_GAIN, volume);
        alSourcef(*s, AL_PITCH, pitch);
        alSourcei(*s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }

    void Play(int voice) override {
        ALuint* s = Source(voice);
        if (!s || !*s) return;
        Current();
        // Rewinding returns the source to its initial state, so play starts at the first sample
        // whatever it was doing.
        alSourceRewind(*s);
        alSourcePlay(*s);
    }

    void Stop(int voice) override {
        ALuint* s = Source(voice);
        if (!s || !*s) return;
        Current();
        alSourceStop(*s);
    }

    // Writes the file up to the end of this frame in two stages: silence for any stretch before
    // frameTime not yet written, then the mix of the voices for the step itself. Both go in chunks
    // of at most 4096 frames, so a long step needs no larger buffers.
    void EndFrame(double frameTime, double frameStep) override {
        if (!_loopback) return;
        constexpr int64_t CHUNK = 4096;
        // Stereo takes two values per frame, so a chunk needs 8192. The vectors are sized once and
        // used again.
        if (_mix.size() < static_cast<size_t>(CHUNK * 2)) {
            _mix.resize(static_cast<size_t>(CHUNK * 2));
            _pcm.resize(static_cast<size_t>(CHUNK * 2));
        }
        // Before the first frame nothing can have played: that stretch is silence.
        const auto start = static_cast<int64_t>(std::llround(frameTime * LOOPBACK_SAMPLE_RATE));
        // If the rate were 48000 and the first frame came at 0.5 s, `start` would be 24000: five
        // chunks of 4096 and one of 3520 are written as silence.
        if (_rendered < start) {
            std::fill(_pcm.begin(), _pcm.end(), int16_t{0});
            while (_rendered < start) {
                const int64_t n = std::min(start - _rendered, CHUNK);
                _wav.Write(_pcm.data(), static_cast<size_t>(n * 2));
                _rendered += n;
            }
        }
        // Worked out from the absolute time and not by adding up steps, so rounding errors do not
        // pile up. At 48000 Hz, steps of 1/144 s end at 333, 667 and 1000, giving 333, 334 and 333
        // frames.
        const auto due = static_cast<int64_t>(std::llround((frameTime + frameStep) * LOOPBACK_SAMPLE_RATE));
        int64_t frames = due - _rendered;
        // A step of zero length, or one already covered, writes nothing.
        if (frames <= 0) return;
        Current();
        while (frames > 0) {
            const int64_t n = std::min(frames, CHUNK);
#ifdef ALC_SOFT_loopback
            _render(_device, _mix.data(), static_cast<ALCsizei>(n));
#endif
            for (int64_t i = 0; i < n * 2; ++i) {
                // The sum of several voices can go beyond 1, and the 16-bit cast below could not
                // hold it: 1.5 is cut to 1 and becomes 32767.
                const float v = std::clamp(_mix[static_cast<size_t>(i)], -1.0f, 1.0f);
                _pcm[static_cast<size_t>(i)] = static_cast<int16_t>(std::lrint(v * 32767.0f));
            }
            _wav.Write(_pcm.data(), static_cast<size_t>(n * 2));
            frames -= n;
            _rendered += n;
        }
    }

private:
    struct BufferEntry {
        const AudioClip* clip;
        ALuint buffer;
    };

    void Current() {
        // The current context is shared by the whole process, so each entry point checks it before
        // calling OpenAL.
        if (alcGetCurrentContext() != _context) alcMakeContextCurrent(_context);
    }
    // Gives nullptr for a number outside the table. The pointer goes into a vector, so it must not
    // be kept across CreateVoice, which may move it.
    ALuint* Source(int voice) {
        if (voice < 0 || static_cast<size_t>(voice) >= _sources.size()) return nullptr;
        return &_sources[static_cast<size_t>(voice)];
    }
    ALuint BufferOf(const AudioClip& clip) {
        // Clips that did not come from AudioClips::Load all have serial 0, so the address has to
        // match as well.
        if (auto it = _buffers.find(ClipKey(&clip)); it != _buffers.end() && it->second.clip == &clip)
            return it->second.buffer;
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        // Three or more channels are turned away just below, so mono is all that remains for the
        // second case.
        const ALenum format = clip.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        if (clip.channels > 2) {
            LogWarning("audio: clip '" + clip.name + "' has " + std::to_string(clip.channels) +
                       " channels; only mono and stereo play");
            alDeleteBuffers(1, &buffer);
            return 0;
        }
        const std::vector<int16_t>& samples = AudioClips::Samples(clip);
        // The size is in bytes: 1000 stereo frames are 2000 values, or 4000 bytes. OpenAL copies
        // the data, so the buffer does not depend on the clip's vector afterwards.
        alBufferData(buffer, format, samples.data(), static_cast<ALsizei>(samples.size() * sizeof(int16_t)),
                     clip.sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            LogWarning("audio: OpenAL refused the samples of clip '" + clip.name + "'");
            alDeleteBuffers(1, &buffer);
            return 0;
        }
        // Only a successful upload is kept; a refused clip is tried again, and warned about again,
        // the next time a voice is given it.
        _buffers[ClipKey(&clip)] = {&clip, buffer};
        return buffer;
    }

    ALCdevice* _device = nullptr;
    ALCcontext* _context = nullptr;
    bool _loopback = false;
#ifdef ALC_SOFT_loopback
    LPALCLOOPBACKOPENDEVICESOFT _loopOpen = nullptr;
    LPALCRENDERSAMPLESSOFT _render = nullptr;
#endif
    std::vector<ALuint> _sources;  // by voice; 0 for a voice OpenAL could not give a source
    // Voice numbers whose slots in `_sources` may be given out again.
    std::vector<int> _free;
    std::map<uint64_t, BufferEntry> _buffers;
    WavWriter _wav;
    // Frames written to the WAV file so far, silence included; EndFrame measures against it what
    // is still due.
    int64_t _rendered = 0;
    std::vector<float> _mix;
    std::vector<int16_t> _pcm;
};

}  // namespace

std::unique_ptr<IAudioBackend> OpenDeviceAudio(std::string& reason) {
    auto audio = std::make_unique<OpenALAudio>();
    // Returning nullptr destroys the half-opened object, whose destructor closes whatever was
    // opened.
    if (!audio->OpenDevice(reason)) return nullptr;
    return audio;
}

std::unique_ptr<IAudioBackend> OpenLoopbackAudio(const std::string& wavPath, std::string& error) {
    auto audio = std::make_unique<OpenALAudio>();
    if (!audio->OpenLoopback(wavPath, error)) return nullptr;
    return audio;
}

}  // namespace tb
