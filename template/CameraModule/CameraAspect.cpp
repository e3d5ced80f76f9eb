/*
 * Compares the camera's aspect with a list of screen shapes and copies the matching entry's value
 * to the camera. Both components turn their own entries into plain height and width pairs for
 * MatchAspect, then use the returned index on the original list, so the two lists must keep the
 * same order. The aspect is read only during Init, so a later change of screen shape is not
 * followed.
 */
#include "template/CameraModule/CameraAspect.h"

#include <cfenv>
#include <cmath>

#include "platform/core/Log.h"

namespace Template {

double RoundToHundredths(double value) {
    // nearbyint rounds ties to even in the default rounding mode; the product is formed in double.
    return std::nearbyint(value * 100.0) / 100.0;
}

int MatchAspect(double aspect, const std::vector<std::pair<float, float>>& heightWidth) {
    // Widened to double, 0.01f is slightly less than 0.01, so neighbouring hundredths such as 0.56
    // and 0.57 do not match; only equal ones do.
    const double tolerance = static_cast<double>(0.01f);
    const double rounded = RoundToHundredths(aspect);
    for (size_t i = 0; i < heightWidth.size(); ++i) {
        const auto [height, width] = heightWidth[i];
        const float quotient = width / height;  // single precision, as the records store it
        // A height of 0 gives infinity or NaN here and the entry is skipped. A normal 16 by 9
        // entry gives 0.5625, which rounds to 0.56 and so matches a camera aspect of 0.5622.
        if (!std::isfinite(quotient)) continue;
        if (std::abs(RoundToHundredths(static_cast<double>(quotient)) - rounded) < tolerance)
            return static_cast<int>(i);
    }
    return -1;
}

void CameraFOVForAspect::Init() {
    tb::Camera* camera = cameraMain.Get();
    if (!camera) {
        tb::LogWarning("CameraFOVForAspect on " + GetName() + ": no camera set; the field of view stays");
        return;
    }
    std::vector<std::pair<float, float>> shapes;
    for (const AspectFOV& e : aspectRatios) shapes.emplace_back(e.height, e.width);
    const int match = MatchAspect(static_cast<double>(camera->Aspect()), shapes);
    if (match >= 0) camera->fieldOfView = aspectRatios[static_cast<size_t>(match)].fov;
}

void CameraOrthoSizeForAspect::Init() {
    tb::Camera* camera = cameraMain.Get();
    if (!camera) {
        tb::LogWarning("CameraOrthoSizeForAspect on " + GetName() + ": no camera set; the size stays");
        return;
    }
    if (aspectRatios.empty()) {
        tb::LogWarning("CameraOrthoSizeForAspect on " + GetName() +
                       ": aspectRatios is empty; the orthographic size stays");
        return;
    }
    camera->orthographicSize = aspectRatios.front().size;
    std::vector<std::pair<float, float>> shapes;
    for (const AspectOrthoSize& e : aspectRatios) shapes.emplace_back(e.height, e.width);
    const int match = MatchAspect(static_cast<double>(camera->Aspect()), shapes);
    if (match >= 0) camera->orthographicSize = aspectRatios[static_cast<size_t>(match)].size;
}

}  // namespace Template
