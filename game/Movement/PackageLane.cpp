#include "game/Movement/PackageLane.h"

#include <algorithm>
#include <cmath>

namespace Toybelt {

void PackageLane::Set(uint64_t id, float x, LaneStage stage, int direction) {
    for (Entry& e : _entries)
        if (e.id == id) {
            e = {id, x, stage, direction};
            return;
        }
    _entries.push_back({id, x, stage, direction});
}

void PackageLane::Move(uint64_t id, float x) {
    for (Entry& e : _entries)
        if (e.id == id) e.x = x;
}

void PackageLane::Remove(uint64_t id) {
    std::erase_if(_entries, [id](const Entry& e) { return e.id == id; });
}

void PackageLane::KeepOnly(const std::vector<uint64_t>& ids) {
    std::erase_if(_entries,
                  [&ids](const Entry& e) { return std::find(ids.begin(), ids.end(), e.id) == ids.end(); });
}

bool PackageLane::IsFree(uint64_t id, float x, int direction) const {
    const float reach = 2 * _halfWidth;
    for (const Entry& e : _entries) {
        if (e.id == id) continue;
        // How far ahead of this package the other one is, along the way out (negative: behind).
        const float ahead = static_cast<float>(direction) * (e.x - x);
        if (ahead <= -reach) continue;  // wholly behind: never in the way
        // Still in the slot behind this spot: it waits for this one to leave (MayEnter).
        if (e.stage == LaneStage::Waiting && std::abs(e.x - x) < reach) continue;
        // One sliding the same way ahead of it draws away (it set off first and is nearer its
        // exit, so it speeds up sooner); one coming the other way, or any still standing, blocks.
        if (e.stage == LaneStage::Sliding && e.direction == direction && ahead > 0) continue;
        return false;
    }
    return true;
}

int PackageLane::WayOut(uint64_t id, float x) const {
    if (!(_left < _right)) return IsFree(id, x, 1) ? 1 : 0;
    const int nearer = x - _left < _right - x ? -1 : 1;
    if (IsFree(id, x, nearer)) return nearer;
    if (IsFree(id, x, -nearer)) return -nearer;
    return 0;
}

bool PackageLane::MayEnter(uint64_t id, float x) const {
    const float reach = 2 * _halfWidth;
    for (const Entry& e : _entries) {
        if (e.id == id || e.stage == LaneStage::Waiting) continue;
        // The spot is still taken (the package of the toy that had the slot before).
        if (e.stage == LaneStage::Standing && std::abs(e.x - x) < reach) return false;
        // Still to pass this spot: behind it or over it, on the side it comes from.
        if (e.stage == LaneStage::Sliding && static_cast<float>(e.direction) * (x - e.x) > -reach)
            return false;
    }
    return true;
}

}  // namespace Toybelt
