#pragma once
// Hints. ToolTip: the one screen tooltip, a box sized to its text that follows the pointer while
// shown; ToolTipOnHover: shows a message in it while the pointer rests on a UI element; TextToolTip:
// a label in the 3D scene whose background fits its text.
#include <string>

#include "platform/render/Render.h"
#include "platform/scene/Ref.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "template/Core/Singleton.h"

namespace Template {

// The tooltip's origin sits at the pointer; the box extends up and to the right of it (to the left or
// downwards where it would leave the screen). The follow rule places `rectThis` (anchored at the
// centre of a screen canvas) at the pointer, in canvas units. Shown for a control, the box also
// keeps clear of the control's rect: it moves below the control, or above it where there is no room.
class ToolTip : public Singleton<ToolTip> {
public:
    tb::Ref<tb::CanvasGroup> canvasGroup;  // alpha 1 shows, 0 hides
    tb::Ref<tb::RectTransform> rectThis;   // the root, moved to the pointer
    tb::Ref<tb::RectTransform> rectBack;   // the background box
    tb::Ref<tb::RectTransform> rectText;   // the text's rectangle
    tb::Ref<tb::Text> txt;

    static constexpr float PADDING_X = 15;  // box width beyond the text
    static constexpr float PADDING_Y = 20;  // box height beyond the text

    void Show(const std::string& text);
    // As Show, keeping the box off `control` (the element the text explains).
    void Show(const std::string& text, const tb::RectTransform& control);
    // Hidden at once; stops following the pointer.
    void Hide();
    // Fades out over `duration` seconds; keeps following the pointer.
    void Hide(float duration);
    void SetText(const std::string& text);
    bool IsActive() const { return _isActive; }

protected:
    void Start() override;
    void Update() override;

private:
    float WidthHalf() const;
    float HeightHalf() const;
    void Follow();
    void Open(const std::string& text);
    // Puts the box beside the pointer, on the side that keeps it on the screen.
    void PlaceBox(tb::Vec2 pointer);

    bool _isActive = false;
    tb::Ref<tb::RectTransform> _control;  // the rect the box keeps clear of, if any
};

// Shows `message` in the ToolTip while the pointer is over this element.
class ToolTipOnHover : public tb::Component, public tb::IPointerEnterHandler, public tb::IPointerExitHandler {
public:
    std::string message;
    float stayDuration = 1.5f;  // read by nothing

    void OnPointerEnter() override;
    void OnPointerExit() override;

protected:
    // An element hidden under the pointer gets no exit; it hides its tooltip itself.
    void OnDisable() override;

private:
    bool _showing = false;
};

class TextToolTip : public tb::Component {
public:
    tb::Ref<tb::SpriteRenderer> backgroundSpriteRenderer;
    tb::Ref<tb::Text> txt;  // the label (a Text on a world-space canvas)
    float paddingX = 0.2f;  // world units beyond the text
    float paddingY = 0.2f;

    // Shows the label with `newText` and fits the background to it; a missing piece logs an error.
    void SetText(const std::string& newText);
    void Show();
    void Hide();
};

}  // namespace Template
