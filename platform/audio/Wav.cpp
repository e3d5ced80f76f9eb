/*
 * Writes and reads 16-bit PCM WAV data. Open writes a 44-byte header with a data size of zero,
 * Write appends samples and counts them, and Close rewrites the header from that count before
 * committing the file. ReadWav goes the other way, loading the whole file and walking its chunks.
 * The byte helpers at the top fix the byte order of the header fields in both directions.
 */
#include "platform/audio/Wav.h"

#include <algorithm>
#include <cstring>

namespace tb {

namespace {
// Low byte first whatever the host's order: 0x1234 is stored as 34 12.
void Put16(unsigned char* p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v & 0xFF);
    p[1] = static_cast<unsigned char>(v >> 8);
}
void Put32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}
// Each byte is widened to unsigned before the shift, since a top byte of 0x80 or more shifted by
// 24 would not fit a signed int.
uint32_t Get32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Get16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

void Header(unsigned char (&h)[44], int rate, int channels, uint32_t dataBytes) {
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out its own 8 leading bytes, hence 44 - 8 = 36 plus the data. One
    // second of 48000 Hz stereo has 192000 data bytes, so 192036 goes here.
    Put32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);  // PCM
    Put16(h + 22, static_cast<uint16_t>(channels));
    Put32(h + 24, static_cast<uint32_t>(rate));
    Put32(h + 28, static_cast<uint32_t>(rate * channels * 2));
    Put16(h + 32, static_cast<uint16_t>(channels * 2));
    Put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, dataBytes);
}
}  // namespace

bool WavWriter::Open(const std::string& path, int sampleRate, int channels, std::string& error) {
    // Finishes a file still open from an earlier Open; its error is dropped.
    Close();
    if (!_file.Open(path, error)) return false;
    _channels = channels;
    _samples = 0;
    unsigned char h[44];
    Header(h, sampleRate, channels, 0);
    _file.Stream().write(reinterpret_cast<const char*>(h), sizeof h);
    // The rate is kept in the header written at Close.
    _rate = sampleRate;
    return true;
}

// `count` is single values, not frames: 100 stereo frames are a count of 200 and 400 bytes.
void WavWriter::Write(const int16_t* samples, size_t count) {
    if (!_file.IsOpen() || count == 0) return;
    // Little-endian on every platform we build for.
    _file.Stream().write(reinterpret_cast<const char*>(samples),
                         static_cast<std::streamsize>(count * sizeof(int16_t)));
    _samples += count;
}

bool WavWriter::Close(std::string& error) {
    if (!_file.IsOpen()) return true;
    unsigned char h[44];
    Header(h, _rate, _channels, static_cast<uint32_t>(_samples * 2));
    // A device or a pipe takes the stream as it comes; a file gets its header completed.
    _file.WriteAt(0, h, sizeof h);
    return _file.Commit(error);
}

bool ReadWav(const std::string& path, WavData& out, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = path + ": cannot read";
        return false;
    }
    std::vector<unsigned char> bytes;
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = path + ": not a WAV file";
        return false;
    }
    size_t at = 12;
    bool haveFormat = false;
    while (at + 8 <= bytes.size()) {
        const uint32_t size = Get32(bytes.data() + at + 4);
        const unsigned char* body = bytes.data() + at + 8;
        const size_t avail = bytes.size() - (at + 8);
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && size >= 16 && avail >= 16) {
            // The format code is at offset 0 of the body and the bit depth at offset 14, which is
            // why 16 bytes must be present.
            if (Get16(body) != 1 || Get16(body + 14) != 16) {
                error = path + ": only 16-bit PCM is read";
                return false;
            }
            out.channels = Get16(body + 2);
            out.sampleRate = static_cast<int>(Get32(body + 4));
            haveFormat = true;
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0 && haveFormat) {
            // A data chunk that claims more than the file holds is cut to what is there, and an
            // odd last byte is dropped: size 1000 with 501 bytes left gives 250 samples.
            const size_t len = std::min<size_t>(size, avail) / 2;
            out.samples.resize(len);
            std::memcpy(out.samples.data(), body, len * 2);
            return out.channels > 0;
        }
        // Chunks start on even offsets, so an odd body has a pad byte not counted in its size:
        // size 5 advances 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    error = path + ": no audio data";
    return false;
}

}  // namespace tb
