#pragma once
// The canvas components of the currency display: BaseUI (their base), CoinUI (a coin label that
// flies to the counter and delivers `sourceAmount` when it lands) and SourceUI (the counter).
#include <string>

#include "platform/scene/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "template/Core/BaseMono.h"
#include "template/Registration/UITemplateTypes.h"
#include "template/Source/Source.h"

namespace Template {

class BaseUI : public BaseMono {};

class CoinUI : public BaseUI {
public:
    float sourceAmount = 1;  // currency delivered on landing
};

// The on-screen amount of one currency. While enabled it rewrites its text whenever a source with
// the same asset name as its own is announced on SourceEvents::OnUpdatedSource; each time it is
// enabled it refreshes icon and text, so a counter that was hidden shows the right amount again.
class SourceUI : public BaseUI {
public:
    tb::Ref<tb::Image> icon;  // shows the source's sprite; coins fly to it

    Source* GetShownSource() const { return _source; }
    // For counters built in code: what the editor sets.
    void Bind(Source* source, tb::Text* label) {
        _source = source;
        _txt = label;
    }
    tb::Text* Label() const { return _txt.Get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend void RegisterUITemplateTypes(tb::TypeRegistry& reg);
    void SetIcon();
    void SetText();
    void CheckSourceState(Source* checkSource);

    Source* _source = nullptr;  // set in the editor
    tb::Ref<tb::Text> _txt;     // set in the editor
    bool _applyEdit = false;    // set in the editor; read by nothing at run time
};

// The platform's default float-to-text: general format, no grouping (12 -> "12", 12.5 -> "12.5").
std::string DefaultFloatText(float value);

}  // namespace Template
