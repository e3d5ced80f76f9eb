/*
 * Records each time a moving toy or loose part passes through the drawn bounds of a toy standing
 * still. Sample rebuilds the boxes, toys first and then parts, and tests moving boxes against
 * standing ones. Last positions and last overlaps carry over between samples and are compared with
 * the previous frame number, so Sample has to run once on each frame. Findings pile up until
 * Reset, and Count reads them by kind.
 */
#include "game/Movement/MotionWatch.h"

#include "game/CameraAngles/BoardFraming.h"
#include "game/ObjectConnectionModule/ConnectionComponent.h"
#include "game/ToyModule/Toy.h"
#include "game/ToyModule/ToyParts/ToyPart.h"
#include "platform/scene/GameObject.h"

namespace Toybelt {

namespace {

// Below this a root has not moved between two samples (a float tween at rest stays put exactly).
constexpr float STILL = 1e-5f;

// Index in the upper half, generation in the lower: index 3 with generation 2 gives 3 x 2^32 + 2.
// Objects that share an index but differ in generation keep separate histories.
uint64_t KeyOf(const tb::GameObject& o) {
    const tb::Id id = o.GetId();
    return (static_cast<uint64_t>(id.index) << 32) | id.generation;
}

bool Gone(const tb::GameObject& o) {
    return !o.ActiveInHierarchy() || o.IsPendingDestroyInHierarchy();
}

}  // namespace

const char* MotionKindName(MotionKind kind) {
    switch (kind) {
        case MotionKind::Part:
            return "part";
        case MotionKind::ToyJump:
            return "toy jump";
        case MotionKind::ToyLeaving:
            return "toy leaving";
    }
    return "?";
}

bool MotionWatch::Moved(uint64_t key, tb::Vec3 position, int64_t frame) {
    auto [it, added] = _seen.try_emplace(key, Seen{position, frame});
    Seen& seen = it->second;
    // Seen for the first time, or not in the last sample (a pooled part pulled again): it has
    // just appeared, which is no move.
    const bool moved = !added && seen.frame == frame - 1 && glm::distance(seen.position, position) > STILL;
    // Stored even when the step was below STILL, so the comparison is with the last sample and not
    // a resting place: a drift of 0.000005 per frame never counts as a move.
    seen.position = position;
    seen.frame = frame;
    return moved;
}

void MotionWatch::Sample(const tb::Engine& engine) {
    const int64_t frame = engine.GetTime().frameCount;
    _boxes.clear();

    std::vector<Toy*> toys;
    engine.FindAll(toys);
    // Maps a part to the toy that lists it as connected, so that a part flying to its own toy is
    // not reported for touching it.
    std::unordered_map<const ToyPart*, uint64_t> targets;
    for (const Toy* toy : toys) {
        const tb::GameObject& o = toy->GetGameObject();
        if (Gone(o)) continue;
        const uint64_t key = KeyOf(o);
        if (const ConnectionComponent* c = toy->connectionComponent.Get())
            for (const tb::Ref<ToyPart>& part : c->connectedParts)
                if (const ToyPart* p = part.Get()) targets[p] = key;
        const std::optional<tb::Bounds> drawn = DrawnBounds(o);
        // Runs before the bounds check so that the position history has no gap while a toy has
        // nothing drawn; a gap would make its next sample look like a first appearance.
        const bool moved = Moved(key, toy->GetTransform().Position(), frame);
        if (!drawn) continue;
        const GraphicToyFull* full = toy->graphicToyFull.Get();
        const bool leaving = full && full->GetGameObject().ActiveInHierarchy();
        _boxes.push_back(
            {key, &o, *drawn, moved, leaving ? MotionKind::ToyLeaving : MotionKind::ToyJump, 0, o.name});
    }

    std::vector<ToyPart*> parts;
    engine.FindAll(parts);
    for (const ToyPart* part : parts) {
        const tb::GameObject& o = part->GetGameObject();
        if (Gone(o)) continue;
        // Seated parts are drawn as their toy.
        bool seated = false;
        for (const tb::Transform* t = o.GetTransform().Parent(); t && !seated; t = t->Parent())
            seated = t->GetGameObject().GetComponent<Toy>() != nullptr;
        // Skipped before Moved, so a part that leaves its toy counts as newly appeared in its
        // first loose sample.
        if (seated) continue;
        const uint64_t key = KeyOf(o);
        const bool moved = Moved(key, part->GetTransform().Position(), frame);
        const std::optional<tb::Bounds> drawn = DrawnBounds(o);
        if (!drawn) continue;
        const auto target = targets.find(part);
        const uint64_t toyKey = target == targets.end() ? 0 : target->second;
        std::string name = std::string(ToyPartName(part->toyPartType)) + " for ";
        name += "?";
        // The toys' boxes are already in the list, so the target's name can replace the trailing
        // "?"; it stays when no toy lists the part or the toy has no box.
        for (const Box& b : _boxes)
            if (b.key == toyKey) name.replace(name.size() - 1, 1, b.name);
        _boxes.push_back({key, &o, *drawn, moved, MotionKind::Part, toyKey, std::move(name)});
    }

    for (const Box& m : _boxes) {
        if (!m.moving) continue;
        for (const Box& s : _boxes) {
            // Only standing toys can be passed through: moving boxes, loose parts, the mover
            // itself and the toy it is heading for are left out.
            if (s.moving || s.kind == MotionKind::Part || s.key == m.key || s.key == m.target) continue;
            if (!m.bounds.Intersects(s.bounds)) continue;
            // Remembers the last frame of overlap per pair: overlaps on frames 10, 11 and 15 give
            // two findings, at 10 and at 15.
            auto [it, added] = _overlapping.try_emplace({m.key, s.key}, frame);
            // Still the same pass when the two overlapped in the last sample too.
            if (added || it->second < frame - 1)
                _found.push_back({m.kind, m.name, s.name, frame, m.bounds, s.bounds});
            it->second = frame;
        }
    }
}

// Counts passes, not frames: a long overlap adds one.
int MotionWatch::Count(MotionKind kind) const {
    int n = 0;
    for (const PassThrough& p : _found) n += p.kind == kind;
    return n;
}

// With the positions forgotten, the next sample sees no object as moving and so can find nothing;
// _boxes needs no clearing here because Sample empties it first.
void MotionWatch::Reset() {
    _seen.clear();
    _overlapping.clear();
    _found.clear();
}

}  // namespace Toybelt
