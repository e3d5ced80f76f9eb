#pragma once
// Fitting the real camera to the screen's shape once, at Init: CameraFOVForAspect picks the field
// of view and CameraOrthoSizeForAspect the orthographic size that the designers listed for the
// screen's aspect (width / height; a portrait phone is below 1). Both sides of the comparison are
// rounded to hundredths first (ties to even), so an entry matches when it agrees to two decimals;
// the first matching entry wins. No match: the field of view keeps its value, while the
// orthographic size keeps entry 0's size, which it takes before matching.
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/scene/Ref.h"
#include "template/Core/BaseMono.h"
#include "template/Core/Modules.h"

namespace Template {

struct AspectFOV {
    float height = 16;
    float width = 9;
    float fov = 60;  // vertical field of view, degrees
};

struct AspectOrthoSize {
    float height = 16;
    float width = 9;
    float size = 5;  // orthographic half-height, world units
};

// The index of the first entry (height, width) whose shape matches `aspect` to two decimals, or -1.
int MatchAspect(double aspect, const std::vector<std::pair<float, float>>& heightWidth);
// Rounds to two decimals, ties to the even hundredth (0.125 gives 0.12).
double RoundToHundredths(double value);

class CameraFOVForAspect : public BaseMono, public IModuleInit {
public:
    std::vector<AspectFOV> aspectRatios;
    tb::Ref<tb::Camera> cameraMain;  // the real camera to adjust
    void Init() override;
};

class CameraOrthoSizeForAspect : public BaseMono, public IModuleInit {
public:
    std::vector<AspectOrthoSize> aspectRatios;  // at least one entry: entry 0 is the fallback
    tb::Ref<tb::Camera> cameraMain;
    void Init() override;
};

}  // namespace Template
