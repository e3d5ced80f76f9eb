#include "template/Audio/AudioManager.h"

#include "platform/audio/AudioSystem.h"
#include "platform/scene/EngineApi.h"

namespace Template {

void AudioManager::Awake() {
    if (!Claim()) return;
    EnableAudio(isAudioEnabled);
}

void AudioManager::EnableAudio(bool isEnabled) {
    isAudioEnabled = isEnabled;
    GetGameObject().GetEngine().Service<tb::AudioSystem>().SetMuted(!isEnabled);
}

void AudioManager::Load(SaveData& saveData) {
    // Zero level numbers: a record written before the switch was kept, whose false means nothing.
    const bool oldRecord = saveData.originalLevel == 0 && saveData.fakeLevel == 0;
    EnableAudio(saveData.isAudioEnabled || oldRecord);
}

}  // namespace Template
