/*
 * Works out which mesh the symbol object should show now and touches that object only when the
 * answer differs from the last one applied, which keeps the per-frame call cheap.
 */
#include "template/ColorModule/ColorSymbol.h"

#include "platform/render/Render.h"
#include "template/ColorModule/ColorSettings.h"

namespace Template {

void ColorSymbol::Refresh() {
    tb::GameObject* target = symbol.Get();
    if (!target) return;
    static const std::string NONE;
    const ColorComponent* colors = colorComponent.Get();
    const ColorSettings* settings = ColorSettings::Instance();
    const std::string& wanted =
        colors && settings && settings->showSymbols ? settings->GetSymbol(colors->currentColor) : NONE;
    // The flag forces the first pass through: an empty wanted name already equals the initial
    // _shown, and an object that starts active would otherwise stay visible.
    if (_refreshed && wanted == _shown) return;
    _refreshed = true;
    _shown = wanted;
    if (auto* filter = target->GetComponent<tb::MeshFilter>()) filter->mesh = _shown;
    target->SetActive(!_shown.empty());
}

}  // namespace Template
