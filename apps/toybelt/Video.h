#pragma once
// Video files of a run: every frame drawn offscreen is handed, as raw RGBA, to an ffmpeg process
// over a pipe, which encodes it as H.264 (width and height must be even); at the end the run's
// sound (a WAV file) is muxed in as AAC. The MP4 appears under its name only when all of it is
// written: the streams are written beside it first (FILE.video.part, FILE.part) and renamed into
// place, and whatever fails removes them, so a failed run leaves no file behind.
#include <cstdio>
#include <ostream>
#include <string>

#include <sys/types.h>

namespace tb {
struct ImageData;
}

namespace Toybelt {

class VideoRecorder {
public:
    VideoRecorder() = default;
    ~VideoRecorder();
    VideoRecorder(const VideoRecorder&) = delete;
    VideoRecorder& operator=(const VideoRecorder&) = delete;

    // Whether an ffmpeg program is on the PATH.
    static bool FfmpegAvailable();
    // Whether a video can be written to `file` (ffmpeg there, the folder takes the file); false with
    // one line on `err`. Nothing is left behind.
    static bool CanWrite(const std::string& file, std::ostream& err);
    // Starts ffmpeg writing the pictures of `file`; false with one line on `err` when ffmpeg is
    // missing or does not start, or `file` cannot be written.
    bool Open(const std::string& file, int width, int height, int fps, std::ostream& err);
    // One frame of the size given to Open; false (once reported) when ffmpeg has gone.
    bool AddFrame(const tb::ImageData& image, std::ostream& err);
    // Ends the pictures, muxes in the sound of `soundWav` (none: a video without sound) and puts the
    // file in place; false, with one line and no file left, when any of it fails.
    bool Close(std::ostream& err, const std::string& soundWav = "");
    int FrameCount() const { return _frames; }

private:
    int _frames = 0;
#ifndef __EMSCRIPTEN__  // the browser build writes no videos
    std::string _file;
    int _width = 0, _height = 0;
    FILE* _pipe = nullptr;
    pid_t _pid = -1;
    bool _failed = false;
    void RemoveParts() const;
#endif
};

}  // namespace Toybelt
