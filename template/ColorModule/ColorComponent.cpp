/*
 * Shows a colour by switching pre-built child objects on and off, and remembers both the colour
 * and the index of the unit behind it. Init adopts whatever state the scene was left in, SetColor
 * imposes a new one, and FirstBehaviourOnUnit then looks for code on the unit either of them
 * chose.
 */
#include "template/ColorModule/ColorComponent.h"

namespace Template {

const char* ColorName(ColorType color) {
    switch (color) {
        case ColorType::Red:
            return "Red";
        case ColorType::Green:
            return "Green";
        case ColorType::Blue:
            return "Blue";
        case ColorType::Brown:
            return "Brown";
        case ColorType::Purple:
            return "Purple";
        case ColorType::DarkGrey:
            return "DarkGrey";
    }
    return "Unknown";
}

std::string TraceArg(ColorType color) {
    // The quotes are added without escaping, which holds as long as ColorName returns plain
    // letters.
    return std::string("\"") + ColorName(color) + "\"";
}

void ColorComponent::Init() {
    for (size_t i = 0; i < units.size(); ++i) {
        const tb::GameObject* o = units[i].obj.Get();
        if (o && o->ActiveSelf()) {
            _currentUnit = static_cast<int>(i);
            currentColor = units[i].colorType;
            return;
        }
    }
}

void ColorComponent::SetColor(ColorType colorType) {
    for (size_t i = 0; i < units.size(); ++i) {
        tb::GameObject* o = units[i].obj.Get();
        const bool match = units[i].colorType == colorType;
        if (o) o->SetActive(match);
        // A matching unit becomes current even when its object is missing; FirstBehaviourOnUnit
        // then returns null.
        if (match) _currentUnit = static_cast<int>(i);
    }
    currentColor = colorType;
}

ColorType ColorComponent::CurrentColorEditMode() const {
    for (const ColorUnit& unit : units) {
        const tb::GameObject* o = unit.obj.Get();
        if (o && o->ActiveSelf()) return unit.colorType;
    }
    return ColorType::Red;
}

BaseMono* ColorComponent::FirstBehaviourOnUnit() const {
    const ColorUnit* unit = CurrentUnit();
    const tb::GameObject* o = unit ? unit->obj.Get() : nullptr;
    if (!o) return nullptr;
    // Components of other types are stepped over, and the search ends at the first BaseMono in
    // component order.
    for (size_t i = 0; i < o->ComponentCount(); ++i)
        if (auto* b = dynamic_cast<BaseMono*>(o->ComponentAt(i))) return b;
    return nullptr;
}

}  // namespace Template
