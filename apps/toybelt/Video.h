#pragma once
// Video files of a run: every frame drawn offscreen is handed, as raw RGBA, to an ffmpeg process
// over a pipe, which encodes it as H.264 in an MP4 file (width and height must be even).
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
    // Starts ffmpeg writing `file`; false with one line on `err` when ffmpeg is missing or does not start.
    bool Open(const std::string& file, int width, int height, int fps, std::ostream& err);
    // One frame of the size given to Open; false (once reported) when ffmpeg has gone.
    bool AddFrame(const tb::ImageData& image, std::ostream& err);
    // Ends the stream and waits for ffmpeg; false when it did not finish the file.
    bool Close(std::ostream& err);
    int FrameCount() const { return _frames; }

private:
    int _frames = 0;
#ifndef __EMSCRIPTEN__  // the browser build writes no videos
    std::string _file;
    int _width = 0, _height = 0;
    FILE* _pipe = nullptr;
    pid_t _pid = -1;
    bool _failed = false;
#endif
};

}  // namespace Toybelt
