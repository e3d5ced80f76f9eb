/*
 * Reads and writes recorded sessions, one JSON object per line: a start line with the run's
 * settings, then input events stamped with their frame, then an end line. The recorder fills the
 * start line from the running engine, and ApplyReplayStart puts the shown level and gold back into
 * one. InputFeed is the way in for live input: it writes each tap, pointer move, key, pause or
 * screen change to an open recorder and then carries it out. Reading is strict, so one bad line
 * rejects the whole replay with a message naming the file and line.
 */
#include "Replay.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "Options.h"
#include "platform/app/Application.h"
#include "platform/camera/Screen.h"
#include "platform/core/FileKind.h"
#include "platform/core/Printable.h"
#include "platform/input/Input.h"
#include "platform/physics/Taps.h"
#include "platform/reflect/FieldJson.h"
#include "platform/scene/Trace.h"
#include "template/LevelModule/LevelManager.h"
#include "template/Source/SourceManager.h"

namespace Toybelt {
namespace {

constexpr int REPLAY_VERSION = 1;
// Bounds each side of the screen, in the start line and in later screen events alike.
constexpr int MAX_SCREEN = 16384;
constexpr int64_t MAX_REPLAY_SECONDS = 1000000;  // as --seconds

// Floats with enough digits to read back the same value.
std::string Exact(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

// Four decimals are enough because the time is there for people: ReadReplay goes by the frame
// number and does not look at the time.
std::string Time4(double t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", t);
    return buf;
}

// Checks the fields of one line and words the errors. It holds references to the caller's path and
// error string, so a failure here lands directly in the caller's `error`, and the reader must not
// outlive either.
struct LineReader {
    const std::string& path;
    int line = 0;
    std::string& error;

    // Returns false in every case so that a check can end with `return Fail(...)`. With a field,
    // the message has the form `FILE:3: fps: missing`; an empty field drops that middle part.
    bool Fail(const std::string& field, const std::string& what) {
        error = tb::Printable(path, 400) + ":" + std::to_string(line) +
                (field.empty() ? "" : ": " + tb::Printable(field, 100)) + ": " + tb::Printable(what, 300);
        return false;
    }
    // Reads a required whole number in lo..hi, both ends included; `out` is left as it was on
    // failure.
    bool Int(const nlohmann::json& j, const char* field, int64_t lo, int64_t hi, int64_t& out) {
        if (!j.contains(field)) return Fail(field, "missing");
        const nlohmann::json& v = j.at(field);
        if (!v.is_number_integer()) return Fail(field, "expected a whole number, got " + tb::JsonSnippet(v));
        // An unsigned value above INT64_MAX is clamped first, since a plain conversion would turn
        // it negative. The clamped value then fails the range check, as the upper bounds passed in
        // this code are all smaller.
        const int64_t x = v.is_number_unsigned()
                              ? static_cast<int64_t>(std::min<uint64_t>(v.get<uint64_t>(), INT64_MAX))
                              : v.get<int64_t>();
        if (x < lo || x > hi)
            return Fail(field, "expected " + std::to_string(lo) + ".." + std::to_string(hi) + ", got " +
                                   tb::JsonSnippet(v));
        out = x;
        return true;
    }
    // Callers must check that the field exists: unlike Int, this goes straight to `at`, which
    // throws on a missing key.
    bool Size(const nlohmann::json& j, const char* field, int& w, int& h) {
        const nlohmann::json& v = j.at(field);
        if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer())
            return Fail(field, "expected [width, height], got " + tb::JsonSnippet(v));
        // An unsigned value too large for int64_t comes out negative here and is refused by the
        // lower bound.
        const int64_t a = v[0].get<int64_t>(), b = v[1].get<int64_t>();
        if (a < 1 || b < 1 || a > MAX_SCREEN || b > MAX_SCREEN)
            return Fail(field,
                        "expected sizes 1.." + std::to_string(MAX_SCREEN) + ", got " + tb::JsonSnippet(v));
        w = static_cast<int>(a);
        h = static_cast<int>(b);
        return true;
    }
};

}  // namespace

// Opens the file and leaves the parsing to ReadReplay, which uses the path only in its messages.
std::optional<Replay> LoadReplay(const std::string& path, std::string& error) {
    // A folder reads as empty and a device such as /dev/zero never ends a line: both are told as they
    // are. A pipe is read as it comes (`--replay <(...)`).
    if (const tb::FileKind kind = tb::KindOf(path);
        kind == tb::FileKind::Folder || kind == tb::FileKind::Device) {
        error =
            "--replay: '" + tb::Printable(path, 400) + "' is " + tb::Describe(kind) + ", not a replay file";
        return std::nullopt;
    }
    std::ifstream in(path);
    if (!in) {
        error = "--replay: cannot read '" + path + "'";
        return std::nullopt;
    }
    return ReadReplay(in, path, error);
}

// The first line that is not blank must be the start line; every later one is an event or the end
// line. The end line is optional, so a recording cut short still loads, with endFrame left unset.
std::optional<Replay> ReadReplay(std::istream& in, const std::string& path, std::string& error) {
    Replay replay;
    LineReader r{path, 0, error};
    std::string text;
    bool started = false;
    int64_t lastFrame = 0;
    while (std::getline(in, text)) {
        // Blank lines are counted before they are skipped, so the numbers in messages match a text
        // editor's.
        ++r.line;
        if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
        // Parsed as content files are: nesting is bounded, a key given twice is refused.
        nlohmann::json j;
        tb::ContentError parseError;
        if (!tb::ParseJson(text, "", j, parseError)) {
            r.Fail(parseError.path, parseError.message);
            return std::nullopt;
        }
        if (!j.is_object()) {
            r.Fail("", "expected a JSON object {...}, got " + tb::JsonSnippet(j));
            return std::nullopt;
        }
        if (!started) {
            int64_t version = 0, seed = 0, level = 0, fps = 0;
            // The checks stop at the first failure, so the message names the first bad field in
            // this order. The values go into locals because Int writes int64_t; they are narrowed
            // below, once the whole start line has passed.
            if (!r.Int(j, "replay", REPLAY_VERSION, REPLAY_VERSION, version) ||
                !r.Int(j, "seed", 0, int64_t{1} << 62, seed) || !r.Int(j, "level", 0, 1000000, level) ||
                !r.Int(j, "fps", 1, 1000, fps))
                return std::nullopt;
            if (!j.contains("screen")) {
                r.Fail("screen", "missing");
                return std::nullopt;
            }
            if (!r.Size(j, "screen", replay.start.width, replay.start.height)) return std::nullopt;
            // The fields from here to `gold` are optional; one left out keeps the default of
            // ReplayStart.
            if (j.contains("scene")) {
                const nlohmann::json& scene = j["scene"];
                const std::string name = scene.is_string() ? scene.get<std::string>() : "";
                // The name is used to find a scene under the content's folder, so an absolute
                // path, a backslash or `..` anywhere in it is refused. A wrong type was turned
                // into an empty name above and fails here too. A name with a subfolder, such as
                // `Extra/Main`, passes.
                if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos ||
                    name.find('\\') != std::string::npos) {
                    r.Fail("scene", "expected a scene name such as \"Main\", got " + tb::JsonSnippet(scene));
                    return std::nullopt;
                }
                replay.start.scene = name;
            }
            if (j.contains("fromStart")) {
                if (!j["fromStart"].is_boolean()) {
                    r.Fail("fromStart", "expected true or false, got " + tb::JsonSnippet(j["fromStart"]));
                    return std::nullopt;
                }
                replay.start.fromStart = j["fromStart"].get<bool>();
            }
            if (j.contains("shownLevel")) {
                int64_t shown = 0;
                // The minimum is 1 because the recorder leaves the field out when there is no
                // shown level.
                if (!r.Int(j, "shownLevel", 1, 1000000, shown)) return std::nullopt;
                replay.start.shownLevel = static_cast<int>(shown);
            }
            if (j.contains("gold")) {
                const nlohmann::json& gold = j["gold"];
                if (!gold.is_number() || !std::isfinite(gold.get<double>()) || gold.get<double>() < 0) {
                    r.Fail("gold", "expected a number of coins (0 or more), got " + gold.dump());
                    return std::nullopt;
                }
                replay.start.gold = gold.get<float>();
            }
            replay.start.seed = static_cast<unsigned long long>(seed);
            replay.start.level = static_cast<int>(level);
            replay.start.fps = static_cast<int>(fps);
            replay.start.line = r.line;
            started = true;
            continue;
        }
        // A frame of 0 or more here means that the end line was read; after it only blank lines
        // are accepted.
        if (replay.endFrame >= 0) {
            r.Fail("", "input after the end line");
            return std::nullopt;
        }
        ReplayEvent e;
        // A session lasts at most as long as --seconds allows: a later frame would run for ever.
        const int64_t lastAllowed = MAX_REPLAY_SECONDS * replay.start.fps;
        // The lower bound is the previous event's frame, so several events may share a frame and
        // keep their file order, but none may go back.
        if (!r.Int(j, "frame", lastFrame, lastAllowed, e.frame)) {
            // Int has already reported the allowed range; this adds the reason for it. After an
            // event at frame 120, frame 100 is told that frames must not go back, while a frame
            // past the upper bound is told the limit in seconds.
            if (j.contains("frame") && j["frame"].is_number_integer() &&
                j["frame"].get<int64_t>() < lastFrame)
                error += " (frames must not go back)";
            else if (j.contains("frame") && j["frame"].is_number_integer())
                error += " (" + std::to_string(MAX_REPLAY_SECONDS) + " seconds at " +
                         std::to_string(replay.start.fps) + " frames a second)";
            return std::nullopt;
        }
        lastFrame = e.frame;
        // The first matching key in this chain decides the kind, so a line with both `tap` and
        // `key` is a tap. Keys that are not looked at, such as `time`, are ignored.
        if (j.contains("tap") || j.contains("pointer")) {
            const char* field = j.contains("tap") ? "tap" : "pointer";
            const nlohmann::json& p = j[field];
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number() ||
                !std::isfinite(p[0].get<double>()) || !std::isfinite(p[1].get<double>())) {
                r.Fail(field, "expected [x, y], got " + tb::JsonSnippet(p));
                return std::nullopt;
            }
            e.kind = j.contains("tap") ? ReplayEvent::Kind::Tap : ReplayEvent::Kind::Pointer;
            e.point = {p[0].get<float>(), p[1].get<float>()};
        } else if (j.contains("key")) {
            const nlohmann::json& k = j["key"];
            const auto key = k.is_string() ? tb::KeyCodeFromName(k.get<std::string>()) : std::nullopt;
            // A name that maps to KeyCode::None is refused like an unknown one, so a loaded key
            // event has a real key.
            if (!key || *key == tb::KeyCode::None) {
                r.Fail("key", "expected a key name such as \"Space\", got " + tb::JsonSnippet(k));
                return std::nullopt;
            }
            if (!j.contains("down") || !j["down"].is_boolean()) {
                r.Fail("down", "expected true or false");
                return std::nullopt;
            }
            e.kind = ReplayEvent::Kind::Key;
            e.key = *key;
            e.on = j["down"].get<bool>();
        } else if (j.contains("pause")) {
            if (!j["pause"].is_boolean()) {
                r.Fail("pause", "expected true or false");
                return std::nullopt;
            }
            e.kind = ReplayEvent::Kind::Pause;
            e.on = j["pause"].get<bool>();
        } else if (j.contains("screen")) {
            e.kind = ReplayEvent::Kind::Screen;
            if (!r.Size(j, "screen", e.width, e.height)) return std::nullopt;
        } else if (j.contains("end")) {
            // The end is stored as a frame number, not as an event, so `continue` skips the push
            // below.
            replay.endFrame = e.frame;
            continue;
        } else {
            r.Fail("", "expected one of tap, pointer, key, pause, screen or end");
            return std::nullopt;
        }
        replay.events.push_back(e);
    }
    // Reached when the input had no lines or only blank ones.
    if (!started) {
        error = path + ": empty; expected a start line {\"replay\":1,...}";
        return std::nullopt;
    }
    return replay;
}

