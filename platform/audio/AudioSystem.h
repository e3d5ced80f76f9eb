#pragma once
// AudioSystem: the engine service behind every AudioSource. It owns one backend (silent until told
// otherwise), gives each source a voice, pushes clip, volume, pitch and loop changes to it, and keeps
// the play state itself: a source plays from Play() until Stop(), or until its clip has run out
// (length / pitch seconds of real time; a looping source runs until stopped). Headless runs therefore
// see what a player would hear, whatever the backend.
//
// Frame order: FramePhase::LateUpdate (after every game callback of the frame, so each frame's
// plays and stops are in before the frame's samples are mixed), then the backend's EndFrame: the
// loopback backend renders the samples of this frame step, [frame time, frame time + step), so a
// sound started in a frame starts at that frame's time in the rendering. Clips are decoded ahead on
// a worker thread for a backend that plays samples (AudioClip.h); a silent one never decodes them. Audio runs
// on unscaled time: a time scale of 0 holds the game, not the sound.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/scene/EngineService.h"
#include "platform/scene/Ref.h"

namespace tb {

class Engine;

class AudioSource;

class AudioSystem final : public IEngineService {
public:
    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;

    // Replaces the backend (voices of existing sources are made again on the new one, stopped).
    void SetBackend(std::unique_ptr<IAudioBackend> backend);
    IAudioBackend& Backend() { return *_backend; }
    // Opens the default output device; without one plays silent, with the one note
    // "audio: no output device, playing silent (<reason>)". True when a device is open.
    bool UseDevice();

    void OnFramePhase(FramePhase phase) override;

    // Muted: every source plays at volume 0 from this frame's end on (the game's sound switch);
    // sources keep their own volumes for when it is lifted.
    void SetMuted(bool muted) { _muted = muted; }
    bool IsMuted() const { return _muted; }

    // Used by AudioSource.
    // An enabled source: at the end of the frame (its clip set by then) its clip starts decoding on
    // a worker thread, when the backend plays samples, so that its first play finds it decoded.
    void Notice(AudioSource& source);
    void Play(AudioSource& source);
    void Stop(AudioSource& source);
    void Release(AudioSource& source);
    // Number of sources playing now.
    int PlayingCount() const;

private:
    void Sync(AudioSource& source);
    void Track(AudioSource& source);

    Engine& _engine;
    std::unique_ptr<IAudioBackend> _backend;
    bool _muted = false;
    void PrefetchNoticed();

    std::vector<Ref<AudioSource>> _sources;
    std::vector<Ref<AudioSource>> _noticed;  // enabled sources whose clips are not yet asked for
};

}  // namespace tb
