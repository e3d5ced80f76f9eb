/*
 * Turns draws from tb::Random into a chance test, a shuffled index list and a point in a box; the
 * draws share one sequence, so adding or reordering calls shifts later results.
 */
#include "template/Utility/RandomUtility.h"

namespace Template {

bool RandomUtility::ReturnTrueForChance(float chance) {
    return tb::Random::Range(0.0f, 1.0f) <= chance;
}

std::vector<int> RandomUtility::GetRandomizedIndexes(int size) {
    std::vector<int> result;
    if (size <= 0) return result;
    std::vector<int> work(static_cast<size_t>(size));
    for (int i = 0; i < size; ++i) work[static_cast<size_t>(i)] = i;
    result.reserve(work.size());
    for (int i = 0; i < size; ++i) {
        // The integer upper bound is exclusive, so k stays a valid index while work shrinks.
        const int k = tb::Random::Range(0, static_cast<int>(work.size()));
        result.push_back(work[static_cast<size_t>(k)]);
        work.erase(work.begin() + k);
    }
    return result;
}

tb::Vec3 RandomUtility::GetRandomVector(tb::Vec3 center, float radius, tb::Vec3 axis) {
    const float rx = tb::Random::Range(-radius, radius);
    const float ry = tb::Random::Range(-radius, radius);
    const float rz = tb::Random::Range(-radius, radius);
    randomVector3 = center + tb::Vec3(axis.x * rx, axis.y * ry, axis.z * rz);
    return randomVector3;
}

}  // namespace Template
