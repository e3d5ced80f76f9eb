#pragma once
// AudioEventListener: turns game moments into sounds through its audio controller. Level start
// restarts the background music; a win or a loss stops it and plays its jingle; a toy landing in a
// slot clicks, a part attaching pops, a refused tap buzzes, a packaged toy plays its two packaging
// sounds delayBetweenPackage seconds apart. Level channels are heard from Init on, toy channels from one
// second (scaled) after Init: the parts attached while the first level is laid out make no sound.
// Disabling the listener stops all seven subscriptions.
#include <string>

#include "platform/scene/Ref.h"
#include "platform/scene/Routine.h"
#include "template/Audio/AudioController.h"
#include "template/Core/BaseMono.h"
#include "template/Core/Modules.h"

namespace Toybelt {

class Toy;
class ToySlot;
class ToyPart;
struct ConnectionPoint;

class AudioEventListener : public Template::BaseMono, public Template::IModuleInit {
public:
    tb::Ref<Template::AudioController> controller;  // set in the editor
    float delayBetweenPackage = 0.5f;               // seconds between the two packaging sounds

    void Init() override;

protected:
    void OnDisable() override;

private:
    void SubscribeToyChannels();
    int _listenSerial = 0;  // which Init the pending toy-channel subscription belongs to
    void HandleGameStarted();
    void HandleToyTransferDone(Toy* toy, ToySlot* slot);
    void HandlePartConnected(ToyPart* part, ConnectionPoint* point);
    void HandleToyPackaged(Toy* toy);
    void HandleToyRefused(Toy* toy, std::string reason);
    void HandleLevelWin();
    void HandleLevelFail();
    tb::Routine HandleToyPackagedCo();
    void Play(Template::SoundType type);
};

}  // namespace Toybelt
