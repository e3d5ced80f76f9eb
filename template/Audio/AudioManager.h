#pragma once
// AudioManager: the single place through which other code can reach the game's audio controller.
#include "platform/scene/Ref.h"
#include "template/Audio/AudioController.h"
#include "template/Core/Singleton.h"

namespace Template {

class AudioManager : public Singleton<AudioManager> {
public:
    tb::Ref<AudioController> audioControllerPuzzle;  // set in the editor
};

}  // namespace Template
