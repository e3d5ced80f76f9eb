#pragma once
// RandomUtility: chance rolls, random permutations, random points in a box, and switching on one
// random object of a set. Every draw comes from the engine's seeded tb::Random (integers in
// [min, max), floats in [min, max]), so headless runs repeat exactly.
#include <span>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace Template {

class RandomUtility {
public:
    RandomUtility() = delete;

    // The vector built by the last GetRandomVector.
    static inline tb::Vec3 randomVector3{0, 0, 0};

    // True when a float drawn from [0, 1] is at most `chance` (1: always; 0: only for a draw of 0).
    static bool ReturnTrueForChance(float chance);
    // 0 .. size-1 in a uniformly random order; empty for size <= 0.
    static std::vector<int> GetRandomizedIndexes(int size);
    // center + (axis.x * rx, axis.y * ry, axis.z * rz), rx, ry, rz drawn in that order from
    // [-radius, radius]; an axis component of 0 keeps that coordinate of `center`.
    static tb::Vec3 GetRandomVector(tb::Vec3 center, float radius, tb::Vec3 axis);

    // Activates the object of one random item and deactivates the others' (in list order). An
    // empty collection only logs "The list is null or empty." (the array form: "The array is null
    // or empty."). Items that are gone are passed over but keep their place in the draw.
    template <class T>
    static void ActivateRandomObjectInCollection(const std::vector<tb::Ref<T>>& items) {
        if (items.empty()) {
            tb::LogWarning("The list is null or empty.");
            return;
        }
        const int r = tb::Random::Range(0, static_cast<int>(items.size()));
        for (size_t i = 0; i < items.size(); ++i)
            if (T* item = items[i].Get()) item->GetGameObject().SetActive(static_cast<int>(i) == r);
    }
    template <class T>
    static void ActivateRandomObjectInCollection(std::span<T* const> items) {
        if (items.empty()) {
            tb::LogWarning("The array is null or empty.");
            return;
        }
        const int r = tb::Random::Range(0, static_cast<int>(items.size()));
        for (size_t i = 0; i < items.size(); ++i)
            if (T* item = items[i]) item->GetGameObject().SetActive(static_cast<int>(i) == r);
    }
};

}  // namespace Template
