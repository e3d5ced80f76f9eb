#pragma once
// Text components: TextBase writes one label; Text_LevelCount shows "Level N" for every level load
// it hears while enabled (LevelEvents::OnLevelLoaded, the number shown to the player), and, each
// time it is enabled, the number of the level in play, so a label on a panel that was hidden during
// a load does not show a stale number.
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Text.h"
#include "template/Registration/UITemplateTypes.h"

namespace Template {

class TextBase : public tb::Component {
public:
    // Sets the label's text; a missing label logs a warning naming the object.
    void SetText(const std::string& str);
    tb::Text* Label() const { return _txt.Get(); }
    // For labels built in code: what the editor sets.
    void Bind(tb::Text* label) { _txt = label; }

private:
    friend void RegisterUITemplateTypes(tb::TypeRegistry& reg);
    tb::Ref<tb::Text> _txt;  // set in the editor
};

class Text_LevelCount : public TextBase {
public:
    void SetLevelText(int level);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Template
