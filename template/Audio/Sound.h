#pragma once
// Sound: a settings asset per sound: its role, clip and playback settings. The controller gives it
// its own audio source at start-up (`source`, a run-time link that content does not set).
#include <string>

#include "platform/assets/Asset.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Ref.h"
#include "template/Audio/SoundType.h"

namespace Template {

class Sound : public tb::Asset {
public:
    SoundType soundType = SoundType::PackageSlide;
    std::string clip;     // resource path of an Ogg Vorbis file, e.g. "Audio/PartAttached"
    float volume = 0.1f;  // 0 to 1
    float basePitch = 1;  // > 0
    bool isLooping = false;
    tb::Ref<tb::AudioSource> source;  // set by AudioController::Init
};

}  // namespace Template
