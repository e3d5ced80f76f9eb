#pragma once
// Parameterless callbacks. The motion helpers, delays and queues take one callable type, known
// under four names by the code that grew around it; they are interchangeable. An empty one means
// "no callback" wherever a callback is optional.
#include <functional>

namespace Template {

using Action = std::function<void()>;
using ActivityGeneral = Action;  // delays (GeneralUtils)
using GeneralDelegate = Action;  // drops and fades (GeneralMethods)
using ActivityDo = Action;       // punches and bounces (FlowmoExtensions)

}  // namespace Template
