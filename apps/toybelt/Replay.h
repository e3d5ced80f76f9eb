#pragma once
// Replays: a session's input written as JSON lines, so that `toybelt sim --replay FILE` plays it
// again headless to the same trace. The first line holds what the session started from, the others
// the input in the order it arrived, each with the frame it arrived before (frames stepped so far)
// and the game time then; the last line says where the session ended:
//   {"replay":1,"scene":"Main","seed":1,"level":1,"fps":60,"screen":[1080,1920],"fromStart":true,
//    "shownLevel":1,"gold":0}
// (the shown level number and the gold total the player's save gave the session; a replay starts
// from them, whatever its own data folder holds)
//   {"frame":30,"time":0.5000,"tap":[540.0,960.0]}
//   {"frame":30,"time":0.5000,"pointer":[500.0,900.0]}
//   {"frame":31,"time":0.5167,"key":"Space","down":true}
//   {"frame":90,"time":1.5000,"pause":true}
//   {"frame":95,"time":1.5833,"screen":[720,1280]}
//   {"frame":600,"time":10.0000,"end":true}
//
// InputFeed is the runner's one way in for a session's input (scripted flags, the bot, a window's
// events, a replay): it forwards to the engine's services and writes what it forwards to the
// recording, when there is one.
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/OutputFile.h"
#include "platform/input/Input.h"
#include "platform/input/KeyCode.h"
#include "platform/math/Math.h"
#include "platform/scene/EngineApi.h"

namespace Toybelt {

struct ReplayStart {
    unsigned long long seed = 1;
    std::string scene = "Main";  // the scene started, under the content's Scenes/
    int level = 1;               // the level number the session started at; 0: the scene has no levels
    int fps = 60;
    int width = 0, height = 0;  // screen pixels
    bool fromStart = false;     // opened on the start panel (the player's game); else on the in-game one
    int shownLevel = 0;         // the level number shown at the start; 0: the same as `level`
    std::optional<float> gold;  // the gold total at the start; none: whatever the save file gives
    int line = 1;               // the start's line in the file, for messages about its values
};

// Puts the progress a session started from (shown level number, gold) into a game just started.
void ApplyReplayStart(tb::Engine& engine, const ReplayStart& start);

struct ReplayEvent {
    enum class Kind { Tap, Pointer, Key, Pause, Screen } kind = Kind::Tap;
    int64_t frame = 0;  // delivered before the frame after this many frames
    tb::Vec2 point{0};  // Tap, Pointer (moved to): screen pixels from the bottom-left corner
    tb::KeyCode key = tb::KeyCode::None;
    bool on = false;            // Key: down; Pause: paused (false: resumed)
    int width = 0, height = 0;  // Screen
};

struct Replay {
    ReplayStart start;
    std::vector<ReplayEvent> events;  // by frame, in arrival order
    int64_t endFrame = -1;            // -1: the recording has no end line (the session was cut off)
};

// Reads a replay; on a bad file returns nullopt with one line naming the file, the line and the field.
std::optional<Replay> LoadReplay(const std::string& path, std::string& error);
// The same for replay lines from a stream; `path` names them in messages.
std::optional<Replay> ReadReplay(std::istream& in, const std::string& path, std::string& error);

class ReplayRecorder {
public:
    // Creates the file and writes the start line; false (with `error`) when it cannot be written.
    bool Open(const std::string& path, const ReplayStart& start, std::string& error);
    bool IsOpen() const { return _file != nullptr; }
    void Write(const ReplayEvent& event, double time);
    // Writes the end line and closes the file; false with `error` when any write failed (the file is
    // then not left under its name). True when nothing was being recorded.
    bool End(int64_t frame, double time, std::string& error);
    ~ReplayRecorder();

private:
    std::unique_ptr<tb::OutputFile> _file;
    std::string _path;
};

struct RunOptions;
// Opens `recorder` on options.record (nothing to do when empty) with the session's start: the scene,
// seed, frame rate, screen size, the level the session starts at and whether it opens on the start
// panel. False after one line on `err`.
bool OpenRecording(ReplayRecorder& recorder, tb::Engine& engine, const RunOptions& options, bool fromStart,
                   std::ostream& err);

class InputFeed : public tb::IInputSink {
public:
    InputFeed(tb::Engine& engine, ReplayRecorder* recorder) : _engine(engine), _recorder(recorder) {}

    // A window's keys are recorded; mouse buttons, motion and focus loss go to the input service
    // unrecorded (the game reads no mouse state; its presses arrive as taps).
    void KeyDown(tb::KeyCode key) override { Key(key, true); }
    void KeyUp(tb::KeyCode key) override { Key(key, false); }
    void MouseButtonDown(int button, tb::Vec2 position) override;
    void MouseButtonUp(int button, tb::Vec2 position) override;
    void MouseMoved(tb::Vec2 position, tb::Vec2 delta) override;
    void FocusLost() override;

    // A tap at a screen point (through the engine's one tap path, delivered in the next frame).
    void Tap(tb::Vec2 screenPoint);
    // The pointer (a mouse) moves to a screen point: UI elements under it get enter and exit.
    void Pointer(tb::Vec2 screenPoint);
    void Key(tb::KeyCode key, bool down);
    void Pause(bool paused);
    // The screen changed size (a window resized); recorded so that replayed taps land the same.
    void ScreenSize(int width, int height);
    // Performs a replayed event.
    void Perform(const ReplayEvent& event);

private:
    void Record(const ReplayEvent& event);
    tb::Engine& _engine;
    ReplayRecorder* _recorder;
};

}  // namespace Toybelt
