#pragma once
// PackageLane: the strip in front of the slot row that finished toys hop into, fold their package
// in and slide along to an exit at either end. It keeps where each toy on its way stands and what
// it does, and answers the two questions that keep packages from passing through each other:
// which way a folded package may slide now (towards the nearer exit when nothing stands between,
// else the other way, else not yet: a toy still in its slot counts as standing at its spot, but
// for the one right behind this package), and whether a toy may hop into its spot now (not while
// the package of the toy that had the slot before still stands there, nor while a package sliding
// along the lane has still to pass it). Positions are along the lane (world X).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Toybelt {

enum class LaneStage {
    Waiting,   // finished in its slot: it will hop to its spot in the lane
    Standing,  // in the lane: hopping in, folding, or waiting for a free way out
    Sliding,   // on its way to an exit
};

class PackageLane {
public:
    // `halfWidth`: half the width of a package along the lane, the same for all.
    void SetHalfWidth(float halfWidth) { _halfWidth = halfWidth; }
    float HalfWidth() const { return _halfWidth; }
    // The exits' positions along the lane; without a left one (left >= right) every package goes right.
    void SetExits(float left, float right) {
        _left = left;
        _right = right;
    }

    // A toy on its way (`id` is the caller's): added or updated.
    void Set(uint64_t id, float x, LaneStage stage, int direction = 0);
    void Remove(uint64_t id);
    // Where the toy `id` is now (a sliding one moves on); nothing for an unknown one.
    void Move(uint64_t id, float x);
    // Forgets every toy but those of `ids`.
    void KeepOnly(const std::vector<uint64_t>& ids);
    void Clear() { _entries.clear(); }
    // Room for `count` toys on their way.
    void Reserve(size_t count) { _entries.reserve(count); }
    size_t Count() const { return _entries.size(); }

    // The way the package of `id` at `x` may slide now: +1 (right), -1 (left) or 0 (wait).
    int WayOut(uint64_t id, float x) const;
    // Whether the toy `id` may hop to its spot at `x` now.
    bool MayEnter(uint64_t id, float x) const;

private:
    struct Entry {
        uint64_t id = 0;
        float x = 0;
        LaneStage stage = LaneStage::Waiting;
        int direction = 0;  // Sliding: +1 or -1
    };
    bool IsFree(uint64_t id, float x, int direction) const;

    std::vector<Entry> _entries;
    float _halfWidth = 0.75f;
    float _left = 0, _right = 0;
};

}  // namespace Toybelt
