#pragma once
// ObjectCounter: the label that shows how many objects a trail still has to come.
#include <string>

#include "platform/scene/Ref.h"
#include "platform/ui/Text.h"
#include "template/Core/BaseMono.h"

namespace Template {

class ObjectCounter : public BaseMono {
public:
    tb::Ref<tb::Text> txtCount;
    std::string suffix;          // written after the count, e.g. " boxes to come"
    std::string suffixOne;       // written instead when the count is 1, e.g. " box to come"; empty: suffix
    bool hideWhenEmpty = false;  // an empty label once nothing is left to come

    // Writes the count as a plain decimal integer, then the suffix.
    void UpdateCounter(int wheelCount);

protected:
    // Room in the label for the longest count and suffix, made when it is built.
    void Awake() override;
};

}  // namespace Template
