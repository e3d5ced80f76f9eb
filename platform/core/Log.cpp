/*
 * Sends log lines through a level filter to one process-wide sink. Log, LogWarning and LogError go
 * through LogAt, which drops lines under g_minimum before the sink is called. LogCapture swaps its
 * own recorder in for its lifetime, so captures that overlap must end in the reverse order of
 * their making.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace tb {
namespace {

void DefaultSink(LogLevel level, std::string_view text) {
    if (level == LogLevel::Message) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    } else {
        std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(text.size()), text.data());
    }
}

// Held in a function so that the sink is built on its first use, even when another file's static
// initializer logs.
LogSink& Sink() {
    static LogSink sink = DefaultSink;
    return sink;
}

LogLevel g_minimum = LogLevel::Message;

}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Message:
            return "message";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void SetLogLevel(LogLevel minimum) {
    g_minimum = minimum;
}
LogLevel GetLogLevel() {
    return g_minimum;
}
bool LogEnabled(LogLevel level) {
    return static_cast<int>(level) >= static_cast<int>(g_minimum);
}

void LogAt(LogLevel level, std::string_view text) {
    if (!LogEnabled(level)) return;
    Sink()(level, text);
}
void Log(std::string_view text) {
    LogAt(LogLevel::Message, text);
}
void LogWarning(std::string_view text) {
    LogAt(LogLevel::Warning, text);
}
void LogError(std::string_view text) {
    LogAt(LogLevel::Error, text);
}

LogSink SetLogSink(LogSink sink) {
    LogSink previous = std::move(Sink());
    Sink() = sink ? std::move(sink) : LogSink(DefaultSink);
    return previous;
}

LogCapture::LogCapture() {
    // The sink holds this object's address, which is why the class cannot be copied and the
    // destructor must take the sink out again.
    _previous = SetLogSink([this](LogLevel level, std::string_view text) {
        // The view need only last for the call, so the text is copied.
        _entries.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() {
    SetLogSink(std::move(_previous));
}

int LogCapture::Count(LogLevel level, std::string_view needle) const {
    int n = 0;
    for (const Entry& e : _entries)
        if (e.level == level && e.text.find(needle) != std::string::npos) ++n;
    return n;
}

int LogCapture::CountAt(LogLevel level) const {
    int n = 0;
    for (const Entry& e : _entries)
        if (e.level == level) ++n;
    return n;
}

}  // namespace tb