// --- Recording -------------------------------------------------------------------------------

bool ReplayRecorder::Open(const std::string& path, const ReplayStart& start, std::string& error) {
    // Written under its name as the session goes, so that a crash keeps what was played so far; a
    // failed write (a full disk) removes it and fails the run.
    auto output = std::make_unique<tb::OutputFile>();
    if (!output->Open(path, error, /*inPlace=*/true)) {
        error = "--record: " + error;
        return false;
    }
    std::ostream* file = &output->Stream();
    *file << "{\"replay\":" << REPLAY_VERSION << ",\"scene\":" << tb::JsonQuote(start.scene)
          << ",\"seed\":" << start.seed << ",\"level\":" << start.level << ",\"fps\":" << start.fps
          << ",\"screen\":[" << start.width << "," << start.height << "]"
          << (start.fromStart ? ",\"fromStart\":true" : "");
    // Written only when known; ReadReplay would refuse a 0 here.
    if (start.shownLevel > 0) *file << ",\"shownLevel\":" << start.shownLevel;
    // Gold is a float, and nine significant digits bring back the same value when it is read.
    if (start.gold) {
        char gold[32];
        std::snprintf(gold, sizeof gold, "%.9g", static_cast<double>(*start.gold));
        *file << ",\"gold\":" << gold;
    }
    *file << "}\n";
    // Taken over only now, so a recorder whose file could not be opened has no file, and its Write
    // and End do nothing.
    _file = std::move(output);
    _path = path;
    return true;
}

