#include "game/ToyModule/ToyHandler.h"

#include <string>

#include "game/CameraAngles/BoardFraming.h"
#include "game/ComponentAccess/ComponentFinder.h"
#include "game/Movement/Points.h"
#include "game/ToyModule/Toy.h"
#include "game/ToyModule/ToyEvents.h"
#include "game/ToySlots/ToySlotHandler.h"
#include "platform/core/Log.h"
#include "platform/scene/EngineApi.h"
#include "platform/tween/Tween.h"
#include "template/Core/KeptRecords.h"
#include "template/ItemRotationModule/ItemRotation.h"
#include "template/ItemTransferModule/ItemTransfer.h"

namespace Toybelt {

namespace {
ToySlotHandler* FindSlotHandler() {
    ComponentFinder* finder = ComponentFinder::instance();
    return finder ? finder->ToySlotHandler() : nullptr;
}

uint64_t LaneKey(const Toy& toy) {
    const tb::Id id = toy.GetGameObject().GetId();
    return (static_cast<uint64_t>(id.index) << 32) | id.generation;
}

// What a folded package adds round a toy's own box, until one has been measured.
const tb::Vec3 PACKAGE_GROWTH{0.25f, 0.5f, 0.25f};
}  // namespace

void ToyHandler::Awake() {
    constexpr size_t ON_THEIR_WAY = 16;
    _onTheirWay.reserve(ON_THEIR_WAY);
    _lane.Reserve(ON_THEIR_WAY);
}

void ToyHandler::Init() {
    totalToyCount = 0;
    toyLeftCount = 0;
    _lane.Clear();
    _onTheirWay.clear();
    // Gathered in lists kept from level to level (taken and given back: a start within a start
    // works in lists of its own).
    static std::vector<Toy*> spareToys;
    static std::vector<tb::Ref<Toy>> spareRefs;
    std::vector<Toy*> toys = std::move(spareToys);
    toys.clear();
    GetGameObject().GetComponentsInChildren(toys);
    std::vector<tb::Ref<Toy>> refs = std::move(spareRefs);
    refs.assign(toys.begin(), toys.end());
    toys.clear();
    spareToys = std::move(toys);
    for (const tb::Ref<Toy>& ref : refs) {
        // A toy's start may raise events whose listeners remove things; skip what is gone.
        Toy* toy = ref.Get();
        if (!toy) continue;
        toy->Init();
        ++totalToyCount;
    }
    refs.clear();
    spareRefs = std::move(refs);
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
    PruneLane();
    _lane.Set(LaneKey(*toy), front.x, LaneStage::Waiting);
    _onTheirWay.push_back({toy, front});
    const tb::Ref<ToyHandler> self = this;
    const tb::Ref<Toy> toyRef = toy;
    const tb::Ref<ToySlot> slotRef = slot;
    tb::Tween::DelayedCall(settings.moveStartDelay, [self, toyRef, slotRef, front] {
        ToyHandler* handler = self.Get();
        if (!handler || !toyRef || !slotRef) return;
        if (!handler->TryMoveFront(*toyRef, *slotRef, front))
            handler->StartRoutine(handler->MoveFrontWhenFreeCo(toyRef, slotRef, front));
    }).SetTarget(*toy);
}

tb::Routine ToyHandler::MoveFrontWhenFreeCo(tb::Ref<Toy> toyRef, tb::Ref<ToySlot> slotRef, tb::Vec3 front) {
    for (;;) {
        co_await tb::WaitFrame{};
        if (!toyRef || !slotRef) co_return;
        if (TryMoveFront(*toyRef, *slotRef, front)) co_return;
    }
}

bool ToyHandler::TryMoveFront(Toy& toy, ToySlot& slot, tb::Vec3 front) {
    // Not into the lane while the package of the toy before still stands on the spot, nor while a
    // package sliding along the lane has still to pass it.
    PruneLane();
    if (!_lane.MayEnter(LaneKey(toy), front.x)) return false;
    _lane.Set(LaneKey(toy), front.x, LaneStage::Standing);
    const tb::Ref<ToyHandler> self = this;
    const tb::Ref<Toy> toyRef = &toy;
    const tb::Ref<ToySlot> slotRef = &slot;
    Template::ItemTransfer::TransferMove(toy, front, Settings().tweenMoveFront, [self, toyRef, slotRef] {
        ToyHandler* handler = self.Get();
        Toy* moved = toyRef.Get();
        ToySlot* s = slotRef.Get();
        if (handler && moved && s) handler->MoveFrontEnded(*moved, *s);
    });
    return true;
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
    if (!_packageBox && toy.packageComponent && toy.packageComponent->Box())
        if (std::optional<tb::Bounds> drawn = DrawnBounds(toy.GetGameObject())) {
            drawn->center -= toy.GetTransform().Position();
            _packageBox = drawn;
        }
    if (_packageBox) _lane.SetHalfWidth(std::max(_lane.HalfWidth(), _packageBox->extents.x));
    PruneLane();
    UpdateLaneExits();
    const float x = toy.GetTransform().Position().x;
    if (const int way = _lane.WayOut(LaneKey(toy), x))
        PackagedToyExit(toy, way);
    else
        StartRoutine(ExitWhenFreeCo(toyRef));
    if (Toy* t = toyRef.Get()) ToyEvents::OnToyPackaged.Raise(t);
}

tb::Routine ToyHandler::ExitWhenFreeCo(tb::Ref<Toy> toyRef) {
    // Every other toy on its way ahead either leaves or hops into its spot soon: look again each frame.
    for (;;) {
        co_await tb::WaitFrame{};
        Toy* t = toyRef.Get();
        if (!t) co_return;
        PruneLane();
        UpdateLaneExits();
        if (const int way = _lane.WayOut(LaneKey(*t), t->GetTransform().Position().x)) {
            PackagedToyExit(*t, way);
            co_return;
        }
    }
}

void ToyHandler::UpdateLaneExits() {
    ComponentFinder* finder = ComponentFinder::instance();
    const Points* points = finder ? finder->Points() : nullptr;
    const tb::Transform* right = points ? points->packageExitPoint.Get() : nullptr;
    const tb::Transform* left = points ? points->packageExitPointLeft.Get() : nullptr;
    const float r = right ? right->Position().x : 0;
    // Without a right exit the toy leaves where it stands (PackagedToyExit says so): one way only.
    _lane.SetExits(left && right ? left->Position().x : r, r);
}

void ToyHandler::PruneLane() {
    // A toy destroyed on its way (its key unknown now) is forgotten with every key nobody holds.
    const size_t before = _onTheirWay.size();
    std::erase_if(_onTheirWay, [](const OnItsWay& w) { return !w.toy; });
    if (_onTheirWay.size() != before) {
        std::vector<uint64_t> keep;
        keep.reserve(_onTheirWay.size());
        for (const OnItsWay& w : _onTheirWay) keep.push_back(LaneKey(*w.toy.Get()));
        _lane.KeepOnly(keep);
    }
    for (const OnItsWay& w : _onTheirWay)
        _lane.Move(LaneKey(*w.toy.Get()), w.toy->GetTransform().Position().x);
}

void ToyHandler::LaneObstacles(const Toy* except, std::vector<tb::Bounds>& out) const {
    auto boxAt = [](const Toy& toy, tb::Vec3 spot) -> std::optional<tb::Bounds> {
        if (_packageBox) return tb::Bounds{spot + _packageBox->center, _packageBox->extents};
        std::optional<tb::Bounds> own = DrawnBounds(toy.GetGameObject());
        if (!own) return std::nullopt;
        own->center += spot - toy.GetTransform().Position() + tb::Vec3(0, PACKAGE_GROWTH.y, 0);
        own->extents += PACKAGE_GROWTH;
        return own;
    };
    for (const OnItsWay& w : _onTheirWay) {
        const Toy* toy = w.toy.Get();
        if (!toy || toy == except) continue;
        const tb::Vec3 p = toy->GetTransform().Position();
        // Gone past its spot: sliding away, it is no longer in front of the slots it left.
        if (std::abs(p.x - w.front.x) > 1e-3f) continue;
        if (const auto box = boxAt(*toy, w.front)) out.push_back(*box);
    }
    const ToySlotHandler* slots = FindSlotHandler();
    if (!slots) return;
    const ToyLeaveSettings& settings = toyLeaveSettingsSo ? toyLeaveSettingsSo->settings : ToyLeaveSettings{};
    for (const tb::Ref<Toy>& ref : slots->toysPlaced) {
        const Toy* toy = ref.Get();
        if (!toy || toy == except) continue;
        const ConnectionComponent* c = toy->connectionComponent.Get();
        if (!c || !c->IsAllPartsConnected()) continue;
        bool onItsWay = false;
        for (const OnItsWay& w : _onTheirWay) onItsWay = onItsWay || w.toy.Get() == toy;
        if (onItsWay) continue;
        const tb::Vec3 front =
            toy->GetTransform().Position() + tb::Vec3{0, settings.moveFrontDisY, -settings.moveFrontDisZ};
        if (const auto box = boxAt(*toy, front)) out.push_back(*box);
    }
}

namespace {
// A package's way out after its lean: back upright, then the slide to the exit.
struct WayOut {
    tb::Ref<ToyHandler> handler;
    tb::Ref<Toy> toy;
    tb::Vec3 initialRotation;
    Template::TweenRotationSettings tilt;
    Template::TweenMoveSpeedSettings slide;
    tb::Vec3 exit;
};
}  // namespace

void ToyHandler::PackagedToyExit(Toy& toy, int direction) {
    tb::Transform& t = toy.GetTransform();
    tb::Vec3 exit = t.Position();
    ComponentFinder* finder = ComponentFinder::instance();
    Points* points = finder ? finder->Points() : nullptr;
    tb::Transform* exitPoint = nullptr;
    if (points)
        exitPoint = direction < 0 ? points->packageExitPointLeft.Get() : points->packageExitPoint.Get();
    if (exitPoint)
        exit.x = exitPoint->Position().x;
    else
        tb::LogError("ToyHandler '" + GetName() + "': no Points with a packageExitPoint in the scene; toy '" +
                     toy.GetName() + "' leaves where it stands");
    _lane.Set(LaneKey(toy), t.Position().x, LaneStage::Sliding, direction);

    const ToyLeaveSettings& settings = Settings();
    const tb::Vec3 initialRotation = t.EulerAngles();
    // Mirrored for the left exit: the package leans the same way against its way out.
    tb::Vec3 lean = settings.packageRotation;
    if (direction < 0) lean = {lean.x, -lean.y, -lean.z};
    const Template::TweenRotationSettings tilt = settings.packageRotationSettings;
    const Template::TweenMoveSpeedSettings slide = settings.tweenMoveSpeedSlide;
    // The rest of the way is kept outside the tween closure (KeptRecords), which holds only its lease.
    auto way = Template::KeptRecords<WayOut>::Take(WayOut{this, &toy, initialRotation, tilt, slide, exit});
    Template::ItemRotation::RotateGlobal(toy, initialRotation + lean, tilt, [way = std::move(way)] {
        const tb::Ref<ToyHandler> self = way->handler;
        const tb::Ref<Toy> toyRef = way->toy;
        Toy* tilted = toyRef.Get();
        if (!self || !tilted) return;
        Template::ItemRotation::RotateGlobal(*tilted, way->initialRotation, way->tilt);
        Template::ItemTransfer::TransferMove(*tilted, way->exit, way->slide, [self, toyRef] {
            ToyHandler* handler = self.Get();
            Toy* slid = toyRef.Get();
            if (handler && slid) handler->RemoveToy(*slid);
        });
    });
}

void ToyHandler::RemoveToy(Toy& toy) {
    _lane.Remove(LaneKey(toy));
    std::erase_if(_onTheirWay, [&toy](const OnItsWay& w) { return w.toy.Get() == &toy || !w.toy; });
    toy.HandBackPooledPieces();
    GetGameObject().GetEngine().Destroy(&toy.GetGameObject());
    // A level being replaced this frame counts nothing: the outcome check would find the new level.
    if (GetGameObject().IsPendingDestroyInHierarchy()) return;
    ++toyLeftCount;
    ToyEvents::OnToyLeft.Raise();
}

}  // namespace Toybelt
