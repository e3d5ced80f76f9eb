#pragma once
// WAV files of 16-bit PCM: a streaming writer (the header is completed on Close; the file appears
// under its name only when every write succeeded) and a reader for checks and tools.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/OutputFile.h"

namespace tb {

class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter() { Close(); }
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // False with `error` when the file cannot be made.
    bool Open(const std::string& path, int sampleRate, int channels, std::string& error);
    // Interleaved frames.
    void Write(const int16_t* samples, size_t count);
    // Writes the sizes into the header and closes; false with `error` when a write failed (a full
    // disk), and then no file is left under the name. Safe to call twice.
    bool Close(std::string& error);
    void Close() {
        std::string ignored;
        Close(ignored);
    }
    bool IsOpen() const { return _file.IsOpen(); }
    uint64_t SamplesWritten() const { return _samples; }

private:
    OutputFile _file;
    uint64_t _samples = 0;
    int _channels = 2;
    int _rate = 48000;
};

struct WavData {
    int sampleRate = 0;
    int channels = 0;
    std::vector<int16_t> samples;  // interleaved
};

// Reads a 16-bit PCM WAV file; false with `error` otherwise.
bool ReadWav(const std::string& path, WavData& out, std::string& error);

}  // namespace tb