// Appends one event as a line ReadReplay accepts, such as
// `{"frame":90,"time":1.5000,"tap":[360,640]}`. Without an open file it does nothing, so callers
// need not know whether the session is recorded.
void ReplayRecorder::Write(const ReplayEvent& e, double time) {
    if (!_file) return;
    std::ostream& f = _file->Stream();
    f << "{\"frame\":" << e.frame << ",\"time\":" << Time4(time);
    switch (e.kind) {
        case ReplayEvent::Kind::Tap:
            f << ",\"tap\":[" << Exact(e.point.x) << "," << Exact(e.point.y) << "]";
            break;
        case ReplayEvent::Kind::Pointer:
            f << ",\"pointer\":[" << Exact(e.point.x) << "," << Exact(e.point.y) << "]";
            break;
        case ReplayEvent::Kind::Key:
            f << ",\"key\":" << tb::JsonQuote(tb::KeyCodeName(e.key))
              << ",\"down\":" << (e.on ? "true" : "false");
            break;
        case ReplayEvent::Kind::Pause:
            f << ",\"pause\":" << (e.on ? "true" : "false");
            break;
        case ReplayEvent::Kind::Screen:
            f << ",\"screen\":[" << e.width << "," << e.height << "]";
            break;
    }
    f << "}\n";
    f.flush();  // a crash keeps what was played so far
}

