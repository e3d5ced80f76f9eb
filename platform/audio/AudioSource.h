#pragma once
// Audio source component: a clip with volume, pitch and loop, played and stopped by game code.
// Headless runs keep the play state (and a count of plays) without producing sound.
#include <string>

#include "platform/scene/Component.h"

namespace tb {

class AudioSource : public Component {
public:
    std::string clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = false;

    void Play() {
        _playing = true;
        ++_plays;
    }
    void Stop() { _playing = false; }
    bool IsPlaying() const { return _playing; }
    int PlayCount() const { return _plays; }

private:
    bool _playing = false;
    int _plays = 0;
};

}  // namespace tb
