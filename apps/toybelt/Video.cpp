/*
 * Feeds raw pictures to a child ffmpeg process and assembles the finished file in two passes. Open
 * spawns the encoder with its standard input on a pipe, AddFrame writes into that pipe, and Close
 * ends the stream, collects the exit status, runs a second ffmpeg if there is sound and renames
 * the result. The calls must come in that order: a null `_pipe` makes AddFrame and Close return
 * false. `_failed` marks a fault already reported, so Close gives up without a second message. The
 * Emscripten branch has stubs that return false.
 */
#include "Video.h"

#ifndef __EMSCRIPTEN__

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/assets/ImageData.h"

extern char** environ;

namespace Toybelt {

// Splits PATH at the colons and tests each folder. With "/usr/bin:/bin" the segments are 0-8 and
// 9-13, then `start` becomes 14, past the size of 13, and the loop ends.
bool VideoRecorder::FfmpegAvailable() {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::filesystem::path candidate =
            std::filesystem::path(dirs.substr(start, end - start)) / "ffmpeg";
        // An empty segment would make the candidate a bare "ffmpeg", looked up in the current
        // folder, so it is skipped.
        if (!dirs.substr(start, end - start).empty() && access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

namespace {
// For "run.mp4" this gives "run.mp4.video.part". The ending tells ffmpeg nothing about the format,
// which is why both command lines name it with "-f mp4".
std::string VideoPart(const std::string& file) {
    return file + ".video.part";
}
std::string MuxPart(const std::string& file) {
    return file + ".part";
}
// Runs ffmpeg with `args` (after the program's name) and waits for it; true when it exits with 0.
bool RunFfmpeg(std::vector<std::string> args) {
    args.insert(args.begin(), "ffmpeg");
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    // The pointers refer to the strings' own buffers, so `args` must stay alive and unchanged
    // until the spawn; the null ends the list.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    // An ffmpeg killed by a signal has no exit code and counts as failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
}  // namespace

VideoRecorder::~VideoRecorder() {
    if (_pipe) {  // a run that ended early: nothing of it stays
        // Closing comes before waiting: ffmpeg ends only when its input does, so the reverse order
        // would hang.
        std::fclose(_pipe);
        _pipe = nullptr;
        if (_pid > 0) {
            int status = 0;
            waitpid(_pid, &status, 0);
        }
        RemoveParts();
    }
}

void VideoRecorder::RemoveParts() const {
    // The error code keeps `remove` from throwing, and a part that does not exist is no error.
    std::error_code ec;
    std::filesystem::remove(VideoPart(_file), ec);
    std::filesystem::remove(MuxPart(_file), ec);
}

bool VideoRecorder::CanWrite(const std::string& file, std::ostream& err) {
    if (!FfmpegAvailable()) {
        err << "--video: ffmpeg is not installed (apt-get install ffmpeg); no video written\n";
        return false;
    }
    const std::string probe = VideoPart(file);
    const bool existed = std::filesystem::exists(probe);
    // Append mode creates the part if needed but leaves the content of an existing one alone; only
    // a part created here is removed again.
    FILE* f = std::fopen(probe.c_str(), "ab");
    if (!f) {
        err << "--video: cannot write '" << file << "' (" << std::strerror(errno) << "); no video written\n";
        return false;
    }
    std::fclose(f);
    std::error_code ec;
    if (!existed) std::filesystem::remove(probe, ec);
    return true;
}

bool VideoRecorder::Open(const std::string& file, int width, int height, int fps, std::ostream& err) {
    if (!CanWrite(file, err)) return false;
    // yuv420p stores colour at half the width and half the height, so 641x480 is refused.
    if (width % 2 != 0 || height % 2 != 0) {
        err << "--video: the picture size must be even, got " << width << "x" << height << "\n";
        return false;
    }
    _file = file;
    int fds[2];
    if (pipe(fds) != 0) {
        RemoveParts();
        err << "--video: cannot make a pipe to ffmpeg\n";
        return false;
    }
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string rate = std::to_string(fps);
    // Raw video has no header, so the pixel format, size and rate before "-i" are all ffmpeg knows
    // of its input.
    std::vector<std::string> args = {
        "ffmpeg",   "-hide_banner", "-loglevel", "error", "-nostdin",     "-y",         "-f",
        "rawvideo", "-pix_fmt",     "rgba",      "-s",    size,           "-framerate", rate,
        "-i",       "pipe:0",       "-an",       "-c:v",  "libx264",      "-preset",    "veryfast",
        "-pix_fmt", "yuv420p",      "-f",        "mp4",   VideoPart(file)};
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    // If the child kept a copy of the write end, it would never see the end of its own input.
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const int spawned = posix_spawnp(&_pid, "ffmpeg", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's read end closed, a write fails once ffmpeg is gone instead of waiting for
    // a reader.
    close(fds[0]);
    if (spawned != 0) {
        close(fds[1]);
        _pid = -1;
        RemoveParts();
        err << "--video: ffmpeg did not start\n";
        return false;
    }
    // A gone reader must fail the write, not end the runner.
    std::signal(SIGPIPE, SIG_IGN);
    // The stream now owns the descriptor; fclose closes both.
    _pipe = fdopen(fds[1], "wb");
    _width = width;
    _height = height;
    _frames = 0;
    _failed = false;
    return _pipe != nullptr;
}

bool VideoRecorder::AddFrame(const tb::ImageData& image, std::ostream& err) {
    if (!_pipe || _failed) return false;
    // The pipe carries no frame boundaries, so one frame of the wrong length would shift all later
    // ones. A 640x480 frame must be exactly 1228800 bytes.
    if (image.width != _width || image.height != _height ||
        image.rgba.size() != static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4) {
        err << "--video: a frame of " << image.width << "x" << image.height << " in a " << _width << "x"
            << _height << " video\n";
        _failed = true;
        return false;
    }
    // Writes are buffered, so an ffmpeg that has stopped may be noticed only some bytes later.
    if (std::fwrite(image.rgba.data(), 1, image.rgba.size(), _pipe) != image.rgba.size()) {
        err << "--video: ffmpeg stopped taking frames for '" << _file << "'\n";
        _failed = true;
        return false;
    }
    ++_frames;
    return true;
}

bool VideoRecorder::Close(std::ostream& err, const std::string& soundWav) {
    if (!_pipe) return false;
    // Flushes the last frame and gives ffmpeg its end of input, on which it completes the MP4 and
    // exits.
    std::fclose(_pipe);
    _pipe = nullptr;
    int status = 0;
    if (_pid > 0) waitpid(_pid, &status, 0);
    _pid = -1;
    const bool ok = !_failed && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ok) {
        if (!_failed) err << "--video: ffmpeg could not write '" << _file << "'\n";
        RemoveParts();
        return false;
    }
    std::string written = VideoPart(_file);
    if (!soundWav.empty()) {
        // The pictures as they are, the sound as AAC; the shorter stream sets the length.
        if (!RunFfmpeg({"-hide_banner",   "-loglevel", "error",     "-nostdin",   "-y",    "-i",
                        VideoPart(_file), "-i",        soundWav,    "-map",       "0:v:0", "-map",
                        "1:a:0",          "-c:v",      "copy",      "-c:a",       "aac",   "-b:a",
                        "160k",           "-shortest", "-movflags", "+faststart", "-f",    "mp4",
                        MuxPart(_file)})) {
            err << "--video: ffmpeg could not mux the sound into '" << _file << "'\n";
            RemoveParts();
            return false;
        }
        written = MuxPart(_file);
    }
    std::error_code ec;
    // The part lies in the target's folder, so this is a plain rename, which replaces an older
    // file of that name.
    std::filesystem::rename(written, _file, ec);
    if (ec) {
        err << "--video: cannot write '" << _file << "' (" << ec.message() << ")\n";
        RemoveParts();
        return false;
    }
    // After a mux the silent picture part is still there; without sound nothing is left to remove.
    RemoveParts();
    return true;
}

}  // namespace Toybelt
#else  // the browser build writes no videos

namespace Toybelt {
VideoRecorder::~VideoRecorder() = default;
bool VideoRecorder::FfmpegAvailable() {
    return false;
}
bool VideoRecorder::CanWrite(const std::string&, std::ostream& err) {
    err << "--video: this build writes no videos; use a desktop build\n";
    return false;
}
bool VideoRecorder::Open(const std::string&, int, int, int, std::ostream& err) {
    err << "--video: this build writes no videos; use a desktop build\n";
    return false;
}
bool VideoRecorder::AddFrame(const tb::ImageData&, std::ostream&) {
    return false;
}
bool VideoRecorder::Close(std::ostream&, const std::string&) {
    return false;
}
}  // namespace Toybelt
#endif
