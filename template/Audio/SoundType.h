#pragma once
// SoundType: the role of a sound; the audio controller finds sounds by role.
#include <string>

namespace Template {

enum class SoundType : int {
    PackageSlide = 0,      // second sound of a packaged toy
    ToyPlacedOnSlot = 1,   // a tapped toy has landed in its slot
    PartAttached = 2,      // a part has attached to a toy
    PackageComplete1 = 3,  // first sound of a packaged toy
    PackageComplete2 = 4,  // a role no event plays
    BGMusic = 5,           // background music, looping from each level start
    LevelWin = 6,
    LevelFail = 7,
    ToyRefused = 8,  // a tap the toy could not follow (its way blocked, or every slot taken)
};

// The value's name ("PartAttached"), or its number for a value outside the list.
std::string ToString(SoundType type);
// True for the nine roles above.
bool IsKnown(SoundType type);

}  // namespace Template
