/*
 * Converts positions into the local coordinates of a canvas rectangle. WorldToUI goes through
 * screen space and involves two cameras, while GetRootCanvasPosition goes straight through the
 * canvas transform.
 */
#include "template/UI/UIUtility.h"

#include "platform/core/Log.h"
#include "platform/ui/RectTransformUtility.h"

namespace Template {

tb::Vec2 UIUtility::WorldToUI(tb::Vec3 worldPosition, const tb::Canvas& canvas, const tb::Camera& camera) {
    const tb::Vec3 screen = camera.WorldToScreenPoint(worldPosition);
    const tb::RectTransform* canvasRect = canvas.GetComponent<tb::RectTransform>();
    if (!canvasRect) {
        tb::LogError("UIUtility::WorldToUI: canvas '" + canvas.GetName() + "' has no RectTransform");
        return {0, 0};
    }
    tb::Vec2 local{0, 0};
    // `camera` sees the world point, but the way back from the screen uses the canvas's own render
    // camera; mixing them up would shift the result.
    if (!tb::RectTransformUtility::ScreenPointToLocalPointInRectangle(*canvasRect, {screen.x, screen.y},
                                                                      canvas.RenderCamera(), local))
        return {0, 0};
    return local;
}

tb::Vec2 UIUtility::WorldToUI(const tb::Transform& worldPoint, const tb::Canvas& canvas,
                              const tb::Camera& camera) {
    return WorldToUI(worldPoint.Position(), canvas, camera);
}

tb::Vec2 UIUtility::GetRootCanvasPosition(const tb::RectTransform& rt, const tb::RectTransform& canvasRT) {
    tb::Vec3 world = rt.GetTransform().Position();
    // Depth is dropped in world space, before the conversion: (3, 4, 7) is converted as (3, 4, 0).
    world.z = 0;
    const tb::Vec3 local = canvasRT.GetTransform().InverseTransformPoint(world);
    return {local.x, local.y};
}

}  // namespace Template
