#pragma once
// SettingsPanel: the settings button and its panel. The panel switches the sound (every sound of
// the game at once, kept in the save file), the vibration (HapticManager, kept) and the colour
// symbols (ColorSettings' showSymbols, kept in the settings file beside the save, PlayerSettings.h:
// the panel reads it when it wakes, before the first frame is drawn, and writes it at each switch;
// without a stored choice the settings asset's value holds), restarts the
// level in play, and sells one booster for coins: an extra toy slot for the level in play, at the
// price of the BoosterSettings asset ("GameSettings/BoosterSettings"), paid through
// SourceManager::TrySpendSource, so the coins left are saved with the gold. The booster's button
// shows the price and is disabled while the player cannot pay, the slot is bought already or no
// level is being played; without the price asset it is hidden (one warning). The slot is gone with
// the level: a retry or the next level starts with the level's own slots.
#include <string>

#include "platform/assets/Asset.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "template/Core/BaseMono.h"

namespace Toybelt {

// What the boosters cost, as the settings asset "GameSettings/BoosterSettings".
class BoosterSettings : public tb::Asset {
public:
    static constexpr const char* PATH = "GameSettings/BoosterSettings";
    float extraSlotPrice = 20;  // coins for one extra slot in the level in play
};

class SettingsPanel : public Template::BaseMono {
public:
    tb::ObjectRef panel;                  // the panel, hidden until the settings button opens it
    tb::Ref<tb::Text> soundLabel;         // "Sound: on" / "Sound: off"
    tb::Ref<tb::Text> vibrationLabel;     // "Vibration: on" / "Vibration: off"
    tb::Ref<tb::Text> colorSymbolsLabel;  // "Colour symbols: on" / "Colour symbols: off"
    tb::Ref<tb::Button> extraSlotButton;  // buys the extra slot
    tb::Ref<tb::Text> extraSlotLabel;     // "Extra slot: <price> coins"

    void Open();
    void Close();
    void ToggleSound();
    void ToggleVibration();
    void ToggleColorSymbols();
    // Restarts the level in play (as the restart button does) and closes the panel.
    void RestartLevel();
    // Pays the price and adds one slot to the level in play; nothing when it cannot.
    void BuyExtraSlot();

    bool IsOpen() const;
    // Extra slots bought for the level in play.
    int SlotsBought() const { return _slotsBought; }
    bool SoundOn() const;
    bool VibrationOn() const;
    bool ColorSymbolsOn() const;
    // The price, or a negative number when there is no price asset (the booster is hidden).
    float ExtraSlotPrice() const { return _price; }

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void HandleLevelStarted();
    void Refresh();
    bool CanBuyExtraSlot() const;

    int _slotsBought = 0;
    float _price = -1;
    bool _started = false;
    bool _keepSettingsFile = false;  // the settings file could not be read: it is not written over
    std::string _lastWriteError;     // the last failure to write it, said once
};

}  // namespace Toybelt
