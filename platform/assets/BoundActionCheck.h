#pragma once
// The load-time check of actions bound in templates and scenes (BoundAction, platform/reflect/Operations.h).
#include <string>

#include "platform/reflect/FieldJson.h"

namespace tb::detail {

struct ObjectTree;

// Checks every BoundAction in the components of a compiled tree, and points targets written without
// ":Type" at the first component of their object that has the operation; false with `error` set
// (the file, the field and what is wrong) on the first fault.
bool CheckBoundActions(ObjectTree& tree, const std::string& file, ContentError& error);

}  // namespace tb::detail
