#pragma once
// MotionWatch: finds things on the board that pass through each other. Sampled once after every
// frame, it takes the drawn bounds (world boxes of the meshes, DrawnBounds) of every toy of the
// board (with its tray, its one-piece model and its package box) and of every part in flight (a
// part not yet seated under a toy). An object whose root moved since the last sample is moving;
// the others stand. Each overlap of a moving box with a standing one is a pass-through: counted
// once for as long as the two keep overlapping, with the frame it began. A part never counts
// against the toy it flies to, nor against another part.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/scene/EngineApi.h"

namespace Toybelt {

// What moves: a part on its way to a toy, a toy jumping into its slot, a finished toy on its way
// out (its hop forward, its package, its slide to the exit).
enum class MotionKind { Part, ToyJump, ToyLeaving };
const char* MotionKindName(MotionKind kind);

struct PassThrough {
    MotionKind kind = MotionKind::Part;
    std::string moving;                 // the moving object: the toy's name, or "<part> for <toy>"
    std::string standing;               // the toy it passed through (its package and tray count as the toy)
    int64_t frame = 0;                  // frame count of the first sample that found the overlap
    tb::Bounds movingBox, standingBox;  // the two boxes in that sample
};

class MotionWatch {
public:
    // Looks at the board as it is now (call it after Engine::Step). Objects of a level on its way
    // out are left out.
    void Sample(const tb::Engine& engine);
    const std::vector<PassThrough>& Found() const { return _found; }
    int Count(MotionKind kind) const;
    // Forgets what was found and where everything stood (a new level to watch).
    void Reset();

private:
    struct Seen {
        tb::Vec3 position{0, 0, 0};
        int64_t frame = -1;  // the sample that saw it last
    };
    struct Box {
        uint64_t key = 0;
        const tb::GameObject* object = nullptr;
        tb::Bounds bounds;
        bool moving = false;
        MotionKind kind = MotionKind::Part;
        uint64_t target = 0;  // a part: the key of the toy it flies to
        std::string name;
    };
    bool Moved(uint64_t key, tb::Vec3 position, int64_t frame);

    std::unordered_map<uint64_t, Seen> _seen;
    std::map<std::pair<uint64_t, uint64_t>, int64_t> _overlapping;  // (moving, standing) -> last frame seen
    std::vector<PassThrough> _found;
    std::vector<Box> _boxes;  // kept between samples for its room
};

}  // namespace Toybelt
