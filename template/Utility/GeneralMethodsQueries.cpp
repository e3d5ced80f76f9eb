// GeneralMethods: geometry, time text, screen and random operations (the motion ones are in
// GeneralMethods.cpp).
#include <algorithm>

#include "platform/app/Application.h"
#include "platform/ui/RectTransformUtility.h"
#include "template/Core/BaseMono.h"
#include "template/Utility/GeneralMethods.h"

namespace Template {

namespace {
// Every layer but "Ignore Raycast" (layer 2).
constexpr uint32_t DEFAULT_RAYCAST_LAYERS = ~(1u << 2);
constexpr float HITS_DISTANCE = 100;
}  // namespace

// Comparing squares avoids the square root: an offset of (3, 4, 0) gives 25, which radius 5 still
// accepts. Squaring also makes a negative radius act like its absolute value.
bool GeneralMethods::IsWithinCircle(tb::Vec3 point, tb::Vec3 center, float radius) {
    const tb::Vec3 d = point - center;
    return glm::dot(d, d) <= radius * radius;
}

tb::Vec3 GeneralMethods::GetAveragePosition(const std::vector<tb::Ref<tb::Transform>>& list) {
    tb::Vec3 sum{0, 0, 0};
    int count = 0;
    for (const auto& ref : list) {
        // Only live transforms add to both the sum and the count, so destroyed ones do not drag
        // the mean towards the origin.
        if (tb::Transform* t = ref.Get()) {
            sum += t->Position();
            ++count;
        }
    }
    if (count == 0) throw ArgumentError("GetAveragePosition: the list holds no transform");
    return sum / static_cast<float>(count);
}

std::string GeneralMethods::GetTimeFromSeconds(int totalSeconds) {
    totalSeconds = std::max(totalSeconds, 0);
    const int minutes = totalSeconds / 60;
    const int seconds = totalSeconds % 60;
    // Built by appending (operator+ on a literal trips a false -Wrestrict in GCC 12).
    std::string text;
    // Below 600 seconds the minutes are a single digit: 599 gives "09:59", while 600 gives
    // "10:00".
    if (totalSeconds < 600) text += '0';
    text += std::to_string(minutes);
    text += ':';
    if (seconds <= 9) text += '0';
    text += std::to_string(seconds);
    return text;
}

tb::Ray GeneralMethods::GetRay(tb::Vec2 pointer) {
    if (const tb::Camera* camera = tb::Camera::Main()) return camera->ScreenPointToRay(pointer);
    return {};
}

std::vector<tb::RaycastHit> GeneralMethods::GetHits(tb::Vec2 pointer) {
    // Without a main camera GetRay still returns its fallback ray, so the cast goes ahead and can
    // return hits unrelated to the pointer.
    return tb::Physics::RaycastAll(GetRay(pointer), HITS_DISTANCE, DEFAULT_RAYCAST_LAYERS);
}

bool GeneralMethods::IsConnectedToInternet() {
    return tb::Application::IsNetworkReachable();
}

tb::Vec2 GeneralMethods::WorldToScreenPosition(tb::Vec3 worldPos, const tb::Camera& cam,
                                               const tb::RectTransform& canvasRT) {
    const tb::Vec3 screen = cam.WorldToScreenPoint(worldPos);
    // The result of the conversion call is not checked, so this zero is what the caller receives
    // if the call leaves the point unwritten.
    tb::Vec2 local{0, 0};
    tb::RectTransformUtility::ScreenPointToLocalPointInRectangle(canvasRT, {screen.x, screen.y}, nullptr,
                                                                 local);
    return local;
}

void GeneralMethods::SortObjectsByX(std::vector<tb::Ref<BaseMono>>& objs) {
    std::sort(objs.begin(), objs.end(), [](const tb::Ref<BaseMono>& a, const tb::Ref<BaseMono>& b) {
        const BaseMono* pa = a.Get();
        const BaseMono* pb = b.Get();
        // Handles the gone objects before either pointer is read. Two gone ones compare as equal,
        // which keeps the strict ordering std::sort requires.
        if (!pa || !pb) return pa && !pb;
        return pa->GetTransform().Position().x > pb->GetTransform().Position().x;
    });
}

tb::Vec3 GeneralMethods::GetRandomVector(tb::Vec3 center, float radius, tb::Vec3 axis) {
    // Three draws are made even where an axis component is 0, so the number of draws never depends
    // on the axis. The result lies in a box, not a sphere: radius 2 with axis (1, 0, 1) moves x
    // and z by up to 2 each and leaves y at the centre.
    const float rx = tb::Random::Range(-radius, radius);
    const float ry = tb::Random::Range(-radius, radius);
    const float rz = tb::Random::Range(-radius, radius);
    randomVector3 = center + tb::Vec3(axis.x * rx, axis.y * ry, axis.z * rz);
    return randomVector3;
}

}  // namespace Template
