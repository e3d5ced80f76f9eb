#include "Video.h"

#ifndef __EMSCRIPTEN__

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/assets/ImageData.h"

extern char** environ;

namespace Toybelt {

bool VideoRecorder::FfmpegAvailable() {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::filesystem::path candidate =
            std::filesystem::path(dirs.substr(start, end - start)) / "ffmpeg";
        if (!dirs.substr(start, end - start).empty() && access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

VideoRecorder::~VideoRecorder() {
    if (_pipe) {
        std::ostream devnull(nullptr);
        Close(devnull);
    }
}

bool VideoRecorder::Open(const std::string& file, int width, int height, int fps, std::ostream& err) {
    if (!FfmpegAvailable()) {
        err << "--video: ffmpeg is not installed (apt-get install ffmpeg); no video written\n";
        return false;
    }
    if (width % 2 != 0 || height % 2 != 0) {
        err << "--video: the picture size must be even, got " << width << "x" << height << "\n";
        return false;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        err << "--video: cannot make a pipe to ffmpeg\n";
        return false;
    }
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string rate = std::to_string(fps);
    std::vector<std::string> args = {
        "ffmpeg",   "-hide_banner", "-loglevel", "error",      "-nostdin", "-y",         "-f",
        "rawvideo", "-pix_fmt",     "rgba",      "-s",         size,       "-framerate", rate,
        "-i",       "pipe:0",       "-an",       "-c:v",       "libx264",  "-preset",    "veryfast",
        "-pix_fmt", "yuv420p",      "-movflags", "+faststart", file};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const int spawned = posix_spawnp(&_pid, "ffmpeg", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[0]);
    if (spawned != 0) {
        close(fds[1]);
        _pid = -1;
        err << "--video: ffmpeg did not start\n";
        return false;
    }
    // A gone reader must fail the write, not end the runner.
    std::signal(SIGPIPE, SIG_IGN);
    _pipe = fdopen(fds[1], "wb");
    _file = file;
    _width = width;
    _height = height;
    _frames = 0;
    _failed = false;
    return _pipe != nullptr;
}

bool VideoRecorder::AddFrame(const tb::ImageData& image, std::ostream& err) {
    if (!_pipe || _failed) return false;
    if (image.width != _width || image.height != _height ||
        image.rgba.size() != static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4) {
        err << "--video: a frame of " << image.width << "x" << image.height << " in a " << _width << "x"
            << _height << " video\n";
        _failed = true;
        return false;
    }
    if (std::fwrite(image.rgba.data(), 1, image.rgba.size(), _pipe) != image.rgba.size()) {
        err << "--video: ffmpeg stopped taking frames for '" << _file << "'\n";
        _failed = true;
        return false;
    }
    ++_frames;
    return true;
}

bool VideoRecorder::Close(std::ostream& err) {
    if (!_pipe) return false;
    std::fclose(_pipe);
    _pipe = nullptr;
    int status = 0;
    if (_pid > 0) waitpid(_pid, &status, 0);
    _pid = -1;
    const bool ok = !_failed && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ok && !_failed) err << "--video: ffmpeg could not write '" << _file << "'\n";
    return ok;
}

}  // namespace Toybelt
#else  // the browser build writes no videos

namespace Toybelt {
VideoRecorder::~VideoRecorder() = default;
bool VideoRecorder::FfmpegAvailable() {
    return false;
}
bool VideoRecorder::Open(const std::string&, int, int, int, std::ostream& err) {
    err << "--video: this build writes no videos; use a desktop build\n";
    return false;
}
bool VideoRecorder::AddFrame(const tb::ImageData&, std::ostream&) {
    return false;
}
bool VideoRecorder::Close(std::ostream&) {
    return false;
}
}  // namespace Toybelt
#endif
