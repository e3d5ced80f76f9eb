/*
 * Turns toy events and gold changes into visual effects. Toy events pass through Spawn to the VFX
 * manager with a position and a rotation, while a gold change plays a particle system that the
 * scene already holds. Init subscribes to gold changes at once and to the toy channels after a
 * delay; OnDisable removes both.
 */
#include "game/EventListeners/VFXEventListener.h"

#include "game/ComponentAccess/ComponentFinder.h"
#include "game/ObjectConnectionModule/ConnectionPoint.h"
#include "game/ToyModule/Toy.h"
#include "game/ToyModule/ToyEvents.h"
#include "game/ToyModule/ToyParts/ToyPart.h"
#include "game/UI/CanvasController.h"
#include "platform/core/Log.h"
#include "platform/particles/ParticleSystem.h"
#include "template/Events/Events.h"
#include "template/Source/Source.h"
#include "template/Utility/GeneralUtils.h"
#include "template/VFXModule/VFXManager.h"

namespace Toybelt {

using Template::VFXManager;
using Template::VFXType;

namespace {
// Looks the manager up on each call, so a missing one is a warning for every lost effect.
void Spawn(VFXType type, tb::Vec3 position, tb::Vec3 euler) {
    if (VFXManager* manager = VFXManager::instance())
        manager->Spawn(type, position, euler);
    else
        tb::LogWarning("VFXEventListener: no VFXManager in the scenes; no " + Template::ToString(type) +
                       " effect");
}
}  // namespace

void VFXEventListener::Init() {
    // The toy channels a second later, unless the listener is disabled (or started again) by then.
    const int serial = ++_listenSerial;
    // The Ref covers a listener destroyed during the delay, the serial one that was restarted.
    // After Init, disable and Init again within the second the serial is 3: the callback holding 1
    // drops out and only the one holding 3 subscribes, so no handler is added twice.
    tb::Ref<VFXEventListener> self = this;
    Template::GeneralUtils::Delay(1.0f, [self, serial] {
        if (VFXEventListener* listener = self.Get(); listener && listener->_listenSerial == serial)
            listener->SubscribeToyChannels();
    });
    Template::SourceEvents::OnUpdatedSource.Subscribe(this, &VFXEventListener::HandleSourceUpdated);
}

void VFXEventListener::SubscribeToyChannels() {
    ToyEvents::OnPartConnected.Subscribe(this, &VFXEventListener::HandlePartConnected);
    ToyEvents::OnToyCompleted.Subscribe(this, &VFXEventListener::HandleToyCompleted);
    ToyEvents::OnToyPackaged.Subscribe(this, &VFXEventListener::HandleToyPackaged);
}

void VFXEventListener::OnDisable() {
    ++_listenSerial;  // a subscription still pending from Init is dropped
    ToyEvents::OnPartConnected.Unsubscribe(this, &VFXEventListener::HandlePartConnected);
    ToyEvents::OnToyCompleted.Unsubscribe(this, &VFXEventListener::HandleToyCompleted);
    ToyEvents::OnToyPackaged.Unsubscribe(this, &VFXEventListener::HandleToyPackaged);
    Template::SourceEvents::OnUpdatedSource.Unsubscribe(this, &VFXEventListener::HandleSourceUpdated);
}

void VFXEventListener::HandlePartConnected(ToyPart* toyPart, ConnectionPoint* connectionPoint) {
    if (toyPart && toyPart->seatedAtLayout) return;  // laid out with its toy, not delivered
    // Only the connection point is needed to place the effect; a null part does not stop it, a
    // missing point does.
    const tb::Transform* point = connectionPoint ? connectionPoint->point.Get() : nullptr;
    if (!point) return;
    Spawn(VFXType::PartConnected, point->Position(), point->EulerAngles());
}

void VFXEventListener::HandleToyCompleted(Toy* toy) {
    if (!toy) return;
    Spawn(VFXType::ToyCompleted, toy->GetTransform().Position(), {0, 0, 0});
}

void VFXEventListener::HandleToyPackaged(Toy* toy) {
    if (!toy) return;
    // The offset is added along world Y, however the toy is turned: a toy at y 0.5 with the
    // default offset gets its effect at y 1.5.
    Spawn(VFXType::PackageDone, toy->GetTransform().Position() + tb::Vec3{0, offsetY, 0}, {-90, 0, 0});
}

void VFXEventListener::HandleSourceUpdated(Template::Source* source) {
    if (!source || source->sourceType != Template::SourceType::Gold) return;
    ComponentFinder* finder = ComponentFinder::instance();
    const VFXUI* holder = finder ? finder->VFXUI() : nullptr;
    if (!holder) {
        // Warned once per listener, as the flag is not cleared by a new Init. The lookup is still
        // repeated on each change, so a holder that appears later is used.
        if (!_warnedNoCoinHolder)
            tb::LogWarning("VFXEventListener: no VFXUI in the scenes; gold changes show no coin burst");
        _warnedNoCoinHolder = true;
        return;
    }
    // An unset effect is skipped without a warning.
    if (tb::ParticleSystem* effect = holder->coinEffect.Get()) effect->Play();
}

}  // namespace Toybelt
