#pragma once
// IAudioBackend: what plays the voices of the audio service. Three kinds:
//   - silent (SilentAudio below): keeps nothing; the service's own state says what plays;
//   - an OpenAL output device (OpenDeviceAudio, OpenAL.h): the player hears it;
//   - an OpenAL loopback device (OpenLoopbackAudio): renders exactly the samples of each frame step
//     into a WAV file, in step with game time, for headless runs.
// A voice is one playing channel of one AudioSource; the service creates, feeds and destroys them.
#include <cstdint>

#include <string>

#include "platform/audio/AudioClip.h"

namespace tb {

class IAudioBackend {
public:
    virtual ~IAudioBackend() = default;
    virtual const char* Name() const = 0;
    // Whether the voices play the clips' samples (the silent backend needs their lengths alone).
    virtual bool PlaysSamples() const { return false; }
    // A new stopped voice without a clip.
    virtual int CreateVoice() = 0;
    virtual void DestroyVoice(int voice) = 0;
    // nullptr: the voice plays silence.
    virtual void SetClip(int voice, const AudioClip* clip) = 0;
    // volume in [0, 1], pitch > 0 (the service clamps).
    virtual void SetParams(int voice, float volume, float pitch, bool loop) = 0;
    // Plays from the start (restarts a playing voice).
    virtual void Play(int voice) = 0;
    virtual void Stop(int voice) = 0;
    // End of the frame at `frameTime` (unscaled seconds since the engine started) whose step is
    // `frameStep` long: the sound of this frame, [frameTime, frameTime + frameStep), is due. A sound
    // started in the frame thus starts at the frame's time.
    virtual void EndFrame(double /*frameTime*/, double /*frameStep*/) {}
    // Ends what the backend writes (the loopback's WAV file); false with `error` when that failed.
    virtual bool Finish(std::string& /*error*/) { return true; }
};

class SilentAudio final : public IAudioBackend {
public:
    const char* Name() const override { return "silent"; }
    int CreateVoice() override { return _next++; }
    void DestroyVoice(int) override {}
    void SetClip(int, const AudioClip*) override {}
    void SetParams(int, float, float, bool) override {}
    void Play(int) override {}
    void Stop(int) override {}

private:
    int _next = 0;
};

}  // namespace tb
