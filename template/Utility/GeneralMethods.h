#pragma once
// GeneralMethods:
//   - motion: a jump that can hand the object back to a pool, a drop into a holder, and a
//     canvas-group fade. Fire-and-forget; nothing running on the object is stopped. Callbacks run
//     before an object goes back into its pool.
//   - geometry, time text and screen: sphere test, average position, "mm:ss" text, the pointer's
//     ray and hits, network reachability, world to canvas points, sorting by X.
//   - random and lookup: random vectors, shuffled copies and subsets, random enum values (of enums
//     registered in the TypeRegistry), the nearest component to a point.
// Errors raised to the caller are the types of UtilityErrors.h.
#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/core/Random.h"
#include "platform/math/Ray.h"
#include "platform/physics/Physics.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/ui/RectTransform.h"

#include "platform/math/Math.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Ease.h"
#include "platform/ui/CanvasGroup.h"
#include "template/Core/Callbacks.h"
#include "template/Utility/UtilityErrors.h"

namespace Template {

class PoolingPattern;
class BaseMono;

class GeneralMethods {
public:
    using GeneralDelegate = Template::GeneralDelegate;

    GeneralMethods() = delete;

    // The alpha the latest fade step wrote.
    static inline float fadeAlphaValue = 0;

    // One jump of `item` to `targetPos`; at the end `onJumpComplete`, then the item goes back into
    // `backToPool` (if given and the item still exists).
    static void JumpToTarget(tb::Transform& item, tb::Vec3 targetPos,
                             std::shared_ptr<PoolingPattern> backToPool = {}, float jumpPower = 0.5f,
                             float duration = 1, tb::Ease ease = tb::Ease::Linear,
                             Action onJumpComplete = {});
    // Re-parents `item` under `holder` (or to the scene root when not `isHolderParent`) keeping its
    // world pose, then jumps it to where the holder is now; at the end `onDropDone`, then the item
    // goes back into `backToPool` (if given and the item still exists).
    static void DropItemOnPlace(tb::Transform& item, tb::Transform& holder, GeneralDelegate onDropDone = {},
                                std::shared_ptr<PoolingPattern> backToPool = {}, float jumpPower = 0.5f,
                                bool isHolderParent = true, float duration = 0.5f, int numberOfJumps = 1,
                                tb::Ease ease = tb::Ease::Linear);
    // Fades the group's alpha from `startAlpha` to `targetAlpha` over `duration` real seconds after
    // `initDelay`, then `onFadeDone`. Nothing at all for a missing group; a group destroyed during
    // the fade ends it without the callback. The tween's id is the name of the group's object.
    static void FadeUIObject(tb::Ref<tb::CanvasGroup> canvasGroup, float startAlpha = 0,
                             float targetAlpha = 1, float duration = 0.5f, float initDelay = 0,
                             GeneralDelegate onFadeDone = {});

    // --- Geometry, time text and screen -----------------------------------------------------

    // Empties the typeArrays cache.
    static void Init() { typeArrays.clear(); }
    // Squared 3D distance at most radius squared (a sphere test; the boundary counts).
    static bool IsWithinCircle(tb::Vec3 point, tb::Vec3 center, float radius);
    // The mean world position of the transforms that still exist. An empty list (or one whose
    // transforms are all gone) raises ArgumentError instead of giving not-a-number components.
    static tb::Vec3 GetAveragePosition(const std::vector<tb::Ref<tb::Transform>>& list);
    // "mm:ss": whole minutes (two digits at least, not wrapped into hours) and seconds; 5 gives
    // "00:05", 3725 "62:05". A negative total counts as 0.
    static std::string GetTimeFromSeconds(int totalSeconds);
    // The ray from the main camera through the pointer (pixels from the bottom-left corner); a
    // ray from the origin along +Z when there is no main camera.
    static tb::Ray GetRay(tb::Vec2 pointer);
    // Every physics hit along GetRay(pointer) up to 100 world units on the default raycast layers.
    static std::vector<tb::RaycastHit> GetHits(tb::Vec2 pointer);
    // True unless the platform reports the network as not reachable.
    static bool IsConnectedToInternet();
    // `worldPos` through `cam` to a screen point, then to a local point of `canvasRT` with no render
    // camera (a screen-overlay canvas). (0, 0) when the point cannot be placed on the canvas.
    static tb::Vec2 WorldToScreenPosition(tb::Vec3 worldPos, const tb::Camera& cam,
                                          const tb::RectTransform& canvasRT);
    // Sorts by the world X of each object, largest first (not stable); objects that are gone go last.
    static void SortObjectsByX(std::vector<tb::Ref<BaseMono>>& objs);

    // --- Random and lookup ------------------------------------------------------------------

