#pragma once
// Event tracing: when a tracer is installed, every raise of a named signal reports its channel
// name and payload (as JSON values, keyed by the channel's payload names) before its subscribers run.
// Payload values are formatted by TraceArg overloads found for each argument type: numbers and
// strings here, components by their object's name, game enums and records next to their types.
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace tb {

using TraceField = std::pair<std::string_view, std::string>;  // key, JSON text
using Tracer = std::function<void(std::string_view channel, const std::vector<TraceField>& payload)>;

void SetTracer(Tracer tracer);
const Tracer& GetTracer();

std::string JsonQuote(std::string_view text);

inline std::string TraceArg(int v) {
    return std::to_string(v);
}
inline std::string TraceArg(float v) {
    return std::to_string(v);
}
inline std::string TraceArg(bool v) {
    return v ? "true" : "false";
}
inline std::string TraceArg(const std::string& v) {
    return JsonQuote(v);
}
std::string TraceArg(Vec2 v);  // [x, y]
std::string TraceArg(Vec3 v);  // [x, y, z]
std::string TraceObjectName(const Component* c);
template <class T>
requires std::is_base_of_v<Component, T> std::string TraceArg(T* c) {
    return TraceObjectName(c);
}

}  // namespace tb
