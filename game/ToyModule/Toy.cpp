/*
 * Takes a toy from start-up to its arrival in a slot. Init prepares the components, then a routine
 * seats the parts already under the toy, waits a frame, and adds taps and tray. HandleInput turns
 * a tap into a refusal or a jump, and the jump's callback ends in JumpEnded, which announces the
 * arrival. Two pieces of state link these steps: _inputEnabled decides whether a tap counts, and
 * _tray remembers a pooled object that may have moved on to another toy.
 */
#include "game/ToyModule/Toy.h"

#include <string>

#include "game/CameraAngles/BoardFraming.h"
#include "game/ComponentAccess/ComponentFinder.h"
#include "game/Movement/Clearance.h"
#include "game/ObjectCreation/ObjectCreator.h"
#include "game/ToyModule/ToyEvents.h"
#include "game/ToyModule/ToyHandler.h"
#include "game/ToyModule/ToySettings.h"
#include "game/ToySlots/ToySlotHandler.h"
#include "platform/core/Log.h"
#include "platform/scene/EngineApi.h"
#include "template/ItemRotationModule/ItemRotation.h"
#include "template/ItemTransferModule/ItemTransfer.h"
#include "template/Utility/GeneralUtils.h"

namespace Toybelt {

namespace {

// The settings asset, or its defaults when it is missing (the loader has said so already).
const ToySettings& Settings() {
    // Being static, the defaults outlive the call, so the returned reference stays valid. The
    // asset is looked up on every call, so one that becomes available later is used from then on.
    static const ToySettings defaults;
    const ToySettings* s = ToySettings::Instance();
    return s ? *s : defaults;
}

// Null has two causes: no finder, which is logged, or a finder that has no slot handler, which is
// not. Callers must test the result.
ToySlotHandler* FindSlotHandler(const Toy& toy) {
    ComponentFinder* finder = ComponentFinder::instance();
    if (!finder) {
        tb::LogWarning("Toy '" + toy.GetName() + "': no ComponentFinder in the scene; no slot to go to");
        return nullptr;
    }
    return finder->ToySlotHandler();
}

}  // namespace

namespace {
// Room the toys' start gathers their parts and tap sensors in, kept from toy to toy. Each is taken
// for the gathering and given back, so a start inside another would work in a list of its own.
thread_local std::vector<ToyPart*> t_spareParts;
thread_local std::vector<tb::Ref<ToyPart>> t_spareRefs;
thread_local std::vector<Template::MouseDownInput*> t_spareInputs;
}  // namespace

void Toy::Awake() {
    // This is reserved room, not a limit: a toy with three sensors still registers them all, at
    // the cost of one more allocation.
    constexpr size_t INPUTS = 2;
    _inputs.reserve(INPUTS);
    if (tb::Transform* g = gfxMain.Get()) g->ReserveMoreChildren(1);  // the tray
}

void Toy::Init() {
    if (Template::ColorComponent* c = colorComponent.Get())
        c->Init();
    else
        tb::LogWarning("Toy '" + GetName() + "': colorComponent is not set; the toy counts as Red");
    if (PackageComponent* p = packageComponent.Get()) p->Init();
    if (ConnectionComponent* c = connectionComponent.Get())
        c->Init();
    else
        tb::LogWarning("Toy '" + GetName() + "': connectionComponent is not set; it takes no parts");
    // This comes last because the routine connects parts through the connection component and
    // reads the current colour for the tray, both initialised above.
    StartRoutine(InitialConnectionCo());
}

tb::Routine Toy::InitialConnectionCo() {
    if (ConnectionComponent* connection = connectionComponent.Get()) {
        if (tb::Transform* holder = connection->partHolder.Get()) {
            std::vector<ToyPart*> found = std::move(t_spareParts);
            found.clear();
            holder->GetGameObject().GetComponentsInChildren(found);
            std::vector<tb::Ref<ToyPart>> parts = std::move(t_spareRefs);
            // The raw pointers become references before any part is connected, so a part destroyed
            // along the way reads as null and is skipped.
            parts.assign(found.begin(), found.end());
            found.clear();
            t_spareParts = std::move(found);
            for (const tb::Ref<ToyPart>& ref : parts) {
                ToyPart* part = ref.Get();
                // Looked up again for each part, since connecting one may have destroyed the
                // component; the loop then ends, and the list is still given back below.
                ConnectionComponent* c = connectionComponent.Get();
                if (!c) break;
                if (!part) continue;
                // Set before the two connect calls so that they can already see it. Both calls run
                // back to back, with no wait between booking the part and showing it.
                part->seatedAtLayout = true;
                c->ConnectPartLogic(part);
                c->ConnectPartVisual(part, this);
            }
            parts.clear();
            t_spareRefs = std::move(parts);
        }
    }
    // Both borrowed lists have been given back by now, so a toy suspended here does not keep the
    // shared room from the next one.
    co_await tb::WaitFrame{};
    RegisterInput();
    const Template::ColorComponent* color = colorComponent.Get();
    // The tray must follow the seating loop: AddTray asks whether a head is connected to choose
    // its offset, and a head seated above has to count.
    AddTray(color ? color->currentColor : Template::ColorType::Red);
}

void Toy::RegisterInput() {
    UnRegisterInput();  // a toy started again must not handle each tap twice
    std::vector<Template::MouseDownInput*> found = std::move(t_spareInputs);
    found.clear();
    GetGameObject().GetComponentsInChildren(found);
    // The sensors are remembered so that UnRegisterInput unsubscribes from exactly these, even if
    // the toy's children have changed since.
    _inputs.assign(found.begin(), found.end());
    for (Template::MouseDownInput* input : found) input->MouseDown.Subscribe(this, &Toy::HandleInput);
    found.clear();
    t_spareInputs = std::move(found);
}

// Destroyed sensors are skipped, and the list ends up empty, so calling this twice, or before any
// registration, does nothing.
void Toy::UnRegisterInput() {
    for (const tb::Ref<Template::MouseDownInput>& ref : _inputs)
        if (Template::MouseDownInput* input = ref.Get())
            input->MouseDown.Unsubscribe(this, &Toy::HandleInput);
    _inputs.clear();
}

// Taps come back through RegisterInput, which Init's routine calls after its one-frame wait; until
// then the toy has no registered sensors.
void Toy::OnDisable() {
    if (ConnectionComponent* c = connectionComponent.Get()) c->OnObjectConnected.Clear();
    UnRegisterInput();
}

void Toy::AddTray(Template::ColorType colorType) {
    ObjectCreator* creator = ObjectCreator::instance();
    if (!creator) {
        tb::LogWarning("Toy '" + GetName() + "': no ObjectCreator in the scene; no tray");
        return;
    }
    tb::Transform& self = GetTransform();
    // A tray this toy still carries goes back first (a toy started again gets one tray, not two).
    if (tb::GameObject* old = _tray.Get(); old && old->ActiveSelf() && old->GetTransform().IsChildOf(&self))
        creator->RemoveTray(old);
    tb::GameObject* tray = creator->CreateTray();
    // Stored before the null check, so when no tray could be made the toy also lets go of its
    // previous one.
    _tray = tray;
    if (!tray) return;
    const ToySettings& s = Settings();
    tb::Transform& t = tray->GetTransform();
    t.SetRotation(self.Rotation());
    t.SetLocalScale({s.trayScale, s.trayScale, s.trayScale});
    const ConnectionComponent* connection = connectionComponent.Get();
    const float ahead = connection && connection->IsHeadConnected() ? s.trayOffsetZ2 : s.trayOffsetZ1;
    const tb::Vec3 p = self.Position();
    const tb::Vec3 f = self.Forward();
    // The offset follows the toy's facing in x and z only; height ignores the forward vector, so a
    // tilted toy does not lift its tray. With the toy at (2, 1, 3) facing (0, 0, 1), ahead 0.5 and
    // trayOffsetY 0.2, the tray lands at (2, 0.8, 3.5).
    t.SetPosition({p.x + f.x * ahead, p.y - s.trayOffsetY, p.z + f.z * ahead});
    tb::Transform* parent = gfxMain.Get();
    if (!parent) {
        tb::LogWarning("Toy '" + GetName() + "': gfxMain is not set; the tray sits under the toy");
        parent = &self;
    }
    t.SetParent(parent, true);
    if (auto* trayColor = tray->GetComponent<Template::ColorComponent>()) trayColor->SetColor(colorType);
}

void Toy::RemoveTray() {
    // The tray goes back to its pool at a tap while the handle stays: only a tray this toy still
    // carries is destroyed, never one another toy has pulled since.
    tb::GameObject* tray = _tray.Get();
    if (tray && tray->ActiveSelf() && tray->GetTransform().IsChildOf(&GetTransform()))
        tray->GetEngine().Destroy(tray);
    // The handle is dropped even when the tray was no longer this toy's, so a second call finds
    // nothing to destroy.
    _tray.Reset();
}

void Toy::HandBackPooledPieces() {
    ObjectCreator* creator = ObjectCreator::instance();
    if (!creator) return;
    const tb::Transform& self = GetTransform();
    if (ConnectionComponent* connection = connectionComponent.Get()) {
        // A part goes back only if it is marked fromPool and still sits under this toy. Others are
        // left alone, as is a part that has been moved elsewhere.
        for (const tb::Ref<ToyPart>& ref : connection->connectedParts)
            if (ToyPart* part = ref.Get(); part && part->fromPool && part->GetTransform().IsChildOf(&self))
                creator->RemoveToyPart(part);
    }
    if (PackageComponent* package = packageComponent.Get()) {
        ColoredPackageBox* box = package->Box();
        if (box && box->GetTransform().IsChildOf(&self)) creator->RemovePackageBox(box);
    }
    if (tb::GameObject* tray = _tray.Get(); tray && tray->GetTransform().IsChildOf(&self))
        creator->RemoveTray(tray);
}

void Toy::ShowGraphicToyFull() {
    // Hiding gfxMain also hides a tray parented under it. It happens before the one-piece model is
    // looked up, so without that model neither is shown.
    if (tb::Transform* g = gfxMain.Get()) g->GetGameObject().SetActive(false);
    GraphicToyFull* full = graphicToyFull.Get();
    if (!full) {
        tb::LogWarning("Toy '" + GetName() + "': graphicToyFull is not set; nothing to show");
        return;
    }
    full->GetGameObject().SetActive(true);
    const Template::ColorComponent* color = colorComponent.Get();
    full->SetColor(color ? color->currentColor : Template::ColorType::Red);
}

void Toy::ShakeAnimation() {
    if (Template::ObjectAnimator* animator = objectAnimator.Get()) animator->Shake();
}

void Toy::HandleInput() {
    if (!_inputEnabled) return;

    const tb::BoxCollider* probe = inputBlockCollider.Get();
    if (!probe)
        tb::LogWarning("Toy '" + GetName() + "': inputBlockCollider is not set; its way counts as free");
    // The way out is tested before any slot is looked for, so a blocked toy never books one and is
    // refused as "blocked" even when the slots are full.
    if (probe && Template::PhysicsUtility::IsColliderOverlappingOthers(*probe, probe->GetTransform())) {
        Refuse("blocked", true);
        ToyEvents::OnToyInputBlocked.Raise(this);
        return;
    }

    Template::Slot* empty = nullptr;
    ToySlotHandler* handler = FindSlotHandler(*this);
    if (handler && handler->TryGetEmptySlot(empty)) {
        if (auto* slot = dynamic_cast<ToySlot*>(empty)) {
            _inputEnabled = false;  // for good: a slotted toy takes no more taps
            if (ObjectCreator* creator = ObjectCreator::instance()) creator->RemoveTray(_tray.Get());
            // The slot is booked at the tap, not at the landing, so another toy tapped during this
            // jump is offered a different one. Until JumpEnded runs, the loss check sees this toy
            // in a slot but not among the arrivals, and holds off.
            slot->FillSlot(this);
            HandleArm* arm = slot->handleArm.Get();
            if (arm && arm->GetGameObject().ActiveInHierarchy()) {
                if (const tb::Transform* hold = slot->toyHoldPoint.Get())
                    arm->MoveTo(hold->Position());
                else
                    tb::LogWarning("ToySlot on '" + slot->GetName() +
                                   "': toyHoldPoint is not set; the arm stays");
            }
            const ToySettings& s = Settings();
            Template::ItemRotation::RotateGlobal(*this, s.toyRotationOnSlot, s.jumpOnSlotRotationSettings);
            const tb::Transform* holder = slot->objectHolder.Get();
            const tb::Vec3 target = holder ? holder->Position() : slot->GetTransform().Position();
            // The callback runs after the jump, when the level may already be gone. Capturing
            // references instead of raw pointers lets it find null rather than a dead object.
            const tb::Ref<Toy> self = this;
            const tb::Ref<ToySlot> slotRef = slot;
            // Over the toys that stand between its row and its slot, its own box lifted clear of them.
            static std::vector<tb::Bounds> standing;  // the game runs on one thread; kept for its room
            // The list keeps the boxes of the previous jump until cleared. If no toy handler is
            // found it stays empty, and the jump is planned without obstacles.
            standing.clear();
            JumpClearance clearance;
            ComponentFinder* finder = ComponentFinder::instance();
            if (const ToyHandler* toys = finder ? finder->ToyHandler() : nullptr)
                BoardObstacles(*toys, this, nullptr, standing);
            if (std::optional<tb::Bounds> body = DrawnBounds(GetGameObject())) {
                // The box is made relative to the toy so that it can be placed at any point of the
                // jump: with the toy at (3, 0, 5) and the box centred at (3, 1, 5), the stored
                // centre is (0, 1, 0).
                body->center -= GetTransform().Position();
                clearance.body = body;
            }
            ClearingJump(*this, target, s.jumpOnSlotSettings, standing, clearance, [self, slotRef] {
                if (Toy* toy = self.Get()) toy->JumpEnded(slotRef.Get());
            });
        }
    } else if (handler) {
        Refuse("slots full", false);  // taps go on: the next one may find a slot freed
    }
    OnInputHandled.Raise();
}

// This repeats HandleInput's overlap test without the shake, pause or events, so asking leaves the
// toy's state as it was.
bool Toy::IsBlocked() const {
    const tb::BoxCollider* probe = inputBlockCollider.Get();
    return probe && Template::PhysicsUtility::IsColliderOverlappingOthers(*probe, probe->GetTransform());
}

void Toy::Refuse(const char* reason, bool pause) {
    // With a pause, a tap refused at 1.0 s makes one at 1.1 s go unheard, and taps count again
    // from about 1.2 s. The delayed call holds a reference because the toy may be destroyed in the
    // meantime.
    if (pause) {
        _inputEnabled = false;
        const tb::Ref<Toy> self = this;
        Template::GeneralUtils::Delay(BLOCKED_INPUT_PAUSE, [self] {
            if (Toy* toy = self.Get()) toy->EnableInput();
        });
    }
    ShakeAnimation();
    ToyEvents::OnToyRefused.Raise(this, reason);
}

void Toy::JumpEnded(ToySlot* slot) {
    if (!slot) return;  // the level is going away
    // The toy joins the arrivals before the event is raised, so listeners already find it there;
    // the outcome rules restart their loss timer on this event and treat a slotted toy missing
    // from that list as still on its way.
    if (ToySlotHandler* handler = FindSlotHandler(*this)) handler->AddVisually(this);
    ToyEvents::OnToyTransferDone.Raise(this, slot);
    // Subscribing only now keeps the parts seated at start-up from shaking the toy. OnDisable
    // clears this subscription.
    if (ConnectionComponent* c = connectionComponent.Get())
        c->OnObjectConnected.Subscribe(this, &Toy::ShakeAnimation);
}

}  // namespace Toybelt
