/*
 * Describes the colour, slot and tap-input types to the registry. Colours come in two layers:
 * ColorSettings holds the definitions that give a colorType its colour and symbol, while a
 * ColorComponent holds a current colour and units that pair a colorType with an object. Each
 * record is registered just before the type that lists it.
 */
#include "template/Registration/ToyTemplateTypes.h"

#include "platform/reflect/TypeRegistry.h"
#include "template/ColorModule/ColorComponent.h"
#include "template/ColorModule/ColorSettings.h"
#include "template/ColorModule/ColorSymbol.h"
#include "template/Core/BaseMono.h"
#include "template/InputModule/MouseDownInput.h"
#include "template/SlotModule/Slot.h"

namespace Template {

void RegisterToyTemplateTypes(tb::TypeRegistry& reg) {
    // Content refers to colours by these strings, not by number. Reordering the enum therefore
    // leaves this mapping intact, while changing a string breaks content that uses it.
    reg.Enum<ColorType>("ColorType", {{"Red", ColorType::Red},
                                      {"Green", ColorType::Green},
                                      {"Blue", ColorType::Blue},
                                      {"Brown", ColorType::Brown},
                                      {"Purple", ColorType::Purple},
                                      {"DarkGrey", ColorType::DarkGrey}});
    reg.Record<ColorUnit>("ColorUnit")
        .Field("colorType", &ColorUnit::colorType)
        .Field("obj", &ColorUnit::obj);
    reg.Component<ColorComponent>("ColorComponent")
        .Base<BaseMono>()
        .Field("currentColor", &ColorComponent::currentColor)
        .Field("units", &ColorComponent::units);
    // Easily confused with ColorUnit: this record belongs to the shared ColorSettings asset,
    // whereas ColorUnit belongs to a single ColorComponent.
    reg.Record<ColorDefinition>("ColorDefinition")
        .Field("colorType", &ColorDefinition::colorType)
        .Field("color", &ColorDefinition::color)
        .Field("symbol", &ColorDefinition::symbol);
    reg.Asset<ColorSettings>("ColorSettings")
        .Field("colorDefinitions", &ColorSettings::colorDefinitions)
        .Field("showSymbols", &ColorSettings::showSymbols);
    reg.Component<ColorSymbol>("ColorSymbol")
        .Base<BaseMono>()
        .Field("colorComponent", &ColorSymbol::colorComponent)
        .Field("symbol", &ColorSymbol::symbol);

    // currentObject is registered along with objectHolder, so content can describe a slot that
    // starts out filled.
    reg.Component<Slot>("Slot")
        .Base<BaseMono>()
        .Field("objectHolder", &Slot::objectHolder)
        .Field("currentObject", &Slot::currentObject);
    reg.Component<SlotHandler>("SlotHandler").Base<BaseMono>().Field("slots", &SlotHandler::slots);

    reg.Component<MouseDownInput>("MouseDownInput")
        .Base<BaseMono>()
        .Field("isActive", &MouseDownInput::isActive);
}

}  // namespace Template
