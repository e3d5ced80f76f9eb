#pragma once
// Video player component kind: the clip it would play. No decoding in this build.
#include <string>

#include "platform/scene/Component.h"

namespace tb {

class VideoPlayer : public Component {
public:
    std::string clip;
    bool isLooping = false;
};

}  // namespace tb
