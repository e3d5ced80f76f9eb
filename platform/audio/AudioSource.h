#pragma once
// Audio source component: a clip with volume, pitch and loop, played and stopped by game code.
// `clip` names an Ogg Vorbis file of the content folder by resource path ("Audio/PartAttached").
// The engine's AudioSystem (AudioSystem.h) plays it on its backend: an output device, a loopback
// rendering to a file, or nothing (headless). The play state is the same on every backend: a
// source plays from Play() until Stop() or the end of its clip (never, when looping).
// A clip that is missing or cannot be decoded gives one warning naming the file and the source;
// that source then plays silence for no time (a looping one: until stopped).
// Disabling the source stops it; playOnAwake plays it whenever it is enabled.
#include <string>

#include "platform/scene/Component.h"

namespace tb {

struct AudioClip;

class AudioSource : public Component {
public:
    std::string clip;
    float volume = 1;  // 0 to 1
    float pitch = 1;   // > 0; also the playback speed
    bool loop = false;
    bool playOnAwake = false;

    // Plays the clip from its start; a source that is playing starts again.
    void Play();
    void Stop();
    bool IsPlaying() const { return _playing; }
    // How many times Play() was called.
    int PlayCount() const { return _plays; }
    // Seconds into the clip (at the clip's own rate) while playing.
    double PlaybackTime() const { return _position; }
    // The decoded clip (nullptr when none or it did not load).
    const AudioClip* LoadedClip() const { return _loaded; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    bool _playing = false;
    int _plays = 0;
    double _position = 0;
    int _voice = -1;  // the backend's voice, -1 before the first use
    // What the voice was last given.
    const AudioClip* _loaded = nullptr;
    std::string _appliedClip;
    bool _clipResolved = false;
    bool _noticed = false;  // the audio service has it on its list of clips to decode ahead
    float _appliedVolume = -1;
    float _appliedPitch = -1;
    int _appliedLoop = -1;
};

}  // namespace tb