// Writes the end line and commits the file. With nothing being recorded it returns true, so a run
// without --record does not count as a failed one.
bool ReplayRecorder::End(int64_t frame, double time, std::string& error) {
    if (!_file) return true;
    _file->Stream() << "{\"frame\":" << frame << ",\"time\":" << Time4(time) << ",\"end\":true}\n";
    const bool written = _file->Commit(error);
    if (!written) error = "--record: " + error;
    // Dropped whether or not the commit worked, so that neither a second End nor the destructor
    // commits again.
    _file.reset();
    return written;
}

// A session left without End still has its file committed, only without an end line, which
// ReadReplay accepts. There is no caller to tell, so the error is discarded.
ReplayRecorder::~ReplayRecorder() {
    std::string ignored;
    if (_file) _file->Commit(ignored);
}

// Starts a recording if --record was given; without it there is nothing to do and the result is
// true. The scene must be loaded and the screen size set before the call, because the start line
// takes the level, the gold and the size from them.
bool OpenRecording(ReplayRecorder& recorder, tb::Engine& engine, const RunOptions& options, bool fromStart,
                   std::ostream& err) {
    if (options.record.empty()) return true;
    ReplayStart start;
    start.fromStart = fromStart;
    start.scene = options.scene;
    start.seed = options.seed;
    start.fps = options.fps;
    start.width = tb::Screen::Width();
    start.height = tb::Screen::Height();
    auto* levels = engine.FindFirstActive<Template::BaseLevelManager>();
    // A level given on the command line wins. Otherwise the manager's own is used, raised to at
    // least 1, and 0 is written when the scene has no level manager.
    start.level = options.level > 0 ? options.level : (levels ? std::max(levels->originalLevel, 1) : 0);
    // The shown number can run ahead of the level played: with originalLevel 5 and fakeLevel 12,
    // the start line gets level 5 and shownLevel 12. It is never written lower than the level
    // itself.
    if (levels)
        start.shownLevel = options.level > 0 ? options.level : std::max(levels->fakeLevel, start.level);
    // Without a source manager the gold stays unset and is left out of the start line.
    if (auto* sources = engine.FindFirstActive<Template::SourceManager>())
        start.gold = sources->GetSource(Template::SourceType::Gold);
    std::string error;
    if (recorder.Open(options.record, start, error)) return true;
    err << error << "\n";
    return false;
}

