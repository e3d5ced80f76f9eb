#pragma once
// AudioManager: the single place through which other code can reach the game's audio controller,
// and the player's sound switch. The switch is kept in the save file (an ISaveLoad participant,
// isAudioEnabled); off mutes every sound of the game at once, music and effects. A record from
// before the switch was kept (no level numbers written either) leaves the sound on.
#include "platform/scene/Ref.h"
#include "template/Audio/AudioController.h"
#include "template/Core/Singleton.h"
#include "template/Saving/ISaveLoad.h"

namespace Template {

class AudioManager : public Singleton<AudioManager>, public ISaveLoad {
public:
    tb::Ref<AudioController> audioControllerPuzzle;  // set in the editor
    bool isAudioEnabled = true;

    // Turns every sound of the game on or off at once.
    void EnableAudio(bool isEnabled);

    void Reset(SaveData& saveData) override { saveData.isAudioEnabled = true; }
    void Load(SaveData& saveData) override;
    void Save(SaveData& saveData) override { saveData.isAudioEnabled = isAudioEnabled; }

protected:
    void Awake() override;
};

}  // namespace Template
