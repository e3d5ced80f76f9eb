#include "Sim.h"

#include "LevelPlay.h"
#include "LevelTools.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include <unistd.h>

#include "Bot.h"
#include "Pictures.h"
#include "Replay.h"
#include "UIRunner.h"
#include "Video.h"
#include "game/PartBoxModule/BoxTrail.h"
#include "game/Registration/GameTypes.h"
#include "game/ToyModule/ToyHandler.h"
#include "game/ToySlots/ToySlotHandler.h"
#include "platform/app/Application.h"
#include "platform/assets/Font.h"
#include "platform/assets/ImageData.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneFile.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/OpenAL.h"
#include "platform/camera/Camera.h"
#include "platform/camera/Screen.h"
#include "platform/core/FrameClock.h"
#include "platform/core/Log.h"
#include "platform/core/Printable.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Taps.h"
#include "platform/reflect/Operations.h"
#include "platform/scene/EngineApi.h"
#include "platform/scene/Trace.h"
#include "template/CharacterModule/DemoCharacter.h"
#include "template/GameStateModule/GameStateManager.h"
#include "template/InputModule/MouseDownInput.h"
#include "template/LevelModule/LevelManager.h"

namespace Toybelt {
namespace {

std::string FormatTime(double t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", t);
    return buf;
}

std::string FormatFloat(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

// The sample characters and trigger zones of a scene: where each character is (to the last digit)
// and whether it arrived, and who walked into each zone.
void DescribeCharacters(tb::Engine& engine, std::ostringstream& s) {
    std::vector<Template::DemoCharacter*> characters;
    engine.FindAll(characters);
    if (!characters.empty()) {
        bool all = true;
        s << ",\"characters\":[";
        for (size_t i = 0; i < characters.size(); ++i) {
            const Template::DemoCharacter& c = *characters[i];
            const tb::Vec3 p = c.GetTransform().Position();
            all = all && c.HasArrived();
            s << (i ? "," : "") << "{\"name\":" << tb::JsonQuote(c.GetName()) << ",\"position\":["
              << FormatFloat(p.x) << "," << FormatFloat(p.y) << "," << FormatFloat(p.z)
              << "],\"arrived\":" << (c.HasArrived() ? "true" : "false");
            if (c.HasArrived()) s << ",\"arrivalTime\":" << FormatTime(c.ArrivalTime());
            s << "}";
        }
        s << "],\"allArrived\":" << (all ? "true" : "false");
    }
    std::vector<Template::DemoTriggerZone*> zones;
    engine.FindAll(zones);
    if (!zones.empty()) {
        s << ",\"zones\":[";
        for (size_t i = 0; i < zones.size(); ++i) {
            s << (i ? "," : "") << "{\"name\":" << tb::JsonQuote(zones[i]->GetName()) << ",\"entered\":[";
            const auto& visitors = zones[i]->Visitors();
            for (size_t j = 0; j < visitors.size(); ++j) s << (j ? "," : "") << tb::JsonQuote(visitors[j]);
            s << "]}";
        }
        s << "]";
    }
}

// The final state line: what the run ended with.
std::string DescribeState(tb::Engine& engine, const OutcomeCounter* outcomes = nullptr) {
    std::ostringstream s;
    const tb::TimeState& time = engine.GetTime();
    s << "{\"event\":\"State\",\"frame\":" << time.frameCount << ",\"time\":" << FormatTime(time.time);
    s << ",\"scenes\":[";
    bool firstScene = true;
    for (const auto& scene : engine.Scenes()) {
        if (scene->loading || scene->unloading) continue;
        s << (firstScene ? "" : ",") << tb::JsonQuote(scene->name);
        firstScene = false;
    }
    s << "]";
    if (auto* levels = engine.FindFirstActive<Template::BaseLevelManager>()) {
        s << ",\"originalLevel\":" << levels->originalLevel << ",\"fakeLevel\":" << levels->fakeLevel
          << ",\"levelIndex\":" << levels->CurrentLevelIndex();
        if (auto* prefabs = dynamic_cast<Template::PrefabLevelManager*>(levels)) {
            tb::GameObject* level = prefabs->CurrentLevelObject();
            s << ",\"levelObject\":" << (level ? tb::JsonQuote(level->name) : "null");
        }
    } else {
        s << ",\"levelManager\":null";
    }
    if (auto* game = engine.FindFirstActive<Template::GameStateManager>())
        s << ",\"gameState\":" << tb::JsonQuote(Template::ToString(game->currentState));
    if (auto* toys = engine.FindFirstActive<ToyHandler>())
        s << ",\"toysLeft\":" << toys->toyLeftCount << ",\"toysTotal\":" << toys->totalToyCount;
    if (auto* slots = engine.FindFirstActive<ToySlotHandler>()) {
        s << ",\"slots\":[";
        bool first = true;
        for (const auto& ref : slots->slots) {
            if (!first) s << ",";
            first = false;
            const Template::Slot* slot = ref.Get();
            const Template::BaseMono* held = slot ? slot->currentObject.Get() : nullptr;
            s << (held ? tb::JsonQuote(held->GetName()) : "null");
        }
        s << "]";
    }
    if (auto* trail = engine.FindFirstActive<BoxTrail>())
        s << ",\"conveyorRemaining\":" << trail->RemainingCount();
    DescribeCharacters(engine, s);
    DescribeUIState(engine, outcomes, s);
    s << "}";
    return s.str();
}

// The point a finger would press to hit an object: the centre of its first collider (on it or below
// it), else its position.
tb::Vec3 TapPoint(tb::GameObject& object) {
    if (auto* collider = object.GetComponentInChildren<tb::Collider>()) return collider->Bounds().center;
    return object.GetTransform().Position();
}

tb::GameObject* FindActiveByName(tb::Engine& engine, const std::string& name) {
    tb::GameObject* found = nullptr;
    engine.ForEachObject([&](tb::GameObject& o) {
        if (o.ActiveInHierarchy() && !o.IsPendingDestroy() && o.name == name) {
            found = &o;
            return false;
        }
        return true;
    });
    return found;
}

// Ready: the object is there and, if it takes taps through a MouseDownInput, something listens to
// it (a toy starts listening in its second frame).
bool TapObjectReady(tb::Engine& engine, const ScriptedAction& action) {
    if (action.kind != ScriptedAction::Kind::TapObject) return true;
    tb::GameObject* target = FindActiveByName(engine, action.target);
    if (!target) return false;
    std::vector<Template::MouseDownInput*> inputs;
    target->GetComponentsInChildren(inputs);
    if (inputs.empty()) return true;
    for (const Template::MouseDownInput* input : inputs)
        if (input->isActive && input->MouseDown.HasSubscribers()) return true;
    return false;
}

// A key pressed by --key, released once its hold is over (never in the frame it went down).
// A key, or the primary mouse button (key None) at `point`, held until `releaseTime`.
struct HeldKey {
    tb::KeyCode key;
    double releaseTime;
    int64_t pressFrame;
    tb::Vec2 point{0, 0};
};

void Release(InputFeed& feed, const HeldKey& k) {
    if (k.key == tb::KeyCode::None)
        feed.MouseButtonUp(0, k.point);
    else
        feed.Key(k.key, false);
}

void Perform(tb::Engine& engine, InputFeed& feed, const ScriptedAction& action, std::vector<HeldKey>& held) {
    switch (action.kind) {
        case ScriptedAction::Kind::Pause:
            feed.Pause(true);
            break;
        case ScriptedAction::Kind::Resume:
            feed.Pause(false);
            break;
        case ScriptedAction::Kind::TapScreen:
            feed.Tap({action.x, action.y});
            break;
        case ScriptedAction::Kind::Key:
            feed.Key(action.key, true);
            held.push_back({action.key, engine.GetTime().time + action.hold, engine.GetTime().frameCount});
            break;
        case ScriptedAction::Kind::Invoke: {
            tb::GameObject* target = FindActiveByName(engine, action.target);
            bool done = false;
            for (size_t i = 0; target && !done && i < target->ComponentCount(); ++i)
                done = tb::Operations::Invoke(*target->ComponentAt(i), action.operation);
            if (!done)
                tb::LogWarning("--invoke " + FormatTime(action.time) + ":" + action.target + ":" +
                               action.operation +
                               (target ? ": no component of that object has this operation"
                                       : ": no active object of that name"));
            break;
        }
        case ScriptedAction::Kind::Click: {
            std::string why;
            if (!QueueClickOn(engine, feed, action.target, why))
                tb::LogWarning("--click " + FormatTime(action.time) + ":" + action.target + ": " + why);
            break;
        }
        case ScriptedAction::Kind::Pointer:
            feed.Pointer({action.x, action.y});
            break;
        case ScriptedAction::Kind::Press: {
            // As the window does with a mouse press: the button goes down where the pointer now
            // is, and the press is a tap on the engine's tap path.
            const tb::Vec2 p{action.x, action.y};
            const tb::Vec2 from = engine.Service<tb::InputService>().MousePosition();
            feed.MouseMoved(p, p - from);
            feed.MouseButtonDown(0, p);
            feed.Tap(p);
            held.push_back(
                {tb::KeyCode::None, engine.GetTime().time + action.hold, engine.GetTime().frameCount, p});
            break;
        }
        case ScriptedAction::Kind::TapObject: {
            tb::GameObject* target = FindActiveByName(engine, action.target);
            tb::Camera* camera = tb::Camera::Main();
            if (!target || !camera) {
                tb::LogWarning("--tap " + FormatTime(action.time) + ":" + action.target +
                               (target ? ": no main camera" : ": no active object of that name"));
                break;
            }
            const tb::Vec3 screen = camera->WorldToScreenPoint(TapPoint(*target));
            feed.Tap({screen.x, screen.y});
            break;
        }
    }
}

void ReleaseKeys(tb::Engine& engine, InputFeed& feed, std::vector<HeldKey>& held) {
    const tb::TimeState& time = engine.GetTime();
    std::erase_if(held, [&](const HeldKey& k) {
        if (time.frameCount <= k.pressFrame || time.time + 1e-9 < k.releaseTime) return false;
        Release(feed, k);
        return true;
    });
}

}  // namespace

void PerformAction(tb::Engine& engine, const ScriptedAction& action) {
    // Nothing records here; a key goes down and up before the same frame.
    InputFeed feed(engine, nullptr);
    std::vector<HeldKey> held;
    Perform(engine, feed, action, held);
    for (const HeldKey& k : held) Release(feed, k);
}

GameSession::GameSession(std::ostream& out, std::ostream& err) : _out(out), _err(err) {
    // Log lines go to standard error so that a trace on standard output stays pure JSON.
    tb::SetLogSink([&err](tb::LogLevel level, std::string_view text) {
        if (level == tb::LogLevel::Message) {
            err << text << "\n";
        } else {
            err << tb::ToString(level) << ": " << text << "\n";
        }
    });
}

GameSession::~GameSession() {
    _engine.reset();
    tb::SetLogSink({});
    tb::SetTracer({});
}

int GameSession::Start(const RunOptions& options, const std::string& traceTarget,
                       const std::string& audioOut) {
    std::ostream& err = _err;
    tb::Random::InitState(options.seed);
    if (!options.dataDir.empty()) tb::Application::SetPersistentDataPath(options.dataDir);
    RegisterAllTypes();
    tb::Resources::SetRoot(options.content);
    _failedLoadsAtStart = tb::Resources::FailedLoadCount();

    // Every content file is checked before playing but the level files, which are read and checked
    // when played, so the start does not grow with their number; --validate checks those too, as
    // `level check` does.
    std::string report;
    bool valid = options.validate ? tb::Resources::ValidateAll(&report)
                                  : tb::Resources::ValidateAllButWhenUsed(&report);
    // The font is content too: a damaged one is checked the same way the game would read it.
    if (options.validate) {
        const std::filesystem::path font = tb::Resources::Root() / tb::Font::DEFAULT_FONT;
        std::string error;
        if (std::filesystem::exists(font) && !tb::Font::Check(font, error)) {
            if (!report.empty() && report.back() != '\n') report += "\n";
            report += font.string() + ": not a usable font (" + error + ")\n";
            valid = false;
        }
    }
    // Every level file then gets the checks `level check` makes (counts that add up, toys that can
    // leave, the layout): the one check function both share.
    if (options.validate && valid) {
        std::error_code ec;
        std::vector<std::filesystem::path> levelFiles;
        for (const auto& entry : std::filesystem::directory_iterator(tb::Resources::Root() / "Levels", ec))
            if (entry.path().extension() == ".json" &&
                entry.path().filename().string().rfind("Level", 0) == 0)
                levelFiles.push_back(entry.path());
        std::sort(levelFiles.begin(), levelFiles.end());
        const std::filesystem::path root = tb::Resources::Root();
        for (const std::filesystem::path& file : levelFiles) {
            LevelRef level;
            std::string error;
            if (!ResolveLevelFile(file.string(), root.string(), root.string(), level, error)) {
                report += error + "\n";
                valid = false;
                continue;
            }
            for (const std::string& problem : CheckLevelFile(level, options.fps)) {
                report += problem + "\n";
                valid = false;
            }
        }
        tb::Resources::SetRoot(root);
    }
    if (!valid) {
        err << report;
        if (!report.empty() && report.back() != '\n') err << "\n";
        return 1;
    }

    std::ostream* trace = nullptr;
    if (traceTarget == "-") {
        trace = &_out;
    } else if (!traceTarget.empty()) {
        std::string error;
        // Written under its name line by line, so that it can be followed while the game runs; a
        // failed write removes it and fails the run.
        if (!_traceFile.Open(traceTarget, error, /*inPlace=*/true)) {
            err << "--trace: " << error << "\n";
            return 1;
        }
        trace = &_traceFile.Stream();
    }

    _engine = std::make_unique<tb::Engine>();
    tb::Engine& engine = *_engine;
    if (!audioOut.empty()) {
        std::string error;
        auto loopback = tb::OpenLoopbackAudio(audioOut, error);
        if (!loopback) {
            err << "--audio-out: " << error << "\n";
            return 1;
        }
        engine.Service<tb::AudioSystem>().SetBackend(std::move(loopback));
    }
    if (trace) {
        tb::SetTracer([trace, &engine](std::string_view channel, const std::vector<tb::TraceField>& payload) {
            const tb::TimeState& time = engine.GetTime();
            *trace << "{\"frame\":" << time.frameCount << ",\"time\":" << FormatTime(time.time)
                   << ",\"event\":" << tb::JsonQuote(channel);
            for (const auto& [key, value] : payload) *trace << "," << tb::JsonQuote(key) << ":" << value;
            // Line by line: whoever watches a running game (the window test) sees each event as
            // it happens, and a crash keeps the trace so far.
            *trace << "}\n" << std::flush;
        });
    }

    const std::string scenePath = "Scenes/" + options.scene;
    if (tb::LoadScene(engine, scenePath) == 0) {
        err << (options.sceneFrom.empty() ? "" : options.sceneFrom + ": ") << "cannot start: the scene \""
            << scenePath << "\" did not load\n";
        return 1;
    }

    if (!options.levels.empty()) {
        auto* list = engine.FindFirstActive<Template::PrefabLevelManager>();
        std::vector<tb::Prefab*> prefabs;
        std::string error;
        if (!list) {
            err << "--levels: the scene \"" << scenePath << "\" has no PrefabLevelManager\n";
            return 2;
        }
        if (!LoadLevelFolder(options.levels, prefabs, error)) {
            err << error << "\n";
            return 1;
        }
        list->levelPrefabs = prefabs;
    }
    if (auto* levels = engine.FindFirstActive<Template::BaseLevelManager>();
        levels && levels->GetLevelCount() == 0) {
        err << (std::filesystem::path(options.content) / (scenePath + ".json")).string()
            << ": level manager '" << levels->GetName()
            << "': levelPrefabs is empty; there is no level to play\n";
        return 1;
    }
    if (options.level != 0) {
        // A level the user gave is a usage mistake (exit 2); one a file gave (a replay) is the file's.
        const int code = options.levelFrom == "--level" ? 2 : 1;
        const std::string given =
            options.levelText.empty() ? std::to_string(options.level) : options.levelText;
        auto* levels = engine.FindFirstActive<Template::BaseLevelManager>();
        if (!levels) {
            err << options.levelFrom << ": the scene \"" << scenePath << "\" has no level manager\n";
            return code;
        }
        if (options.level < 1 || options.level > levels->GetLevelCount()) {
            err << options.levelFrom << ": expected a level number from 1 to " << levels->GetLevelCount()
                << ", got " << tb::Printable(given, 40) << "\n";
            return code;
        }
        levels->originalLevel = options.level;
        levels->fakeLevel = options.level;
    }
    return 0;
}

bool GameSession::ContentFailed() const {
    return tb::Resources::FailedLoadCount() != _failedLoadsAtStart;
}

bool GameSession::Finish() {
    bool ok = true;
    std::string error;
    if (_engine && !_engine->Service<tb::AudioSystem>().Backend().Finish(error)) {
        _err << "--audio-out: " << error << "\n";
        ok = false;
    }
    if (_traceFile.IsOpen() && !_traceFile.Commit(error)) {
        _err << "--trace: " << error << "\n";
        ok = false;
    }
    _out.flush();
    if (!_out) {
        _err << "toybelt: cannot write the standard output\n";
        ok = false;
    }
    return ok;
}

std::string GameSession::DescribeState() {
    return Toybelt::DescribeState(*_engine);
}

int RunSim(const SimOptions& options, std::ostream& out, std::ostream& err) {
    // A replay brings the session's start: scene, seed, level, frame rate and screen.
    SimOptions run = options;
    std::optional<Replay> replay;
    if (!options.replay.empty()) {
        std::string error;
        replay = LoadReplay(options.replay, error);
        if (!replay) {
            err << error << "\n";
            return 1;
        }
        run.scene = replay->start.scene;
        run.seed = replay->start.seed;
        run.level = replay->start.level;
        run.levelText = std::to_string(replay->start.level);
        run.levelFrom = options.replay + ":" + std::to_string(replay->start.line) + ": level";
        run.sceneFrom = options.replay + ":" + std::to_string(replay->start.line) + ": scene";
        run.fps = replay->start.fps;
        tb::Screen::SetSize(replay->start.width, replay->start.height);
    } else if (!options.shots.empty() || !options.video.empty()) {
        // The game is laid out for the screen its pictures show (the canvas, the camera's view).
        tb::Screen::SetSize(options.shotWidth, options.shotHeight);
    }
    struct RestoreScreen {
        ~RestoreScreen() { tb::Screen::ResetSize(); }
    } restoreScreen;

    // The player's game opens on the start panel; other headless runs play the level at once (as
    // soon as the UI scene is in). A replay opens where its session did.
    const bool fromStart = replay ? replay->start.fromStart : (options.bot || options.fromStart);
    bool openOnGame = !fromStart;
    OutcomeCounter outcomes;

    // --video carries the run's sound: the mix is rendered as for --audio-out (into that file when
    // it is given, else into a WAV of its own that goes once the video is written).
    if (!options.video.empty() && !VideoRecorder::CanWrite(options.video, err)) return 1;
    std::string soundWav = options.audioOut;
    struct RemoveFile {
        std::string path;
        ~RemoveFile() {
            std::error_code ec;
            if (!path.empty()) std::filesystem::remove(path, ec);
        }
    } ownSound;
    if (!options.video.empty() && soundWav.empty()) {
        static int videos = 0;
        ownSound.path =
            (std::filesystem::temp_directory_path() /
             ("toybelt-video-" + std::to_string(::getpid()) + "-" + std::to_string(++videos) + ".wav"))
                .string();
        soundWav = ownSound.path;
    }

    GameSession session(out, err);
    if (const int code = session.Start(run, options.trace, soundWav)) return code;
    tb::Engine& engine = session.Engine();
    if (replay) ApplyReplayStart(engine, replay->start);
    ReplayRecorder recorder;
    if (!OpenRecording(recorder, engine, run, fromStart, err)) return 1;
    InputFeed feed(engine, &recorder);

    // Headless, every frame is one step of the frame clock: no wall time, so runs repeat exactly.
    tb::FrameClock clock(run.fps);
    const auto dt = static_cast<float>(clock.StepSeconds());
    auto frames = std::llround(run.seconds * run.fps);
    if (replay && replay->endFrame >= 0 && !options.secondsGiven) frames = replay->endFrame;
    size_t next = 0;
    size_t nextReplayed = 0;
    std::vector<HeldKey> held;
    size_t nextShot = 0;
    std::unique_ptr<PictureTaker> pictures;
    auto TakeShot = [&](const ShotRequest& shot) {
        if (!pictures) pictures = std::make_unique<PictureTaker>();
        return pictures->Take(engine, options.shotWidth, options.shotHeight, shot.file, err);
    };
    // --video: every frame drawn offscreen goes to ffmpeg.
    VideoRecorder video;
    tb::ImageData frame;
    if (!options.video.empty()) {
        if (!video.Open(options.video, options.shotWidth, options.shotHeight, run.fps, err)) return 1;
        if (!pictures) pictures = std::make_unique<PictureTaker>();
    }
    // Taps on objects that are not there yet (the level appears in frame 1) wait for the object and
    // then for one whole frame of its life, in which it starts (a toy takes taps from its second
    // frame on).
    struct Waiting {
        ScriptedAction action;
        int64_t seenAt = -1;  // frame count when the object was first found
    };
    std::vector<Waiting> waiting;
    Bot bot;
    for (long long i = 0; i < frames; ++i) {
        if (openOnGame && OpenOnGamePanel(engine)) openOnGame = false;
        // Input due by now arrives before the next frame (and is delivered in it): replayed input
        // first, in its recorded order, then the bot and the scripted flags.
        if (replay) {
            while (nextReplayed < replay->events.size() &&
                   replay->events[nextReplayed].frame <= engine.GetTime().frameCount)
                feed.Perform(replay->events[nextReplayed++]);
        }
        if (options.bot) bot.BeforeFrame(engine, feed);
        ReleaseKeys(engine, feed, held);
        const int64_t nowFrame = engine.GetTime().frameCount;
        std::erase_if(waiting, [&](Waiting& w) {
            if (!TapObjectReady(engine, w.action)) return false;
            if (w.seenAt < 0) w.seenAt = nowFrame;
            if (nowFrame <= w.seenAt) return false;
            Perform(engine, feed, w.action, held);
            return true;
        });
        while (next < options.actions.size() && options.actions[next].time <= engine.GetTime().time + 1e-9) {
            const ScriptedAction& action = options.actions[next++];
            if (TapObjectReady(engine, action))
                Perform(engine, feed, action, held);
            else
                waiting.push_back({action});
        }
        for (int steps = clock.Advance(); steps > 0; --steps) engine.Step(dt);
        if (!options.video.empty() &&
            (!pictures->Capture(engine, options.shotWidth, options.shotHeight, frame, err) ||
             !video.AddFrame(frame, err)))
            return 1;
        while (nextShot < options.shots.size() &&
               options.shots[nextShot].time <= engine.GetTime().time + 1e-9)
            if (!TakeShot(options.shots[nextShot++])) return 1;
    }
    // Pictures asked for after the end of the run show its last frame.
    while (nextShot < options.shots.size()) {
        const ShotRequest& shot = options.shots[nextShot];
        tb::LogWarning("--shot " + FormatTime(shot.time) + ":" + shot.file + ": the run ends at " +
                       FormatTime(engine.GetTime().time) + " s; the picture shows the last frame");
        if (!TakeShot(options.shots[nextShot++])) return 1;
    }
    if (!options.video.empty()) {
        // The sound file is complete once its backend has gone.
        engine.Service<tb::AudioSystem>().SetBackend(std::make_unique<tb::SilentAudio>());
        if (!video.Close(err, soundWav)) return 1;
    }
    for (const Waiting& w : waiting)
        Perform(engine, feed, w.action, held);  // never tapped: the warning, or the tap
    std::string recordError;
    const bool recorded = recorder.End(engine.GetTime().frameCount, engine.GetTime().time, recordError);
    engine.Quit();

    if (options.state) out << DescribeState(engine, &outcomes) << "\n";
    // Every output is checked: one that could not be written whole fails the run.
    if (!recorded) err << recordError << "\n";
    if (!session.Finish() || !recorded) return 1;
    // A content file that failed to load while playing (a malformed level) said so when it did; the
    // run fails too, so that it never passes for a clean one.
    if (session.ContentFailed()) return 1;
    return 0;
}

std::string StateLine(tb::Engine& engine) {
    return DescribeState(engine);
}

std::string ScreenPointOf(tb::Engine& engine, const std::string& name) {
    tb::GameObject* target = FindActiveByName(engine, name);
    if (!target) return "";
    // A UI element: the centre of its rect, where --click presses.
    if (const auto* rect = target->GetComponent<tb::RectTransform>()) {
        const tb::Vec2 point = ScreenCenterOf(*rect);
        return FormatTime(point.x) + "," + FormatTime(point.y);
    }
    tb::Camera* camera = tb::Camera::Main();
    if (!camera) return "";
    const tb::Vec3 screen = camera->WorldToScreenPoint(TapPoint(*target));
    return FormatTime(screen.x) + "," + FormatTime(screen.y);
}

}  // namespace Toybelt
