#pragma once
// The OpenAL (OpenAL Soft) backends of the audio service.
#include <memory>
#include <string>

#include "platform/audio/AudioBackend.h"

namespace tb {

// Sample rate of the loopback rendering.
constexpr int LOOPBACK_SAMPLE_RATE = 48000;

// The default output device; nullptr with `reason` when there is none.
std::unique_ptr<IAudioBackend> OpenDeviceAudio(std::string& reason);
// A loopback device whose mix (stereo, LOOPBACK_SAMPLE_RATE) goes to a 16-bit WAV file; each
// EndFrame renders exactly the samples of that frame step, from the frame's time on, so the file's
// sample at time t is what plays t seconds after the engine started (the stretch before the first
// frame is silence). nullptr
// with `error` when the file cannot be made or loopback rendering is not available.
std::unique_ptr<IAudioBackend> OpenLoopbackAudio(const std::string& wavPath, std::string& error);

}  // namespace tb
