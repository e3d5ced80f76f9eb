#pragma once
// Logging at three levels (message, warning, error) through one replaceable sink.
// The default sink writes to standard error; tests install a LogCapture to assert on what was logged.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

enum class LogLevel { Message, Warning, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

void Log(std::string_view text);
void LogWarning(std::string_view text);
void LogError(std::string_view text);
void LogAt(LogLevel level, std::string_view text);

// Lines below `minimum` are dropped before they reach the sink (Message, the default, lets all pass).
void SetLogLevel(LogLevel minimum);
LogLevel GetLogLevel();
bool LogEnabled(LogLevel level);
// Logs the text `make()` returns, building it only when a line at `level` passes the filter: for
// lines whose text costs something to put together.
template <class MakeText>
void LogWith(LogLevel level, MakeText&& make) {
    if (LogEnabled(level)) LogAt(level, make());
}

// Replaces the sink; returns the previous one. An empty sink restores the default.
LogSink SetLogSink(LogSink sink);

const char* ToString(LogLevel level);

// Records every line logged while it lives (and passes nothing on), restoring the old sink after.
class LogCapture {
public:
    struct Entry {
        LogLevel level;
        std::string text;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Entry>& Entries() const { return _entries; }
    // Number of entries at `level` whose text contains `needle`.
    int Count(LogLevel level, std::string_view needle) const;
    bool Contains(LogLevel level, std::string_view needle) const { return Count(level, needle) > 0; }
    int CountAt(LogLevel level) const;
    void Clear() { _entries.clear(); }

private:
    std::vector<Entry> _entries;
    LogSink _previous;
};

}  // namespace tb