    // The vector built by the last GetRandomVector.
    static inline tb::Vec3 randomVector3{0, 0, 0};
    // Arrays of components by kind, served to FindClosest(refPosition, includeInactive). Nothing
    // in the game fills it; a module registers the kinds it wants served with SetTypeArray.
    static inline std::map<std::type_index, std::vector<tb::Ref<tb::Component>>> typeArrays;

    // As RandomUtility::GetRandomVector.
    static tb::Vec3 GetRandomVector(tb::Vec3 center, float radius, tb::Vec3 axis);

    // A shuffled copy: for i from the last index down to 1, swap i with j drawn from [0, n) (the
    // whole length, not [0, i]). The argument is not changed.
    template <class T>
    static std::vector<T> ShuffleArray(const std::vector<T>& array) {
        std::vector<T> copy = array;
        const int n = static_cast<int>(copy.size());
        for (int i = n - 1; i >= 1; --i) {
            const int j = tb::Random::Range(0, n);
            std::swap(copy[static_cast<size_t>(i)], copy[static_cast<size_t>(j)]);
        }
        return copy;
    }
    // The array itself (as a copy) when count >= its length; otherwise the first `count` of
    // ShuffleArray(array). A negative count raises ArgumentError.
    template <class T>
    static std::vector<T> GetRandomItems(const std::vector<T>& array, int count) {
        if (count < 0) throw ArgumentError("count must not be negative, got " + std::to_string(count));
        if (static_cast<size_t>(count) >= array.size()) return array;
        std::vector<T> shuffled = ShuffleArray(array);
        shuffled.resize(static_cast<size_t>(count));
        return shuffled;
    }
    // A value drawn uniformly from the declared values of enum T (as registered in the
    // TypeRegistry, in registration order). ArgumentError "Type parameter must be an enum" when T
    // is not a registered enum.
    template <class T>
    static T GetRandomEnumValue() {
        const std::vector<T> values = EnumValues<T>();
        return values[static_cast<size_t>(tb::Random::Range(0, static_cast<int>(values.size())))];
    }
    // As GetRandomEnumValue over the values not in `excludeValues`; ArgumentError "No valid enum
    // values remaining after exclusion." when none is left.
    template <class T>
    static T GetRandomEnumValueExcluding(const std::vector<T>& excludeValues) {
        std::vector<T> kept;
        for (T v : EnumValues<T>())
            if (std::find(excludeValues.begin(), excludeValues.end(), v) == excludeValues.end())
                kept.push_back(v);
        if (kept.empty()) throw ArgumentError("No valid enum values remaining after exclusion.");
        return kept[static_cast<size_t>(tb::Random::Range(0, static_cast<int>(kept.size())))];
    }
    // The component nearest to refPosition (straight-line distance of its world position); ties go
    // to the earlier one; nullptr for an empty list or one whose components are all gone.
    template <class T>
    static T* FindClosest(const std::vector<tb::Ref<T>>& listType, tb::Vec3 refPosition) {
        return Closest<T>(listType, refPosition, true);
    }
    // The same over the array stored in typeArrays for kind T, skipping components whose object
    // is inactive in the hierarchy unless includeInactive; UnsupportedTypeError without an array.
    template <class T>
    static T* FindClosest(tb::Vec3 refPosition, bool includeInactive) {
        auto it = typeArrays.find(typeid(T));
        if (it == typeArrays.end()) throw UnsupportedTypeError();
        return Closest<T>(it->second, refPosition, includeInactive);
    }
    // Stores the array FindClosest(refPosition, includeInactive) serves for kind T.
    template <class T>
    static void SetTypeArray(const std::vector<tb::Ref<T>>& components) {
        std::vector<tb::Ref<tb::Component>>& stored = typeArrays[typeid(T)];
        stored.assign(components.begin(), components.end());
    }

private:
    template <class T>
    static std::vector<T> EnumValues() {
        const tb::TypeInfo* info = std::is_enum_v<T> ? tb::TypeRegistry::Instance().Find<T>() : nullptr;
        if (!info || info->Kind() != tb::TypeKind::Enum || info->EnumValues().empty())
            throw ArgumentError("Type parameter must be an enum");
        std::vector<T> values;
        for (const auto& [name, value] : info->EnumValues()) values.push_back(static_cast<T>(value));
        return values;
    }
    template <class T, class R>
    static T* Closest(const std::vector<tb::Ref<R>>& list, tb::Vec3 refPosition, bool includeInactive) {
        float best = std::numeric_limits<float>::infinity();
        T* found = nullptr;
        for (const auto& ref : list) {
            T* c = dynamic_cast<T*>(ref.Get());
            if (!c) continue;
            if (!includeInactive && !c->GetGameObject().ActiveInHierarchy()) continue;
            const float d = glm::distance(c->GetTransform().Position(), refPosition);
            if (d < best) {
                best = d;
                found = c;
            }
        }
        return found;
    }
};

}  // namespace Template
