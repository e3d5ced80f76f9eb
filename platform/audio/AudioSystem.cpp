/*
 * Keeps the play state of the audio sources and mirrors it onto one backend. A source gets a voice
 * at its first Play; from then on Sync compares its public fields with the values last applied and
 * sends the backend the differences, at each Play and each LateUpdate. That phase also moves the
 * position of playing sources on by unscaled time, which alone decides when a clip has ended: the
 * backend is not asked. The state lives in AudioSource's private fields, where a _voice of -1
 * means the source is not tracked.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/audio/OpenAL.h"
#include "platform/core/Log.h"
#include "platform/scene/EngineApi.h"

namespace tb {

namespace {
constexpr float MIN_PITCH = 0.01f;
constexpr float MAX_PITCH = 16.0f;

float SafeVolume(float v) {
    // std::clamp would let a NaN through, hence the test first: NaN and infinity give silence
    // here, and normal speed in SafePitch.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}
float SafePitch(float p) {
    return std::isfinite(p) ? std::clamp(p, MIN_PITCH, MAX_PITCH) : 1.0f;
}
}  // namespace

AudioSystem::AudioSystem(Engine& engine) : _engine(engine), _backend(std::make_unique<SilentAudio>()) {}

AudioSystem::~AudioSystem() {
    // Voices go before the backend that made them.
    for (auto& ref : _sources)
        if (AudioSource* s = ref.Get()) s->_voice = -1;
    _sources.clear();
}

// Voices are destroyed on the backend that made them, before it is replaced. Sources that were
// playing stop, and each is tracked again at its next Play. A null backend means silent.
void AudioSystem::SetBackend(std::unique_ptr<IAudioBackend> backend) {
    for (auto& ref : _sources) {
        if (AudioSource* s = ref.Get()) {
            if (s->_voice >= 0) _backend->DestroyVoice(s->_voice);
            s->_voice = -1;
            s->_playing = false;
        }
    }
    _sources.clear();
    _backend = backend ? std::move(backend) : std::make_unique<SilentAudio>();
}

bool AudioSystem::UseDevice() {
    std::string reason;
    auto device = OpenDeviceAudio(reason);
    if (!device) {
        LogWith(LogLevel::Message,
                [&] { return "audio: no output device, playing silent (" + reason + ")"; });
        SetBackend(nullptr);
        return false;
    }
    SetBackend(std::move(device));
    return true;
}

void AudioSystem::Track(AudioSource& source) {
    if (source._voice >= 0) return;
    source._voice = _backend->CreateVoice();
    // Values Sync cannot produce (volume is at least 0, pitch at least 0.01, loop 0 or 1), so the
    // first Sync of a new voice sends everything.
    source._appliedVolume = -1;
    source._appliedPitch = -1;
    source._appliedLoop = -1;
    source._clipResolved = false;
    _sources.emplace_back(&source);
}

void AudioSystem::Sync(AudioSource& source) {
    Track(source);
    if (!source._clipResolved || source._appliedClip != source.clip) {
        source._appliedClip = source.clip;
        // Set even when the load fails, so a missing clip is warned about once and not each frame.
        // It is tried again when the name changes or the source gets a new voice.
        source._clipResolved = true;
        std::string error;
        source._loaded = source.clip.empty() ? nullptr : AudioClips::Load(source.clip, error);
        if (!source._loaded && !source.clip.empty())
            LogWarning("AudioSource '" + source.GetName() + "': clip '" + source.clip + "': " + error +
                       "; the source stays silent");
        _backend->SetClip(source._voice, source._loaded);
    }
    const float volume = _muted ? 0.0f : SafeVolume(source.volume);
    const float pitch = SafePitch(source.pitch);
    const int loop = source.loop ? 1 : 0;
    if (volume != source._appliedVolume || pitch != source._appliedPitch || loop != source._appliedLoop) {
        source._appliedVolume = volume;
        source._appliedPitch = pitch;
        source._appliedLoop = loop;
        _backend->SetParams(source._voice, volume, pitch, source.loop);
    }
}

void AudioSystem::Notice(AudioSource& source) {
    if (source._noticed) return;
    // Not cleared again, so a source enabled many times is listed once.
    source._noticed = true;
    _noticed.emplace_back(&source);
}

void AudioSystem::PrefetchNoticed() {
    // With a silent backend the list is kept, so a later switch to one that plays samples still
    // decodes these clips ahead.
    if (_noticed.empty() || !_backend->PlaysSamples()) return;
    for (auto& ref : _noticed) {
        const AudioSource* s = ref.Get();
        if (!s || s->clip.empty()) continue;
        std::string error;  // a clip that does not load is warned about when it is played
        if (const AudioClip* clip = AudioClips::Load(s->clip, error)) AudioClips::Prefetch(*clip);
    }
    _noticed.clear();
}

void AudioSystem::Play(AudioSource& source) {
    // Must come first: it creates the voice if needed and gives it the current clip and
    // parameters.
    Sync(source);
    source._playing = true;
    source._position = 0;
    _backend->Play(source._voice);
}

void AudioSystem::Stop(AudioSource& source) {
    source._playing = false;
    source._position = 0;
    if (source._voice >= 0) _backend->Stop(source._voice);
}

void AudioSystem::Release(AudioSource& source) {
    if (source._voice < 0) return;
    _backend->DestroyVoice(source._voice);
    source._voice = -1;
    source._playing = false;
    std::erase_if(_sources, [&](const Ref<AudioSource>& r) { return r.Get() == &source || r.IsMissing(); });
}

int AudioSystem::PlayingCount() const {
    int n = 0;
    for (const auto& ref : _sources)
        if (const AudioSource* s = ref.Get(); s && s->_playing) ++n;
    return n;
}

void AudioSystem::OnFramePhase(FramePhase phase) {
    if (phase != FramePhase::LateUpdate) return;
    PrefetchNoticed();
    const double dt = _engine.GetTime().unscaledDeltaTime;
    bool gone = false;
    for (auto& ref : _sources) {
        AudioSource* s = ref.Get();
        if (!s) {
            gone = true;
            continue;
        }
        Sync(*s);
        if (!s->_playing) continue;
        const double length = s->_loaded ? s->_loaded->Length() : 0.0;
        // Uses the clamped pitch the voice was given: at pitch 2 a step of 0.5 s moves 1 s through
        // the clip.
        s->_position += dt * static_cast<double>(s->_appliedPitch);
        if (s->_position >= length) {
            if (s->loop && length > 0) {
                // The remainder keeps the overshoot: with a 2 s clip, 4.3 becomes 0.3, even when
                // one frame spans several loops. A looping source without a clip has length 0 and
                // skips this, playing on until stopped.
                s->_position = std::fmod(s->_position, length);
            } else if (!s->loop) {
                s->_playing = false;
                s->_position = 0;
            }
        }
    }
    // Left until after the loop, since erasing inside it would invalidate the iteration.
    if (gone) std::erase_if(_sources, [](const Ref<AudioSource>& r) { return r.IsMissing(); });
    _backend->EndFrame(_engine.GetTime().unscaledTime, dt);
}

}  // namespace tb
