/*
 * Runs panel changes and coin flights as delayed work. SwitchCanvas counts a request and starts a
 * routine; when its wait ends, the routine lowers the count and calls Show, which turns panels on
 * or off by type. AddCoin chains callbacks: punch the label, fly it to the counter's icon, then
 * pay the gold and hand the label back. If the flight cannot start, the gold is paid after the
 * same delay. The level buttons consult the pending count and the claimed load serial before they
 * act.
 */
#include "game/UI/CanvasController.h"

#include <string>

#include "game/ComponentAccess/ComponentFinder.h"
#include "game/ObjectCreation/ObjectCreator.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/EngineApi.h"
#include "platform/tween/Tween.h"
#include "template/ItemTransferModule/ItemTransfer.h"
#include "template/Source/SourceManager.h"
#include "template/UI/UISettings.h"
#include "template/UI/UIUtility.h"
#include "template/Utility/FlowmoExtensions.h"

namespace Toybelt {

const char* ToString(CanvasType type) {
    switch (type) {
        case CanvasType::StartPanel:
            return "StartPanel";
        case CanvasType::GamePanel:
            return "GamePanel";
        case CanvasType::SuccessPanel:
            return "SuccessPanel";
        case CanvasType::FailPanel:
            return "FailPanel";
    }
    // Reached only by a number cast to CanvasType that names no panel.
    return "?";
}

// --- AffirmationText ---------------------------------------------------------------------------

void AffirmationText::Show(int index) {
    // All lists are cleared, not just the chosen one, so a word from an earlier call with another
    // index does not stay on screen.
    for (const AffirmationList& list : affirmationLists)
        for (const tb::ObjectRef& word : list.wordList)
            if (tb::GameObject* o = word.Get()) o->SetActive(false);
    if (index < 0 || index >= static_cast<int>(affirmationLists.size())) {
        tb::LogWarning("AffirmationText on '" + GetName() + "': affirmationLists has no list " +
                       std::to_string(index) + "; no word shown");
        return;
    }
    const std::vector<tb::ObjectRef>& words = affirmationLists[static_cast<size_t>(index)].wordList;
    if (words.empty()) return;
    // The draw is used as an index, so the upper bound has to be exclusive: three words need 0, 1
    // or 2.
    const int r = tb::Random::Range(0, static_cast<int>(words.size()));
    if (tb::GameObject* o = words[static_cast<size_t>(r)].Get()) o->SetActive(true);
}

tb::GameObject* AffirmationText::ShownWord() const {
    for (const AffirmationList& list : affirmationLists)
        for (const tb::ObjectRef& word : list.wordList)
            if (tb::GameObject* o = word.Get(); o && o->ActiveSelf()) return o;
    return nullptr;
}

// --- CanvasController --------------------------------------------------------------------------

void CanvasController::Awake() {
    if (!Claim()) return;
    Init();
}

void CanvasController::Init() {
    std::vector<SubCanvas*> found;
    GetGameObject().GetComponentsInChildren(found, true);
    _subCanvases.assign(found.begin(), found.end());
    SwitchCanvas(startPanel, 0);
}

// A count left above zero would keep IsSwitching true with no routine left to lower it, and the
// level buttons would ignore clicks.
void CanvasController::OnDisable() {
    _pendingSwitches = 0;  // its routines stop with it
}

// Remembers just the latest serial: for serial 4 the first call stores it and returns true, a
// second returns false, and serial 5 is free again. A claim cannot be handed back, so ask for it
// only when the level change is to follow.
bool CanvasController::ClaimLevelChange(int loadSerial) {
    if (_claimedLoad == loadSerial) return false;
    _claimedLoad = loadSerial;
    return true;
}

void CanvasController::SwitchCanvas(CanvasType target, float initDelay) {
    if (!IsActiveAndEnabled()) {
        tb::LogWarning("CanvasController on '" + GetName() + "' is not active; the panel " +
                       ToString(target) + " is not shown");
        return;
    }
    // One count per request: with two waiting, IsSwitching stays true until both waits have ended.
    ++_pendingSwitches;
    StartRoutine(SwitchCanvasCo(target, initDelay));
}

tb::Routine CanvasController::SwitchCanvasCo(CanvasType target, float initDelay) {
    // Either way the routine waits first, so the panels do not change inside the call to
    // SwitchCanvas. Requests do not cancel each other: SuccessPanel after 2 seconds followed at
    // once by GamePanel after 0 shows GamePanel on the next frame and SuccessPanel when its own
    // wait is over.
    if (initDelay > 0)
        co_await tb::WaitSeconds{initDelay};
    else
        co_await tb::WaitFrame{};
    if (_pendingSwitches > 0) --_pendingSwitches;
    Show(target);
}

bool CanvasController::Show(CanvasType target) {
    bool any = false;
    for (const tb::Ref<SubCanvas>& ref : _subCanvases)
        if (const SubCanvas* sub = ref.Get(); sub && sub->canvasType == target) any = true;
    if (!any) {
        // Hiding every panel would leave the player without a way on.
        tb::LogWarning("CanvasController on '" + GetName() + "': subCanvases: no SubCanvas of type " +
                       ToString(target) + "; the panels stay as they are");
        return false;
    }
    for (const tb::Ref<SubCanvas>& ref : _subCanvases)
        if (SubCanvas* sub = ref.Get()) sub->GetGameObject().SetActive(sub->canvasType == target);
    return true;
}

void CanvasController::ShowPanelNow(CanvasType target) {
    // Stopped routines do not reach their decrement, so the count is cleared by hand.
    StopAllRoutines();
    _pendingSwitches = 0;
    Show(target);
}

// Looks at the scene, not at requests: while a switch is waiting, this is still the old panel. A
// panel under an inactive parent does not count.
std::optional<CanvasType> CanvasController::ShownPanel() const {
    for (const tb::Ref<SubCanvas>& ref : _subCanvases)
        if (const SubCanvas* sub = ref.Get(); sub && sub->GetGameObject().ActiveInHierarchy())
            return sub->canvasType;
    return std::nullopt;
}

float CanvasController::FlightDuration() const {
    const Template::UISettings* settings = Template::UISettings::Instance();
    return settings ? settings->addCoinSettings.moveDuration : Template::TweenMoveSettings{}.moveDuration;
}

namespace {

void AddGold(float amount) {
    if (Template::SourceManager* sources = Template::SourceManager::instance())
        sources->AddSource(Template::SourceType::Gold, amount);
    else
        tb::LogWarning("a coin landed but there is no SourceManager; the gold is lost");
}

}  // namespace

void CanvasController::AddCoin(tb::Vec3 spawnPosition) {
    // A coin that cannot fly still pays, at the moment a flying one would land.
    auto addLater = [this](float amount, const std::string& why) {
        tb::LogWarning("CanvasController on '" + GetName() + "': " + why +
                       "; the coin is added without its flight");
        // The callback holds just the amount, so it does not depend on this controller. With a
        // moveDuration of 0.5 the gold arrives after 0.3 + 0.5 = 0.8 seconds.
        tb::Tween::DelayedCall(COIN_PUNCH_DURATION + FlightDuration(), [amount] { AddGold(amount); });
    };
    tb::Canvas* screen = canvas.Get();
    tb::RectTransform* space = canvasRT.Get();
    Template::SourceUI* counter = goldSourceUI.Get();
    tb::Image* icon = counter ? counter->icon.Get() : nullptr;
    auto* iconRect = icon ? icon->GetGameObject().GetComponent<tb::RectTransform>() : nullptr;
    // The canvas and the counter are checked before a label is requested, so these early exits
    // leave no label behind. They pay 1, as there is no label to read sourceAmount from.
    if (!screen || !space) {
        addLater(1, !screen ? "canvas is not set" : "canvasRT is not set");
        return;
    }
    if (!iconRect) {
        addLater(1, !counter ? "goldSourceUI is not set" : "goldSourceUI.icon is not set");
        return;
    }
    ObjectCreator* creator = ObjectCreator::instance();
    Template::CoinUI* coin = creator ? creator->CreateCoinUI() : nullptr;
    if (!coin) {
        addLater(1, creator ? "no coin label from ObjectCreator.poolCoinUI" : "there is no ObjectCreator");
        return;
    }
    // Parented before it is placed, because anchoredPosition is measured against the parent.
    coin->GetTransform().SetParent(&screen->GetTransform(), true);
    tb::Vec2 at{0, 0};
    MainComponents* mains = MainComponents::instance();
    if (tb::Camera* camera = mains ? mains->mainCamera.Get() : nullptr)
        at = Template::UIUtility::WorldToUI(spawnPosition, *screen, *camera);
    else
        tb::LogWarning("CanvasController on '" + GetName() +
                       "': MainComponents.mainCamera is not set; the coin starts at the centre");
    if (tb::RectTransform* rect = coin->RectTransform()) {
        rect->anchoredPosition = at;
        rect->UpdateLayout();
    }

    // The callbacks run later, when these objects may be gone, so they hold Refs and ask again.
    // The amount is copied now for the same reason.
    const tb::Ref<Template::CoinUI> coinRef = coin;
    const tb::Ref<tb::RectTransform> target = iconRect;
    const tb::Ref<tb::RectTransform> spaceRef = space;
    const float amount = coin->sourceAmount;
    Template::FlowmoExtensions::SafePunchScale(
        coin->GetTransform(), COIN_PUNCH_SCALE, 1, COIN_PUNCH_DURATION, [coinRef, target, spaceRef, amount] {
            Template::CoinUI* label = coinRef.Get();
            tb::RectTransform* to = target.Get();
            tb::RectTransform* in = spaceRef.Get();
            if (!label || !to || !in) {
                AddGold(amount);  // the label or the counter went away mid-flight: the coin still counts
                return;
            }
            const Template::UISettings* settings = Template::UISettings::Instance();
            const Template::TweenMoveSettings flight =
                settings ? settings->addCoinSettings : Template::TweenMoveSettings{};
            Template::ItemTransfer::TransferBaseUI(*label, *to, *in, flight, [coinRef, target, amount] {
                // Payment comes first and needs neither the icon nor the label, so losing either
                // during the flight costs no gold.
                AddGold(amount);
                if (tb::RectTransform* icon = target.Get())
                    Template::FlowmoExtensions::SafePunchScale(icon->GetTransform(), COUNTER_PUNCH_SCALE, 1,
                                                               COUNTER_PUNCH_DURATION);
                if (Template::CoinUI* landed = coinRef.Get())
                    if (ObjectCreator* creator = ObjectCreator::instance()) creator->RemoveCoinUI(landed);
            });
        });
}

}  // namespace Toybelt
