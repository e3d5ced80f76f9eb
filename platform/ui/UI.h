#pragma once
// The UI module: canvases (Canvas), rectangles laid out by anchors (RectTransform), shared group
// settings (CanvasGroup), images (Image) and what they draw with (UIMaterial), masks that clip what
// lies below them or cut holes in it (Mask), text labels with a measured size (Text), buttons (Button),
// the topmost element under a screen point (UIRaycast) with the pointer notifications it receives
// (PointerEvents; delivered by platform/physics/Taps.h), and conversions between screen points and
// rectangles (RectTransformUtility). Headless: nothing is drawn; layout and hit geometry are real.
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Rect.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIMaterial.h"
#include "platform/ui/UIRaycast.h"
