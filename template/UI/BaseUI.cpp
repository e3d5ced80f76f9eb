/*
 * Keeps a currency label in step with its source: enabling draws icon and text and then
 * subscribes, each matching announcement rewrites the text, and disabling unsubscribes. Subscribe
 * and Unsubscribe must name the same object and method.
 */
#include "template/UI/BaseUI.h"

#include <cstdio>

#include "platform/core/Log.h"
#include "template/Events/Events.h"

namespace Template {

std::string DefaultFloatText(float value) {
    char text[48];
    // Up to 7 significant digits, the precision of a float's general format.
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
    return text;
}

void SourceUI::OnEnable() {
    SetIcon();
    SetText();
    SourceEvents::OnUpdatedSource.Subscribe(this, &SourceUI::CheckSourceState);
}

void SourceUI::OnDisable() {
    SourceEvents::OnUpdatedSource.Unsubscribe(this, &SourceUI::CheckSourceState);
}

void SourceUI::SetIcon() {
    tb::Image* image = icon.Get();
    // A missing source or image leaves the icon as it is, without a log; SetText reports a missing
    // source itself.
    if (!_source || !image) return;
    image->sprite = _source->icon;
}

void SourceUI::SetText() {
    tb::Text* label = _txt.Get();
    if (!label) {
        tb::LogWarning("SourceUI on '" + GetName() + "': _txt is not set; the amount is not shown");
        return;
    }
    if (!_source) {
        tb::LogWarning("SourceUI on '" + GetName() + "': _source is not set; the amount is not shown");
        return;
    }
    label->text = DefaultFloatText(_source->currentValue);
}

void SourceUI::CheckSourceState(Source* checkSource) {
    // Sources match by name, not by pointer, yet the amount shown is read from `_source`, not from
    // the announced one.
    if (!checkSource || !_source || checkSource->Name() != _source->Name()) return;
    SetText();
}

}  // namespace Template
