#pragma once
// Parameterless callbacks. The motion helpers, delays and queues take one callable type, known
// under four names by the code that grew around it; they are interchangeable. An empty one means
// "no callback" wherever a callback is optional.
//
// Callback is the move-only kind the motion helpers (transfers, rotations, punches) take: it keeps
// closures of up to tb::SMALL_FUNCTION_BYTES inside itself and is handed on to the tween without a
// copy, so passing one allocates nothing. Any of the four converts to it.
#include <functional>

#include "platform/tween/SmallFunction.h"

namespace Template {

using Action = std::function<void()>;
using ActivityGeneral = Action;  // delays (GeneralUtils)
using GeneralDelegate = Action;  // drops and fades (GeneralMethods)
using ActivityDo = Action;       // punches and bounces (FlowmoExtensions)
using Callback = tb::SmallFunction<void()>;

}  // namespace Template
