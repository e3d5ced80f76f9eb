#pragma once
// What a trail generates and how it lays its objects out.
#include <cstddef>
#include <vector>

#include "template/ColorModule/ColorType.h"

namespace Template {

// CountWithColor objects of one colour; a count below 1 contributes nothing. Content may ask for at
// most MAX_COUNT per group (the queue is built up front).
struct GenerationGroup {
    static constexpr int MAX_COUNT = 1000;
    int CountWithColor = 1;
    Template::ColorType ColorType = Template::ColorType::Red;
};

struct ObjectTrailData {
    static constexpr int MAX_VISUAL_COUNT = 1000;   // the most content may ask for
    std::vector<GenerationGroup> generationGroups;  // consumed by random generation
    bool generateRandomly = false;                  // random runs instead of the groups' order
    // The draws random runs may take, each a seed of the runs' own random sequence (so a seed always
    // gives the same runs): one is picked per level start. Empty: the runs follow the game's random
    // stream and any draw may come. Level designers list the seeds `toybelt level check` proves
    // winnable.
    std::vector<int> winnableSeeds;
    int maxVisualCount = 32;     // objects generated at start, and the spacing unit (1/maxVisualCount)
    float objScale = 1;          // uniform local scale of every generated object
    float tweenDuration = 0.3f;  // seconds for an object to slide and turn to its new place

    // Index in generationGroups of the group for the next random run: uniform among all groups
    // while fewer than 3 remain; with 3 or more, uniform among all but the group picked last.
    size_t GetRandomGroup();
    // Removes a group, keeping the memory of the group picked last in step.
    void RemoveGroup(size_t index);

private:
    std::vector<size_t> _usedGroups;       // the group picked last (at most one entry)
    std::vector<size_t> _availableGroups;  // scratch of GetRandomGroup
    int _randomGroup = -1;                 // the group picked last, -1 for none
};

}  // namespace Template
