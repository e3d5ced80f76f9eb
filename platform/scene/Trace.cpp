/*
 * Holds the one tracer shared by the whole process and turns payload values into JSON text.
 * Signal::Raise fetches the tracer through GetTracer and hands it fields formatted by TraceArg;
 * text and object names pass through JsonQuote.
 */
#include "platform/scene/Trace.h"

#include <cstdio>

#include "platform/scene/GameObject.h"

namespace tb {
namespace {
Tracer& Current() {
    // Built on first use, so a tracer can be set even while other static objects are being
    // initialised.
    static Tracer tracer;
    return tracer;
}
}  // namespace

void SetTracer(Tracer tracer) {
    // An empty tracer turns tracing off, because Raise tests it before building a payload.
    Current() = std::move(tracer);
}
const Tracer& GetTracer() {
    return Current();
}

std::string JsonQuote(std::string_view text) {
    std::string out = "\"";
    for (char ch : text) {
        // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for control characters where
        // char is signed.
        const auto c = static_cast<unsigned char>(ch);
        switch (ch) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += ch;
                }
        }
    }
    return out + "\"";
}

// Appended piece by piece ("[" + a temporary string trips a false -Wrestrict in GCC 12).
std::string TraceArg(Vec2 v) {
    std::string out = "[";
    out += TraceArg(v.x);
    out += ',';
    out += TraceArg(v.y);
    out += ']';
    return out;
}

std::string TraceArg(Vec3 v) {
    std::string out = "[";
    out += TraceArg(v.x);
    out += ',';
    out += TraceArg(v.y);
    out += ',';
    out += TraceArg(v.z);
    out += ']';
    return out;
}

std::string TraceObjectName(const Component* c) {
    // Unquoted, so it differs from an object named "null".
    if (!c || !detail::ResolveComponent(c->GetId())) return "null";
    return JsonQuote(c->GetGameObject().name);
}

}  // namespace tb
