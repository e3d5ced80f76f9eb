/*
 * Connects a settings panel to the managers that hold the real state, and sells one extra slot per
 * level. Each toggle changes its manager or asset, then Refresh rewrites the texts from there.
 * Awake applies the stored symbol choice and Start loads the price, which Refresh waits for before
 * it touches the booster's label and button. A purchase runs in a fixed order: check, load the
 * template, pay, build, add the slot to the handler, start its arm.
 */
#include "game/UI/SettingsPanel.h"

#include "game/ComponentAccess/ComponentFinder.h"
#include "game/HandleArmModule/HandleArm.h"
#include "game/ToyModule/ToySettings.h"
#include "game/ToySlots/ToySlotHandler.h"
#include "game/UI/Buttons/LevelButtons.h"
#include "platform/app/Application.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/scene/EngineApi.h"
#include "platform/ui/Image.h"
#include "template/Audio/AudioManager.h"
#include "template/ColorModule/ColorSettings.h"
#include "template/Events/Events.h"
#include "template/GameStateModule/GameStateManager.h"
#include "template/Haptics/HapticManager.h"
#include "template/Saving/PlayerSettings.h"
#include "template/Source/SourceManager.h"
#include "template/UI/BaseUI.h"

namespace Toybelt {

namespace {
constexpr const char* SLOT_TEMPLATE = "Templates/Slots/ToySlot";
constexpr float SLOT_SPACING = 2;  // the slot sets' own spacing
}  // namespace

void SettingsPanel::Awake() {
    const Template::PlayerSettingsFile stored =
        Template::LoadPlayerSettings(tb::Application::PersistentDataPath());
    // When set, ToggleColorSymbols changes the setting in memory only and leaves the file as it
    // is.
    _keepSettingsFile = stored.keep;
    // showSymbols is optional: a file without it leaves the asset's own value in force.
    if (Template::ColorSettings* colors = Template::ColorSettings::Instance();
        colors && stored.settings.showSymbols)
        colors->showSymbols = *stored.settings.showSymbols;
}

void SettingsPanel::Start() {
    const tb::Resources::LoadResult loaded = tb::Resources::TryLoad(BoosterSettings::PATH);
    if (const auto* settings = dynamic_cast<BoosterSettings*>(loaded.asset)) {
        _price = settings->extraSlotPrice;
    } else {
        tb::LogWarning(std::string("SettingsPanel '") + GetName() + "': no " + BoosterSettings::PATH +
                       " asset with the booster's price; the extra-slot booster is hidden");
        // Negative means no booster at all; a price of 0 would still be on offer, as the button's
        // test is >= 0.
        _price = -1;
    }
    if (tb::Button* b = extraSlotButton.Get()) b->GetGameObject().SetActive(_price >= 0);
    _started = true;
    Refresh();
}

void SettingsPanel::OnEnable() {
    Template::GameStateEvents::OnLevelStarted.Subscribe(this, &SettingsPanel::HandleLevelStarted);
}

void SettingsPanel::OnDisable() {
    Template::GameStateEvents::OnLevelStarted.Unsubscribe(this, &SettingsPanel::HandleLevelStarted);
}

void SettingsPanel::HandleLevelStarted() {
    _slotsBought = 0;  // the extra slot went with the level it was bought for
}

void SettingsPanel::Update() {
    // Gold and game state change outside this panel, so an open panel is brought up to date each
    // frame.
    if (IsOpen()) Refresh();
}

bool SettingsPanel::IsOpen() const {
    const tb::GameObject* p = panel.Get();
    return p && p->ActiveSelf();
}

void SettingsPanel::Open() {
    if (tb::GameObject* p = panel.Get()) p->SetActive(true);
    Refresh();
}

void SettingsPanel::Close() {
    if (tb::GameObject* p = panel.Get()) p->SetActive(false);
}

bool SettingsPanel::SoundOn() const {
    const Template::AudioManager* audio = Template::AudioManager::instance();
    // With no AudioManager sound reads as on, whereas vibration without its manager reads as off.
    return audio ? audio->isAudioEnabled : true;
}

bool SettingsPanel::VibrationOn() const {
    const Template::HapticManager* haptics = Template::HapticManager::instance();
    return haptics && haptics->isHapticEnabled;
}

void SettingsPanel::ToggleSound() {
    if (Template::AudioManager* audio = Template::AudioManager::instance())
        audio->EnableAudio(!audio->isAudioEnabled);
    Refresh();
}

void SettingsPanel::ToggleVibration() {
    if (Template::HapticManager* haptics = Template::HapticManager::instance())
        haptics->EnableHaptic(!haptics->isHapticEnabled);
    Refresh();
}

bool SettingsPanel::ColorSymbolsOn() const {
    const Template::ColorSettings* colors = Template::ColorSettings::Instance();
    return colors && colors->showSymbols;
}

void SettingsPanel::ToggleColorSymbols() {
    Template::ColorSettings* colors = Template::ColorSettings::Instance();
    if (!colors) return;
    colors->showSymbols = !colors->showSymbols;
    Refresh();
    // The new choice is in force and on the label before the file is written, so a failed write
    // loses only the stored copy.
    if (_keepSettingsFile) return;
    Template::PlayerSettings settings;
    settings.showSymbols = colors->showSymbols;
    const Template::FileResult written =
        Template::SavePlayerSettings(tb::Application::PersistentDataPath(), settings);
    if (written) {
        _lastWriteError.clear();
        return;
    }
    std::string message = "Settings file " + written.path.string() + " was not written: " + written.reason;
    // The same failure in a row is logged once, not at each toggle; a successful write clears the
    // stored message, so a later failure is logged again.
    if (message != _lastWriteError) tb::LogError(message);
    _lastWriteError = std::move(message);
}

void SettingsPanel::RestartLevel() {
    // The panel closes even when RetryLevel then ignores the request, as it does during a panel
    // change.
    Close();
    if (LevelShortCuts* levels = GetGameObject().GetEngine().FindFirstActive<LevelShortCuts>())
        levels->RetryLevel();
    else
        tb::LogWarning(std::string("SettingsPanel '") + GetName() +
                       "': no LevelShortCuts in the scene; restart does nothing");
}

// Decides both the button's look in Refresh and whether BuyExtraSlot goes ahead. Gold equal to the
// price is enough: 50 coins buy a slot priced 50.
bool SettingsPanel::CanBuyExtraSlot() const {
    if (_price < 0 || _slotsBought > 0) return false;
    const Template::GameStateManager* game =
        GetGameObject().GetEngine().FindFirstActive<Template::GameStateManager>();
    if (!game || game->currentState != Template::GameState::Playing) return false;
    Template::SourceManager* sources = Template::SourceManager::instance();
    ComponentFinder* finder = ComponentFinder::instance();
    return sources && finder && finder->ToySlotHandler() &&
           sources->GetSource(Template::SourceType::Gold) >= _price;
}

void SettingsPanel::BuyExtraSlot() {
    // This check also establishes that the finder, its handler and the SourceManager exist; they
    // are used below without a null test.
    if (!CanBuyExtraSlot()) return;
    ComponentFinder* finder = ComponentFinder::instance();
    ToySlotHandler* handler = finder->ToySlotHandler();
    // Loaded before payment, so a missing template costs no gold.
    auto* prefab = tb::Resources::Load<tb::Prefab>(SLOT_TEMPLATE);
    if (!prefab) {
        tb::LogError(std::string("SettingsPanel '") + GetName() + "': no slot template " + SLOT_TEMPLATE +
                     "; nothing is bought");
        return;
    }
    if (!Template::SourceManager::instance()->TrySpendSource(Template::SourceType::Gold, _price)) return;
    // The new slot goes at the end of the row, at the row's own spacing, and is offered last.
    const ToySlot* last = nullptr;
    for (const tb::Ref<Template::Slot>& s : handler->slots)
        if (auto* slot = dynamic_cast<ToySlot*>(s.Get())) last = slot;
    tb::GameObject* made = tb::Instantiate(*prefab, &handler->GetTransform());
    auto* slot = made ? made->GetComponent<ToySlot>() : nullptr;
    if (!slot) {
        tb::LogError(std::string("SettingsPanel '") + GetName() + "': " + SLOT_TEMPLATE + " has no ToySlot");
        // The gold is already spent at this point, so it is paid back.
        Template::SourceManager::instance()->AddSource(Template::SourceType::Gold, _price);
        return;
    }
    made->name = "ExtraSlot";
    // A last slot at local x 4 puts the new one at x 6, with y and z unchanged; with no ToySlot in
    // the row, the new one goes to the origin.
    const tb::Vec3 at =
        last ? last->GetTransform().LocalPosition() + tb::Vec3{SLOT_SPACING, 0, 0} : tb::Vec3{0, 0, 0};
    made->GetTransform().SetLocalPosition(at);
    handler->slots.emplace_back(slot);
    const ToySettings* settings = ToySettings::Instance();
    // ToySlotHandler::Init starts the arms of the slots listed when it runs, so the arm of a slot
    // added afterwards is started here, from the same settings.
    if (HandleArm* arm = slot->handleArm.Get())
        arm->Init(settings ? settings->handleArmSettings : HandleArmData{});
    // Counted only once the slot is in place, so a failed attempt can be repeated in the same
    // level.
    ++_slotsBought;
    Refresh();
}

void SettingsPanel::Refresh() {
    if (tb::Text* t = soundLabel.Get()) t->text = SoundOn() ? "Sound: on" : "Sound: off";
    if (tb::Text* t = vibrationLabel.Get()) t->text = VibrationOn() ? "Vibration: on" : "Vibration: off";
    if (tb::Text* t = colorSymbolsLabel.Get())
        t->text = ColorSymbolsOn() ? "Colour symbols: on" : "Colour symbols: off";
    // Open can get here before Start has loaded _price; then only the three toggle labels are set.
    if (!_started) return;
    if (tb::Text* t = extraSlotLabel.Get())
        t->text = _slotsBought > 0 ? "Extra slot: bought"
                                   : "Extra slot: " + Template::DefaultFloatText(_price) + " coins";
    if (tb::Button* b = extraSlotButton.Get()) {
        const bool can = CanBuyExtraSlot();
        b->interactable = can;
        // Greyed while it cannot be bought.
        if (auto* image = b->GetGameObject().GetComponent<tb::Image>())
            image->color = can ? tb::Color{1.0f, 0.784f, 0.239f, 1.0f} : tb::Color{0.78f, 0.78f, 0.76f, 1.0f};
    }
}

}  // namespace Toybelt
