/*
 * Describes the game's UI to the type registry in two ways. Chained registry calls give the
 * panels, texts, buttons and listeners their names, bases and data fields, while Operations::Add
 * pairs a text name with a method, so that an action can be found by name as well. A component
 * with both, such as SettingsPanel, needs both kinds of entry, since its Field chain says nothing
 * about its methods.
 */
#include "game/Registration/UITypes.h"

#include "game/EventListeners/UIEventListeners.h"
#include "game/UI/Buttons/LevelButtons.h"
#include "game/UI/CanvasController.h"
#include "game/UI/LandscapePlacement.h"
#include "game/UI/SettingsPanel.h"
#include "game/UI/TutorialHints.h"
#include "game/UI/WinMoment.h"
#include "platform/reflect/Operations.h"
#include "platform/reflect/TypeRegistry.h"

namespace Toybelt {

void RegisterUITypes(tb::TypeRegistry& reg) {
    // Each name is tied to its enumerator explicitly, so reordering the enumerators in CanvasType
    // leaves the names on the right panels. A new panel type needs its own pair here to have a
    // name.
    reg.Enum<CanvasType>("CanvasType", {{"StartPanel", CanvasType::StartPanel},
                                        {"GamePanel", CanvasType::GamePanel},
                                        {"SuccessPanel", CanvasType::SuccessPanel},
                                        {"FailPanel", CanvasType::FailPanel}});
    reg.Component<SubCanvas>("SubCanvas")
        .Base<Template::BaseMono>()
        .Field("canvasType", &SubCanvas::canvasType);
    // A record has no base: it is plain data, registered apart from the AffirmationText component,
    // which exposes affirmationLists.
    reg.Record<AffirmationList>("AffirmationList").Field("wordList", &AffirmationList::wordList);
    reg.Component<AffirmationText>("AffirmationText")
        .Base<Template::BaseMono>()
        .Field("affirmationLists", &AffirmationText::affirmationLists);
    reg.Component<LevelEarnings>("LevelEarnings")
        .Base<Template::BaseMono>()
        .Field("txtEarned", &LevelEarnings::txtEarned);
    reg.Component<LandscapePlacement>("LandscapePlacement")
        .Base<Template::BaseMono>()
        .Field("anchorMin", &LandscapePlacement::anchorMin)
        .Field("anchorMax", &LandscapePlacement::anchorMax)
        .Field("pivot", &LandscapePlacement::pivot)
        .Field("anchoredPosition", &LandscapePlacement::anchoredPosition)
        .Field("sizeDelta", &LandscapePlacement::sizeDelta);
    // The price is registered on an asset, not on SettingsPanel, so it is edited apart from the
    // panel that offers BuyExtraSlot.
    reg.Asset<BoosterSettings>("BoosterSettings").Field("extraSlotPrice", &BoosterSettings::extraSlotPrice);
    reg.Component<SettingsPanel>("SettingsPanel")
        .Base<Template::BaseMono>()
        .Field("panel", &SettingsPanel::panel)
        .Field("soundLabel", &SettingsPanel::soundLabel)
        .Field("vibrationLabel", &SettingsPanel::vibrationLabel)
        .Field("colorSymbolsLabel", &SettingsPanel::colorSymbolsLabel)
        .Field("extraSlotButton", &SettingsPanel::extraSlotButton)
        .Field("extraSlotLabel", &SettingsPanel::extraSlotLabel);
    // Operation names are registered per class, and the text need not match the method. Renaming a
    // method therefore means changing the pointer alone; changing the text breaks whatever refers
    // to the action by its old name.
    tb::Operations::Add<SettingsPanel>("Open", &SettingsPanel::Open);
    tb::Operations::Add<SettingsPanel>("Close", &SettingsPanel::Close);
    tb::Operations::Add<SettingsPanel>("ToggleSound", &SettingsPanel::ToggleSound);
    tb::Operations::Add<SettingsPanel>("ToggleVibration", &SettingsPanel::ToggleVibration);
    tb::Operations::Add<SettingsPanel>("ToggleColorSymbols", &SettingsPanel::ToggleColorSymbols);
    tb::Operations::Add<SettingsPanel>("RestartLevel", &SettingsPanel::RestartLevel);
    tb::Operations::Add<SettingsPanel>("BuyExtraSlot", &SettingsPanel::BuyExtraSlot);
    reg.Component<TutorialHints>("TutorialHints")
        .Base<Template::BaseMono>()
        .Field("canvas", &TutorialHints::canvas)
        .Field("hand", &TutorialHints::hand)
        .Field("bubble", &TutorialHints::bubble)
        .Field("text", &TutorialHints::text);
    reg.Component<VFXUI>("VFXUI").Base<Template::BaseMono>().Field("coinEffect", &VFXUI::coinEffect);
    reg.Component<CanvasController>("CanvasController")
        .Base<Template::BaseMono>()
        .Field("canvas", &CanvasController::canvas)
        .Field("canvasRT", &CanvasController::canvasRT)
        .Field("startPanel", &CanvasController::startPanel)
        .Field("goldSourceUI", &CanvasController::goldSourceUI)
        .Field("affirmationText", &CanvasController::affirmationText);

    reg.Component<ButtonSwitchPanel>("ButtonSwitchPanel")
        .Base<Template::BaseClickButton>()
        .Field("targetPanel", &ButtonSwitchPanel::targetPanel);
    // The level buttons form a chain: NextLevelButton and RetryLevelButton name LevelButton as
    // their base, and LevelButton in turn names BaseClickButton. None of the three lists fields of
    // its own here.
    reg.Component<LevelButton>("LevelButton").Base<Template::BaseClickButton>();
    reg.Component<NextLevelButton>("NextLevelButton").Base<LevelButton>();
    reg.Component<RetryLevelButton>("RetryLevelButton").Base<LevelButton>();
    // LevelShortCuts registers no data; what it offers by name is the pair of operations added
    // next.
    reg.Component<LevelShortCuts>("LevelShortCuts").Base<Template::BaseMono>();
    tb::Operations::Add<LevelShortCuts>("NextLevel", &LevelShortCuts::NextLevel);
    tb::Operations::Add<LevelShortCuts>("RetryLevel", &LevelShortCuts::RetryLevel);

    // Both listeners are registered by name and base alone, which leaves them nothing of their own
    // to set through a field here.
    reg.Component<SourceEventListener>("SourceEventListener").Base<Template::BaseMono>();
    reg.Component<UIEventListener>("UIEventListener").Base<Template::BaseMono>();
}

}  // namespace Toybelt
