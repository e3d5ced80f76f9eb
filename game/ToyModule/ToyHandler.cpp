#include "game/ToyModule/ToyHandler.h"

#include <string>

#include "game/ComponentAccess/ComponentFinder.h"
#include "game/Movement/Points.h"
#include "game/ToyModule/Toy.h"
#include "game/ToyModule/ToyEvents.h"
#include "game/ToySlots/ToySlotHandler.h"
#include "platform/core/Log.h"
#include "platform/scene/EngineApi.h"
#include "platform/tween/Tween.h"
#include "template/ItemRotationModule/ItemRotation.h"
#include "template/ItemTransferModule/ItemTransfer.h"

namespace Toybelt {

namespace {
ToySlotHandler* FindSlotHandler() {
    ComponentFinder* finder = ComponentFinder::instance();
    return finder ? finder->ToySlotHandler() : nullptr;
}
}  // namespace

void ToyHandler::Init() {
    totalToyCount = 0;
    toyLeftCount = 0;
    std::vector<Toy*> toys;
    GetGameObject().GetComponentsInChildren(toys);
    std::vector<tb::Ref<Toy>> refs(toys.begin(), toys.end());
    for (const tb::Ref<Toy>& ref : refs) {
        // A toy's start may raise events whose listeners remove things; skip what is gone.
        Toy* toy = ref.Get();
        if (!toy) continue;
        toy->Init();
        ++totalToyCount;
    }
    if (_subscribed) ToyEvents::OnToyCompleted.Unsubscribe(this, &ToyHandler::HandleToyCompleted);
    ToyEvents::OnToyCompleted.Subscribe(this, &ToyHandler::HandleToyCompleted);
    _subscribed = true;
}

void ToyHandler::OnDisable() {
    if (!_subscribed) return;
    ToyEvents::OnToyCompleted.Unsubscribe(this, &ToyHandler::HandleToyCompleted);
    _subscribed = false;
}

const ToyLeaveSettings& ToyHandler::Settings() {
    static const ToyLeaveSettings DEFAULTS;
    if (toyLeaveSettingsSo) return toyLeaveSettingsSo->settings;
    if (!_warnedNoSettings) {
        tb::LogError("ToyHandler '" + GetName() +
                     "': field 'toyLeaveSettingsSo' is not set; default timings are used");
        _warnedNoSettings = true;
    }
    return DEFAULTS;
}

void ToyHandler::HandleToyCompleted(Toy* toy) {
    // A level on its way out (this handler's, or the toy's) takes no part in a completion: the
    // new level's slots do not hold the old level's toys.
    if (GetGameObject().IsPendingDestroyInHierarchy()) return;
    if (toy && toy->GetGameObject().IsPendingDestroyInHierarchy()) return;
    ToySlotHandler* slots = FindSlotHandler();
    ToySlot* slot = nullptr;
    if (!toy || !slots || !slots->TryGetSlotWithObject(toy, slot)) {
        tb::LogWarning("toy slot not found, toy complete is not handled");
        return;
    }
    toy->ShowGraphicToyFull();
    if (HandleArm* arm = slot->handleArm.Get()) {
        arm->ReleaseObject();
        arm->MoveBack();
    }
    const ToyLeaveSettings& settings = Settings();
    const tb::Vec3 front =
        toy->GetTransform().Position() + tb::Vec3{0, settings.moveFrontDisY, -settings.moveFrontDisZ};
    const Template::TweenMoveSettings move = settings.tweenMoveFront;
    const tb::Ref<ToyHandler> self = this;
    const tb::Ref<Toy> toyRef = toy;
    const tb::Ref<ToySlot> slotRef = slot;
    tb::Tween::DelayedCall(settings.moveStartDelay, [self, toyRef, slotRef, front, move] {
        Toy* t = toyRef.Get();
        if (!self || !t || !slotRef) return;
        Template::ItemTransfer::TransferMove(*t, front, move, [self, toyRef, slotRef] {
            ToyHandler* handler = self.Get();
            Toy* moved = toyRef.Get();
            ToySlot* s = slotRef.Get();
            if (handler && moved && s) handler->MoveFrontEnded(*moved, *s);
        });
    }).SetTarget(*toy);
}

void ToyHandler::MoveFrontEnded(Toy& toy, ToySlot& slot) {
    slot.ClearSlot();
    PackageToy(toy);
}

void ToyHandler::PackageToy(Toy& toy) {
    PackageComponent* package = toy.packageComponent.Get();
    Template::ColorComponent* color = toy.colorComponent.Get();
    if (!package || !color) {
        tb::LogError("ToyHandler '" + GetName() + "': toy '" + toy.GetName() + "' has no " +
                     (package ? "colorComponent" : "packageComponent") + "; it leaves without a package");
        PackageDone(toy);
        return;
    }
    const tb::Ref<ToyHandler> self = this;
    const tb::Ref<Toy> toyRef = &toy;
    package->PackageObject(Settings().packageSettings, color->currentColor, [self, toyRef] {
        ToyHandler* handler = self.Get();
        Toy* t = toyRef.Get();
        if (handler && t) handler->PackageDone(*t);
    });
}

void ToyHandler::PackageDone(Toy& toy) {
    // A level being replaced this frame pays no coin and starts no exit.
    if (GetGameObject().IsPendingDestroyInHierarchy()) return;
    const tb::Ref<Toy> toyRef = &toy;
    PackagedToyExit(toy);
    if (Toy* t = toyRef.Get()) ToyEvents::OnToyPackaged.Raise(t);
}

void ToyHandler::PackagedToyExit(Toy& toy) {
    tb::Transform& t = toy.GetTransform();
    tb::Vec3 exit = t.Position();
    ComponentFinder* finder = ComponentFinder::instance();
    Points* points = finder ? finder->Points() : nullptr;
    if (tb::Transform* exitPoint = points ? points->packageExitPoint.Get() : nullptr)
        exit.x = exitPoint->Position().x;
    else
        tb::LogError("ToyHandler '" + GetName() + "': no Points with a packageExitPoint in the scene; toy '" +
                     toy.GetName() + "' leaves where it stands");

    const ToyLeaveSettings& settings = Settings();
    const tb::Vec3 initialRotation = t.EulerAngles();
    const Template::TweenRotationSettings tilt = settings.packageRotationSettings;
    const Template::TweenMoveSpeedSettings slide = settings.tweenMoveSpeedSlide;
    const tb::Ref<ToyHandler> self = this;
    const tb::Ref<Toy> toyRef = &toy;
    Template::ItemRotation::RotateGlobal(
        toy, initialRotation + settings.packageRotation, tilt,
        [self, toyRef, initialRotation, tilt, slide, exit] {
            Toy* tilted = toyRef.Get();
            if (!self || !tilted) return;
            Template::ItemRotation::RotateGlobal(*tilted, initialRotation, tilt);
            Template::ItemTransfer::TransferMove(*tilted, exit, slide, [self, toyRef] {
                ToyHandler* handler = self.Get();
                Toy* slid = toyRef.Get();
                if (handler && slid) handler->RemoveToy(*slid);
            });
        });
}

void ToyHandler::RemoveToy(Toy& toy) {
    toy.HandBackPooledPieces();
    GetGameObject().GetEngine().Destroy(&toy.GetGameObject());
    // A level being replaced this frame counts nothing: the outcome check would find the new level.
    if (GetGameObject().IsPendingDestroyInHierarchy()) return;
    ++toyLeftCount;
    ToyEvents::OnToyLeft.Raise();
}

}  // namespace Toybelt