// The counterpart of OpenRecording for the shown level and the gold. The scene must already be
// loaded, since the managers are looked up in it; one that is absent is skipped.
void ApplyReplayStart(tb::Engine& engine, const ReplayStart& start) {
    auto* levels = engine.FindFirstActive<Template::BaseLevelManager>();
    // A shown level below the manager's originalLevel is not applied.
    if (levels && start.shownLevel >= levels->originalLevel) levels->fakeLevel = start.shownLevel;
    auto* sources = engine.FindFirstActive<Template::SourceManager>();
    if (!sources || !start.gold) return;
    // Only the first gold source is set; the list may hold null entries, which are passed over.
    for (Template::Source* source : sources->sources)
        if (source && source->sourceType == Template::SourceType::Gold) {
            source->currentValue = *start.gold;
            break;
        }
}

// --- InputFeed -------------------------------------------------------------------------------

void InputFeed::Record(const ReplayEvent& event) {
    // Lets one feed serve both recorded and unrecorded play.
    if (!_recorder || !_recorder->IsOpen()) return;
    ReplayEvent e = event;
    // The stamp comes from the engine at this moment, replacing any frame the event already
    // carried; the copy keeps the caller's event unchanged.
    e.frame = _engine.GetTime().frameCount;
    _recorder->Write(e, _engine.GetTime().time);
}

// This and the three methods below go straight to the input service and are not recorded: a replay
// holds taps, not mouse buttons, raw moves or focus changes.
void InputFeed::MouseButtonDown(int button, tb::Vec2 position) {
    _engine.Service<tb::InputService>().MouseButtonDown(button, position);
}
void InputFeed::MouseButtonUp(int button, tb::Vec2 position) {
    _engine.Service<tb::InputService>().MouseButtonUp(button, position);
}
void InputFeed::MouseMoved(tb::Vec2 position, tb::Vec2 delta) {
    _engine.Service<tb::InputService>().MouseMoved(position, delta);
}
void InputFeed::FocusLost() {
    _engine.Service<tb::InputService>().FocusLost();
}

// Like the four methods after it, this only fills in an event; Perform does the recording and the
// work, so no kind of input can do one without the other.
void InputFeed::Tap(tb::Vec2 screenPoint) {
    ReplayEvent e;
    e.kind = ReplayEvent::Kind::Tap;
    e.point = screenPoint;
    Perform(e);
}

void InputFeed::Pointer(tb::Vec2 screenPoint) {
    ReplayEvent e;
    e.kind = ReplayEvent::Kind::Pointer;
    e.point = screenPoint;
    Perform(e);
}

void InputFeed::Key(tb::KeyCode key, bool down) {
    ReplayEvent e;
    e.kind = ReplayEvent::Kind::Key;
    e.key = key;
    e.on = down;
    Perform(e);
}

void InputFeed::Pause(bool paused) {
    ReplayEvent e;
    e.kind = ReplayEvent::Kind::Pause;
    e.on = paused;
    Perform(e);
}

void InputFeed::ScreenSize(int width, int height) {
    ReplayEvent e;
    e.kind = ReplayEvent::Kind::Screen;
    e.width = width;
    e.height = height;
    Perform(e);
}

void InputFeed::Perform(const ReplayEvent& e) {
    // Written first: Write flushes each line, so an input that brings the program down is already
    // in the recording.
    Record(e);
    switch (e.kind) {
        case ReplayEvent::Kind::Tap:
            _engine.Service<tb::Taps>().QueueTapAtScreen(e.point);
            break;
        case ReplayEvent::Kind::Pointer:
            _engine.Service<tb::Taps>().QueuePointerMove(e.point);
            break;
        case ReplayEvent::Kind::Key:
            if (e.on)
                _engine.Service<tb::InputService>().KeyDown(e.key);
            else
                _engine.Service<tb::InputService>().KeyUp(e.key);
            break;
        case ReplayEvent::Kind::Pause:
            tb::Application::SetPaused(_engine, e.on);
            break;
        case ReplayEvent::Kind::Screen:
            // Sets the engine's idea of the screen only; the window itself is not resized.
            tb::Screen::SetSize(e.width, e.height);
            break;
    }
}

}  // namespace Toybelt
