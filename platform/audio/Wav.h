#pragma once
// WAV files of 16-bit PCM: a streaming writer (the header is completed on Close) and a reader for
// checks and tools.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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
    // Writes the sizes into the header and closes; safe to call twice.
    void Close();
    bool IsOpen() const { return _file != nullptr; }
    uint64_t SamplesWritten() const { return _samples; }

private:
    std::FILE* _file = nullptr;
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
