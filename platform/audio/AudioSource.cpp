/*
 * Passes the component's calls and its enable, disable and destroy events on to the engine's
 * AudioSystem, which does the playing.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/scene/EngineApi.h"
#include "platform/scene/GameObject.h"

namespace tb {

void AudioSource::Play() {
    ++_plays;
    GetGameObject().GetEngine().Service<AudioSystem>().Play(*this);
}

void AudioSource::Stop() {
    if (!_playing && _voice < 0) return;
    GetGameObject().GetEngine().Service<AudioSystem>().Stop(*this);
}

void AudioSource::OnEnable() {
    GetGameObject().GetEngine().Service<AudioSystem>().Notice(*this);
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    // The voice is kept for the next Play; OnDestroy gives it back.
    Stop();
}

void AudioSource::OnDestroy() {
    if (_voice >= 0)
        if (auto* audio = GetGameObject().GetEngine().FindService<AudioSystem>()) audio->Release(*this);
}

}  // namespace tb
