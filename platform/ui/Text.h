#pragma once
// Text: a UI label, drawn in the game's font (Font::Default(), content/Fonts/DejaVuSans.ttf) and
// measured with that font's metrics: the same sizes in the window, in pictures and headless. Lines
// are split at '\n'. Without the font (no content folder set, or the file is missing) the measured
// size is an estimate: every character (UTF-8 code point) is CHARACTER_WIDTH_FACTOR x fontSize wide
// and every line LINE_HEIGHT_FACTOR x fontSize tall.
// Drawn: inside its RectTransform on a canvas, placed by `alignment`; without a RectTransform (a
// label in the 3D scene) centred on the screen point of its object's position, at fontSize pixels
// on a screen whose longer side is 1920 pixels (the same size turned portrait or landscape).
#include <string>
#include <string_view>

#include "platform/math/Math.h"
#include "platform/render/Drawables.h"
#include "platform/scene/Component.h"

namespace tb {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Component {
public:
    static constexpr float CHARACTER_WIDTH_FACTOR = 0.5f;
    static constexpr float LINE_HEIGHT_FACTOR = 1.2f;

    std::string text;
    float fontSize = 36;                              // pixels per em; a negative size measures as 0
    Color color;                                      // white by default
    bool raycastTarget = false;                       // pointer rays stop on it
    TextAnchor alignment = TextAnchor::MiddleCenter;  // where the lines sit in the rect

    // Width of the longest line and height of all lines of `text`; (0, 0) for an empty text.
    float PreferredWidth() const { return GetPreferredValues(text).x; }
    float PreferredHeight() const { return GetPreferredValues(text).y; }
    // The same measure for another string in this label's font size.
    Vec2 GetPreferredValues(std::string_view s) const;
    // The estimate used without a font.
    Vec2 EstimatedValues(std::string_view s) const;

protected:
    // Drawn while enabled: on the engine's list of drawables.
    void OnEnable() override { Drawables::Join(*this, DrawableKind::Label); }
    void OnDisable() override { Drawables::Leave(*this); }
};

}  // namespace tb
