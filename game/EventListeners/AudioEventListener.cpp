/*
 * Answers level and toy events with sounds from the audio controller. Init starts the controller,
 * subscribes the level handlers and schedules SubscribeToyChannels; OnDisable removes them all.
 * The handlers choose a sound type and play it through Play or straight on the controller, and do
 * nothing when no controller is set.
 */
#include "game/EventListeners/AudioEventListener.h"

#include "game/ToyModule/ToyEvents.h"
#include "game/ToyModule/ToyParts/ToyPart.h"
#include "platform/core/Log.h"
#include "template/Events/Events.h"
#include "template/Utility/GeneralUtils.h"

namespace Toybelt {

using Template::GameStateEvents;
using Template::SoundType;

void AudioEventListener::Init() {
    if (Template::AudioController* c = controller.Get())
        c->Init();
    else
        tb::LogError("AudioEventListener '" + GetName() +
                     "': field 'controller' is not set; the game stays silent");
    GameStateEvents::OnLevelStarted.Subscribe(this, &AudioEventListener::HandleGameStarted);
    // The toy channels a second later, unless the listener is disabled (or started again) by then.
    const int serial = ++_listenSerial;
    // The delayed call may outlive the listener, hence the Ref. The serial catches a restart: Init
    // makes it 1, disabling makes it 2, and the callback that captured 1 then subscribes nothing.
    tb::Ref<AudioEventListener> self = this;
    Template::GeneralUtils::Delay(1.0f, [self, serial] {
        if (AudioEventListener* listener = self.Get(); listener && listener->_listenSerial == serial)
            listener->SubscribeToyChannels();
    });
    GameStateEvents::OnLevelCompleted.Subscribe(this, &AudioEventListener::HandleLevelWin);
    GameStateEvents::OnLevelFailed.Subscribe(this, &AudioEventListener::HandleLevelFail);
}

void AudioEventListener::SubscribeToyChannels() {
    ToyEvents::OnToyTransferDone.Subscribe(this, &AudioEventListener::HandleToyTransferDone);
    ToyEvents::OnPartConnected.Subscribe(this, &AudioEventListener::HandlePartConnected);
    ToyEvents::OnToyPackaged.Subscribe(this, &AudioEventListener::HandleToyPackaged);
    ToyEvents::OnToyRefused.Subscribe(this, &AudioEventListener::HandleToyRefused);
}

void AudioEventListener::OnDisable() {
    ++_listenSerial;  // a subscription still pending from Init is dropped
    GameStateEvents::OnLevelStarted.Unsubscribe(this, &AudioEventListener::HandleGameStarted);
    // The toy channels are unsubscribed whether or not the delayed subscription has already run.
    ToyEvents::OnToyTransferDone.Unsubscribe(this, &AudioEventListener::HandleToyTransferDone);
    ToyEvents::OnPartConnected.Unsubscribe(this, &AudioEventListener::HandlePartConnected);
    ToyEvents::OnToyPackaged.Unsubscribe(this, &AudioEventListener::HandleToyPackaged);
    ToyEvents::OnToyRefused.Unsubscribe(this, &AudioEventListener::HandleToyRefused);
    GameStateEvents::OnLevelCompleted.Unsubscribe(this, &AudioEventListener::HandleLevelWin);
    GameStateEvents::OnLevelFailed.Unsubscribe(this, &AudioEventListener::HandleLevelFail);
}

void AudioEventListener::Play(SoundType type) {
    // Init logs a missing controller, so single sounds are dropped here without a message.
    if (Template::AudioController* c = controller.Get()) c->PlayOneShot(type);
}

void AudioEventListener::HandleGameStarted() {
    // The one place that starts the looping music: a win or a loss stops it, and the next level
    // start brings it back.
    if (Template::AudioController* c = controller.Get()) c->PlayLooping(SoundType::BGMusic);
}

void AudioEventListener::HandleToyTransferDone(Toy* /*toy*/, ToySlot* /*slot*/) {
    Play(SoundType::ToyPlacedOnSlot);
}

void AudioEventListener::HandlePartConnected(ToyPart* part, ConnectionPoint* /*point*/) {
    // A null part is not filtered out and still plays the sound.
    if (part && part->seatedAtLayout) return;  // laid out with its toy, not delivered
    Play(SoundType::PartAttached);
}

// A channel's handlers take its payload as it is declared.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void AudioEventListener::HandleToyRefused(Toy* /*toy*/, std::string /*reason*/) {
    Play(SoundType::ToyRefused);
}

void AudioEventListener::HandleToyPackaged(Toy* /*toy*/) {
    // Run as a routine because the second sound has to wait. Each toy starts its own: two toys
    // packaged 0.2 seconds apart, with a delay of 0.5, slide at about 0.5 and 0.7.
    StartRoutine(HandleToyPackagedCo());
}

tb::Routine AudioEventListener::HandleToyPackagedCo() {
    Play(SoundType::PackageComplete1);
    co_await tb::WaitSeconds{delayBetweenPackage};
    Play(SoundType::PackageSlide);
}

void AudioEventListener::HandleLevelWin() {
    if (Template::AudioController* c = controller.Get()) {
        // The music is stopped first so that the jingle does not start on top of it.
        c->StopLooping();
        c->PlayOneShot(SoundType::LevelWin);
    }
}

void AudioEventListener::HandleLevelFail() {
    if (Template::AudioController* c = controller.Get()) {
        c->StopLooping();
        c->PlayOneShot(SoundType::LevelFail);
    }
}

}  // namespace Toybelt
