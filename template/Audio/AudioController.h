#pragma once
// AudioController: gives every sound its own audio source at start-up (a child object named
// "Sound_<asset name>") and plays, restarts and stops them by role. Looping sounds are searched
// only in loopSounds, one-shots only in oneShotSounds, first match in list order. A one-shot asked
// for again while it plays starts again from the beginning (one source per sound: it never
// overlaps itself); different roles play at once. A role with no sound in the searched list logs
// "sound with name : <role> : not found" and plays nothing.
//
// Content checks at Init (each a warning naming the asset and the field, with the value used): a
// volume outside 0..1 is clamped, a pitch at or below 0 plays at 1, a role outside SoundType is kept (nothing
// asks for it), an empty entry is passed over.
#include <vector>

#include "template/Audio/Sound.h"
#include "template/Core/BaseMono.h"
#include "template/Core/Modules.h"

namespace Template {

class AudioController : public BaseMono, public IModuleInit {
public:
    std::vector<Sound*> loopSounds;     // set in the editor
    std::vector<Sound*> oneShotSounds;  // set in the editor

    // Creates one source per sound: loopSounds first, then oneShotSounds, in list order.
    void Init() override;
    // Plays the first sound of that role in loopSounds (restarting it) and remembers it.
    void PlayLooping(SoundType soundType);
    // Plays the first sound of that role in oneShotSounds (restarting it if it plays).
    void PlayOneShot(SoundType soundType);
    // Stops the looping sound started last, if any, and forgets it.
    void StopLooping();

    const Sound* CurrentlyLooping() const { return _currentlyLooping; }

private:
    void AddSourceWithSound(Sound& sound);
    static Sound* Find(const std::vector<Sound*>& sounds, SoundType soundType);

    Sound* _currentlyLooping = nullptr;
};

}  // namespace Template
