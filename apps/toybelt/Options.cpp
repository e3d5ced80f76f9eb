/*
 * Turns the command line into a ParsedCommand with CLI11. The Add functions register flags that
 * write straight into the option structs, and validators refuse bad text while CLI11 parses.
 * Scripted input takes a second pass: its flags are only checked at first, then CollectActions
 * reads their values again in command-line order and sorts them by time. ParseCommandLine drives
 * this, picks the command kind, and as its last test for `sim` and `play` refuses outputs that
 * would overwrite an input or each other.
 */
#include "Options.h"

#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>

namespace Toybelt {
namespace {

// The message and the range label of SECONDS spell this bound out as 1000000, so a change here has
// to be made there too.
constexpr double MAX_SECONDS = 1e6;

// A game time in seconds, 0..MAX_SECONDS.
bool ParseTime(const std::string& text, double& out) {
    try {
        size_t used = 0;
        // stod stops at the first character it cannot use, so the length test below refuses "5s"
        // while "1e3" gives 1000. Text without a number, or too large for a double, throws and
        // ends as false. `out` may already be written when the result is false, so callers must
        // not use it then.
        out = std::stod(text, &used);
        return used == text.size() && std::isfinite(out) && out >= 0 && out <= MAX_SECONDS;
    } catch (...) {
        return false;
    }
}

// A number of game seconds, 0..MAX_SECONDS: NaN, infinities and words are refused (a range check alone
// lets NaN through, since it compares false with everything).
const CLI::Validator SECONDS(
    [](std::string& text) {
        double value = 0;
        return ParseTime(text, value) ? std::string()
                                      : "expected seconds from 0 to 1000000, got '" + text + "'";
    },
    "0..1000000");

bool ParseCoordinate(const std::string& text, float& out) {
    try {
        size_t used = 0;
        const double v = std::stod(text, &used);
        // Tested as a double, before the narrowing to float. Negative coordinates pass, unlike
        // negative times.
        if (used != text.size() || !std::isfinite(v) || std::abs(v) > 1e7) return false;
        out = static_cast<float>(v);
        return true;
    } catch (...) {
        return false;
    }
}

// "T:NAME"
bool ParseTap(const std::string& v, ScriptedAction& a) {
    // Splits at the first colon, so the name may hold colons itself: "2.5:Toy:A" gives time 2.5
    // and target "Toy:A". An empty name is refused here, an empty time by ParseTime.
    const size_t colon = v.find(':');
    if (colon == std::string::npos || colon + 1 >= v.size()) return false;
    a.kind = ScriptedAction::Kind::TapObject;
    a.target = v.substr(colon + 1);
    return ParseTime(v.substr(0, colon), a.time);
}

// "T:X,Y"
bool ParseTapScreen(const std::string& v, ScriptedAction& a) {
    const size_t colon = v.find(':');
    if (colon == std::string::npos) return false;
    const std::string point = v.substr(colon + 1);
    const size_t comma = point.find(',');
    if (comma == std::string::npos) return false;
    a.kind = ScriptedAction::Kind::TapScreen;
    // A surplus comma fails in the second coordinate: "1:10,20,30" leaves "20,30", of which stod
    // uses only the first two characters.
    return ParseCoordinate(point.substr(0, comma), a.x) && ParseCoordinate(point.substr(comma + 1), a.y) &&
           ParseTime(v.substr(0, colon), a.time);
}

// "T:X,Y" or "T:X,Y:HOLD"
bool ParsePress(const std::string& v, ScriptedAction& a) {
    const size_t colon = v.find(':');
    if (colon == std::string::npos) return false;
    std::string rest = v.substr(colon + 1);
    // Set before the optional part is looked for, so a value without HOLD gives 0. With
    // "1.5:100,200:0.3" the rest is "100,200:0.3"; its colon yields a hold of 0.3 and the rest
    // shrinks to "100,200".
    a.hold = 0;
    if (const size_t second = rest.find(':'); second != std::string::npos) {
        if (!ParseTime(rest.substr(second + 1), a.hold)) return false;
        rest.resize(second);
    }
    // The text is put together again without HOLD so that ParseTapScreen can judge the time and
    // the point. That function sets the kind to TapScreen, so Press has to be assigned after the
    // call.
    if (!ParseTapScreen(v.substr(0, colon) + ":" + rest, a)) return false;
    a.kind = ScriptedAction::Kind::Press;
    return true;
}

// "T:OBJECT:Operation"
bool ParseInvoke(const std::string& v, ScriptedAction& a) {
    // Cuts at the first and the last colon, which lets the object's name contain colons:
    // "3:Box:A:Open" gives time 3, target "Box:A" and operation "Open". The test below refuses a
    // single colon (both positions equal), an empty operation (last colon at the end) and an empty
    // object (the colons side by side).
    const size_t first = v.find(':');
    const size_t last = v.rfind(':');
    if (first == std::string::npos || last == first || last + 1 >= v.size() || last == first + 1)
        return false;
    a.kind = ScriptedAction::Kind::Invoke;
    a.target = v.substr(first + 1, last - first - 1);
    a.operation = v.substr(last + 1);
    return ParseTime(v.substr(0, first), a.time);
}

// "T:CODE" or "T:CODE:HOLD"
bool ParseKey(const std::string& v, ScriptedAction& a) {
    const size_t colon = v.find(':');
    if (colon == std::string::npos) return false;
    std::string rest = v.substr(colon + 1);
    a.hold = 0;
    // Same scheme as in ParsePress: "2:Space:0.5" leaves "Space" as the key's name and 0.5 as the
    // hold.
    if (const size_t second = rest.find(':'); second != std::string::npos) {
        if (!ParseTime(rest.substr(second + 1), a.hold)) return false;
        rest.resize(second);
    }
    const auto key = tb::KeyCodeFromName(rest);
    // A name that maps to KeyCode::None is refused just like an unknown one, so a parsed key
    // action always carries a real key.
    if (!key || *key == tb::KeyCode::None) return false;
    a.kind = ScriptedAction::Kind::Key;
    a.key = *key;
    return ParseTime(v.substr(0, colon), a.time);
}

// A CLI11 validator from a parse function: the value is checked as it is read, and a bad one is
// reported with what was expected.
template <class Parse>
CLI::Validator Expect(const char* expected, Parse parse) {
    // The action filled here is thrown away; only the verdict counts. CollectActions parses the
    // same text again once the order of the flags is known, so a parse function must give the same
    // answer both times and keep no state.
    return CLI::Validator(
        [expected, parse](std::string& v) -> std::string {
            ScriptedAction a;
            return parse(v, a) ? std::string() : std::string("expected ") + expected + ", got '" + v + "'";
        },
        "");
}

// The whole value is the time. The parser does not set a kind because --pause-at and --resume-at
// share it; CollectActions fills the kind in from the flag.
bool ParsePauseTime(const std::string& v, ScriptedAction& a) {
    return ParseTime(v, a.time);
}

// "T:FILE.png"
bool ParseShot(const std::string& v, ShotRequest& shot) {
    // The first colon ends the time, so later colons belong to the file name. The ending is not
    // looked at: "2:a" passes as well as "2:a.png".
    const size_t colon = v.find(':');
    if (colon == std::string::npos || colon + 1 >= v.size()) return false;
    shot.file = v.substr(colon + 1);
    return ParseTime(v.substr(0, colon), shot.time);
}

// "WxH", each 1..8192
bool ParseSize(const std::string& v, int& w, int& h) {
    // "720x1280" splits into 720 and 1280. "720x1280x2" fails because stoi leaves "x2" of the
    // second part unused, and "x1280" fails because stoi throws on the empty first part. `w` and
    // `h` may be changed even when the result is false.
    const size_t x = v.find('x');
    if (x == std::string::npos) return false;
    try {
        size_t used = 0;
        const std::string a = v.substr(0, x), b = v.substr(x + 1);
        w = std::stoi(a, &used);
        if (used != a.size()) return false;
        h = std::stoi(b, &used);
        if (used != b.size()) return false;
    } catch (...) {
        return false;
    }
    return w >= 1 && w <= 8192 && h >= 1 && h <= 8192;
}

// Registers what `sim` and `play` have in common. CLI11 keeps references to the fields of `o`, so
// `o` must stay in place until parsing is over; the values the fields hold now remain when a flag
// is not given.
void AddRunFlags(CLI::App& app, RunOptions& o) {
    app.add_option("--content", o.content, "content folder (default: the project's content/)")
        ->type_name("DIR")
        ->check([](const std::string& v) {
            return v.empty() ? std::string("expected a folder") : std::string();
        });
    app.add_option("--data-dir", o.dataDir, "persistent data folder (the save file goes there)")
        ->type_name("DIR")
        ->check([](const std::string& v) {
            return v.empty() ? std::string("expected a folder") : std::string();
        });
    app.add_option("--fps", o.fps, "fixed frames per game second, 1..1000 (default 60)")
        ->check(CLI::Range(1, 1000));
    app.add_option("--seed", o.seed, "random seed (default 1)")->check(CLI::Range(0ULL, 1ULL << 62));
    app.add_flag("--verbose", o.verbose, "also print the engine's and libraries' notes on standard error");
    app.add_flag("--validate", o.validate,
                 "check every content file before playing (by default a level file is read and checked "
                 "when it is played)");
    app.add_option(
           "--levels", o.levels,
           "play the level files of DIR (Level1.json, Level2.json, ..., inside the content folder) as "
           "the level list, e.g. a curve from level generate --count")
        ->type_name("DIR");
    // Checked against the level list once the content is read, so that a bad value is told in the
    // game's own terms ("a level number from 1 to 20").
    app.add_option("--level", o.levelText, "start at level number N (1 = the first level)")->type_name("N");
    app.add_option("--scene", o.scene,
                   "scene to start, under content/Scenes/ (default Main), e.g. Samples/Characters")
        ->type_name("NAME")
        ->check([](const std::string& v) {
            // Keeps the name a relative path below the scene folder: a leading slash, a backslash
            // and ".." anywhere in the text are refused, while inner slashes such as in
            // Samples/Characters pass.
            const bool bad = v.empty() || v.front() == '/' || v.find("..") != std::string::npos ||
                             v.find('\\') != std::string::npos;
            return bad ? std::string("expected a scene name such as Samples/Characters") : std::string();
        });
    app.add_option("--record", o.record,
                   "write the seed, the level and every tap and key as a replay (JSON lines)")
        ->type_name("FILE")
        ->check(
            [](const std::string& v) { return v.empty() ? std::string("expected a file") : std::string(); });
}

// Scripted actions keep the order in which their flags were given, so that same-time actions
// happen in command-line order.
struct ActionFlag {
    // The key by which CollectActions finds the flag in CLI11's parse order. CLI11 owns the
    // option, so the pointer is good only while the app exists.
    CLI::Option* option;
    // Reads one value of the flag. It runs twice per value, first as the check and then to fill
    // the real action.
    bool (*parse)(const std::string&, ScriptedAction&);
    // Decides what the action does, whatever kind the parser wrote: --tap and --click share
    // ParseTap, and --tap-screen and --pointer share ParseTapScreen.
    ScriptedAction::Kind kind;
};

// Adds the common flags, then those of `sim` alone. `actions` receives one entry per
// scripted-input flag, which CollectActions needs after the parse to turn the stored texts into
// actions.
void AddSimFlags(CLI::App& app, SimOptions& o, std::vector<ActionFlag>& actions) {
    AddRunFlags(app, o);
    app.add_option("--seconds", o.seconds, "game seconds to run (default 10; with --replay: as recorded)")
        ->check(SECONDS);
    app.add_option("--replay", o.replay,
                   "play a recorded session: its seed, level, frame rate, screen and input (other input "
                   "flags add to it)")
        ->type_name("FILE")
        ->check(
            [](const std::string& v) { return v.empty() ? std::string("expected a file") : std::string(); });
    app.add_option("--trace", o.trace, "write every event raise as one JSON line (- for standard output)")
        ->type_name("FILE")
        ->check([](const std::string& v) {
            return v.empty() ? std::string("expected a file or -") : std::string();
        });
    app.add_flag("--state", o.state, "print the final state as one JSON line");
    app.add_flag(
        "--bot", o.bot,
        "play by itself from the start panel on, level after level (Next after a win, Retry after a loss)");
    app.add_flag("--from-start", o.fromStart,
                 "open on the start panel as the player's game does (default: on the in-game panel)");
    app.add_option("--soak", o.soakLevels,
                   "soak: the bot plays N levels in one process with reloads, next and retry at random "
                   "moments and random pauses, then reports one JSON line (exit 1 on an undecided level "
                   "or drifting object counts)")
        ->type_name("N")
        ->check(CLI::Range(1, 100000));
    app.add_option("--audio-out", o.audioOut,
                   "render the sound mix into a 16-bit stereo WAV file, exactly each frame step's samples")
        ->type_name("FILE.wav")
        ->check([](const std::string& v) {
            return v.empty() ? std::string("expected a file name") : std::string();
        });

    // Registers one scripted-input flag and notes it in `actions`. Nothing is written to the
    // options here, so a flag added without this helper would be parsed but never become an
    // action.
    auto action = [&](const char* name, const char* help, const char* expected,
                      bool (*parse)(const std::string&, ScriptedAction&), ScriptedAction::Kind kind) {
        CLI::Option* opt =
            app.add_option(name)->description(help)->type_name(expected)->check(Expect(expected, parse));
        // TakeAll keeps the values of every repetition, and exactly one value per repetition makes
        // the n-th result belong to the n-th appearance of the flag. CollectActions counts on that
        // match.
        opt->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)->expected(1);
        // Stops the flag from swallowing further words after its value.
        opt->allow_extra_args(false);
        actions.push_back({opt, parse, kind});
    };
    action("--tap", "at game time T, tap the object named NAME (through the main camera); repeatable",
           "TIME:NAME", ParseTap, ScriptedAction::Kind::TapObject);
    action("--tap-screen",
           "at game time T, tap the screen point X,Y (pixels from the bottom left); repeatable", "TIME:X,Y",
           ParseTapScreen, ScriptedAction::Kind::TapScreen);
    action("--key",
           "at game time T, press the key CODE (e.g. Space, Alpha1, E, LeftShift, UpArrow) and release it "
           "a frame later, or after HOLD seconds; repeatable",
           "TIME:CODE[:HOLD]", ParseKey, ScriptedAction::Kind::Key);
    action("--invoke", "at game time T, run the operation of the named object's component; repeatable",
           "TIME:OBJECT:OPERATION", ParseInvoke, ScriptedAction::Kind::Invoke);
    // The same text form and parser as --tap; only the kind passed along makes it a click on a UI
    // element.
    action(
        "--click",
        "at game time T, press and release on the UI element named NAME (the centre of its rect); repeatable",
        "TIME:NAME", ParseTap, ScriptedAction::Kind::Click);
    action("--pointer", "at game time T, move the pointer to the screen point X,Y (hover); repeatable",
           "TIME:X,Y", ParseTapScreen, ScriptedAction::Kind::Pointer);
    action("--press",
           "at game time T, press the primary button at the screen point X,Y (a tap there, as a mouse "
           "press in the window is) and hold it down until a frame later, or HOLD seconds later; "
           "repeatable",
           "TIME:X,Y[:HOLD]", ParsePress, ScriptedAction::Kind::Press);
    action("--pause-at", "send the application's pause notification at game time T; repeatable", "TIME",
           ParsePauseTime, ScriptedAction::Kind::Pause);
    action("--resume-at", "send the application's resume notification at game time T; repeatable", "TIME",
           ParsePauseTime, ScriptedAction::Kind::Resume);

    app.add_option("--shot")
        ->description("draw the frame at game time T offscreen and write it to FILE.png; repeatable")
        ->type_name("TIME:FILE")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->expected(1)
        ->allow_extra_args(false)
        ->check([](const std::string& v) {
            ShotRequest shot;
            return ParseShot(v, shot) ? std::string() : "expected TIME:FILE, got '" + v + "'";
        })
        ->each([&o](const std::string& v) {
            ShotRequest shot;
            // The check above dropped its result, so the value is parsed again to be stored. Shots
            // gather in command-line order here; ParseCommandLine sorts them by time later.
            if (ParseShot(v, shot)) o.shots.push_back(shot);
        });
    app.add_option("--video", o.video,
                   "render every frame offscreen (at --shot-size) and encode it with ffmpeg into FILE.mp4")
        ->type_name("FILE")
        ->check([](const std::string& v) {
            return v.empty() ? std::string("expected a file such as creative.mp4") : std::string();
        });
    app.add_option("--shot-size")
        ->description(
            "size of --shot and --video pictures in pixels, and of the screen the game is laid out for "
            "(default 720x1280)")
        ->type_name("WxH")
        ->check([](const std::string& v) {
            // Parsed into local integers, so a refused size leaves the width and height in the
            // options as they were.
            int w = 0, h = 0;
            return ParseSize(v, w, h) ? std::string() : "expected WxH (1..8192 each), got '" + v + "'";
        })
        ->each([&o](const std::string& v) { ParseSize(v, o.shotWidth, o.shotHeight); });
}

// The actions in the order their flags appeared on the command line.
void CollectActions(const CLI::App& app, const std::vector<ActionFlag>& flags, SimOptions& o) {
    // Counts how often each flag has been met so far, which is the index of its next value. For
    // `--tap 1:A --key 1:Space --tap 0.5:B` the parse order is tap, key, tap, so the second tap
    // reads result 1. Sorted by time, the actions become B at 0.5, then A, then Space.
    std::map<const CLI::Option*, size_t> used;
    for (const CLI::Option* opt : app.parse_order()) {
        auto flag =
            std::find_if(flags.begin(), flags.end(), [&](const ActionFlag& f) { return f.option == opt; });
        // The parse order also holds flags that script no input, such as --fps; they are passed
        // over.
        if (flag == flags.end()) continue;
        const size_t i = used[opt]++;
        if (i >= opt->results().size()) continue;
        ScriptedAction a;
        // The returned verdict can be ignored because the same parser accepted this text as the
        // flag's check.
        flag->parse(opt->results()[i], a);
        // Has to follow the parse, which may have set the kind of the flag it shares its parser
        // with.
        a.kind = flag->kind;
        o.actions.push_back(a);
    }
    // Must be a stable sort: actions of equal time keep the order they had on the command line.
    std::stable_sort(o.actions.begin(), o.actions.end(),
                     [](const ScriptedAction& a, const ScriptedAction& b) { return a.time < b.time; });
}

// Shared by `check`, `solve` and `difficulty`. `generate` registers its own versions, because its
// help texts and its seed range differ.
void AddLevelFlags(CLI::App& app, LevelToolOptions& o) {
    app.add_option("--content", o.content,
                   "content folder (default: the nearest folder above the file holding Scenes/Main.json)")
        ->type_name("DIR");
    app.add_option("--fps", o.fps, "fixed frames per game second, as `sim` runs (default 60)")
        ->check(CLI::Range(1, 1000));
    app.add_option("--seed", o.seed, "the game's random seed (default 1)")
        ->check(CLI::Range(0ULL, 1ULL << 62));
    app.add_option("--jobs", o.jobs, "processes run side by side for games and seeds (default 4)")
        ->check(CLI::Range(1, 64));
}

// The bounds of the solver, for the two commands that take a finished level file and search it:
// `solve` and `difficulty`.
void AddSearchFlags(CLI::App& app, LevelToolOptions& o) {
    app.add_option("--max-nodes", o.maxNodes, "decision points the solver searches at most (default 200000)")
        ->check(CLI::Range(1LL, 1LL << 40));
    app.add_option("--max-seconds", o.maxSeconds, "wall-clock bound of one search (default 60)")
        ->check(CLI::Range(0.001, 1e6));
    app.add_option("--seeds", o.seeds, "also count the seeds 1..N that can be won (random conveyors)")
        ->type_name("N")
        ->check(CLI::Range(0, 100000));
    app.add_option("--seed-nodes", o.seedNodes,
                   "decision points searched at most for each seed of --seeds (default 100; a seed "
                   "not decided within them counts as undecided)")
        ->check(CLI::Range(1LL, 1LL << 40));
}

// All four commands write into the same LevelToolOptions. That works because exactly one of them
// can be given: fields whose flags the chosen command lacks simply keep their defaults.
void AddLevelCommands(CLI::App& app, LevelToolOptions& o) {
    CLI::App* level =
        app.add_subcommand("level", "the level designer's tools: check, solve, difficulty, generate");
    // Makes a bare `toybelt level` an error instead of a run with the default command.
    level->require_subcommand(1);
    CLI::App* check = level->add_subcommand(
        "check",
        "print what each level's toys lack and its conveyor brings; fail on a mismatch or a stuck toy");
    check->add_option("files", o.files, "level files")->required()->type_name("FILE...");
    AddLevelFlags(*check, o);
    // Runs only when this subcommand was on the command line, and so records which of the four was
    // chosen.
    check->callback([&o] { o.command = LevelToolOptions::Command::Check; });

    CLI::App* solve = level->add_subcommand(
        "solve",
        "search the taps that win the level; print the script in --tap form and the level's tightness");
    // Fills the same list as the other commands but accepts exactly one file.
    solve->add_option("file", o.files, "level file")->required()->expected(1)->type_name("FILE");
    AddLevelFlags(*solve, o);
    AddSearchFlags(*solve, o);
    // The {false} is CLI11's notation for the value a flag stores when given: --no-tightness
    // writes false into `tightness`, and without it the default of true stands.
    solve->add_flag("--no-tightness{false}", o.tightness,
                    "skip judging the alternatives of the winning line (faster)");
    solve->callback([&o] { o.command = LevelToolOptions::Command::Solve; });

    CLI::App* difficulty = level->add_subcommand(
        "difficulty", "a random player's losses and the solver's tightness, as one figure per level");
    difficulty->add_option("files", o.files, "level files")->required()->type_name("FILE...");
    AddLevelFlags(*difficulty, o);
    AddSearchFlags(*difficulty, o);
    difficulty->add_option("--games", o.games, "games of the random player (default 100)")
        ->check(CLI::Range(1, 100000));
    difficulty->add_flag("--markdown", o.markdown, "print one Markdown table, rows in level-list order");
    difficulty->callback([&o] { o.command = LevelToolOptions::Command::Difficulty; });

    CLI::App* generate = level->add_subcommand(
        "generate",
        "make a level of a given difficulty by search, proved winnable and measured (or a curve of them)");
    generate->add_option("--difficulty", o.difficulty, "the difficulty figure asked for (0.5 to 9)")
        ->type_name("D");
    // The upper end is 2^40 here, against 2^62 for the seed of the other commands.
    generate->add_option("--seed", o.seed, "the search's seed (default 1)")
        ->check(CLI::Range(0ULL, 1ULL << 40));
    generate->add_option("--toys", o.toys, "toys in the level (default: chosen by the search)")
        ->type_name("K");
    generate->add_option("--slots", o.slots, "toy slots, 3 or 4 (default: chosen)")->type_name("S");
    generate->add_option("--colours", o.colours, "colours of the toys (default: chosen)")->type_name("C");
    generate->add_option("--out", o.out, "the level file to write")->type_name("FILE");
    // The range starts at 1, so the default of 0 cannot be typed and still tells that no curve was
    // asked for.
    generate->add_option("--count", o.count, "make a curve of N levels instead (with --out-dir)")
        ->type_name("N")
        ->check(CLI::Range(1, 10000));
    generate->add_option("--from", o.from, "the curve's first difficulty (default 1)")->type_name("D");
    generate->add_option("--to", o.to, "the curve's last difficulty (default 9)")->type_name("D");
    generate->add_option("--out-dir", o.outDir, "the folder for the curve's Level1.json ... LevelN.json")
        ->type_name("DIR");
    generate
        ->add_option("--content", o.content, "content folder the levels are built from (default: content)")
        ->type_name("DIR");
    generate->add_option("--fps", o.fps, "fixed frames per game second (default 60)")
        ->check(CLI::Range(1, 1000));
    generate
        ->add_option("--jobs", o.jobs, "processes run side by side for the random player's games (default 4)")
        ->check(CLI::Range(1, 64));
    generate->callback([&o] { o.command = LevelToolOptions::Command::Generate; });
}

// --level's text as a number: 1..1000000, else -1 (told against the level list once it is known).
void ReadLevelNumber(RunOptions& o) {
    // Without --level the number keeps its default, which differs from the -1 given for text that
    // is no valid level.
    if (o.levelText.empty()) return;
    int value = 0;
    const char* end = o.levelText.data() + o.levelText.size();
    // from_chars accepts neither leading spaces nor a plus sign, and reports overflow as an error
    // instead of throwing. "12" gives 12; "0", "3x", "+3" and "99999999999" all give -1, the last
    // three through the error code or the end test.
    const auto [stop, failed] = std::from_chars(o.levelText.data(), end, value);
    o.level = failed == std::errc() && stop == end && value >= 1 && value <= 1000000 ? value : -1;
}

// A file as the system knows it: its device and inode when it exists, else its absolute path with
// "." and ".." taken out (two names of one file not made yet).
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string path;
    bool operator==(const FileIdentity& o) const {
        // Two existing files are one when device and inode agree, which also catches hard links
        // and symbolic links. Files not made yet compare by path, and an existing file never
        // equals a missing one.
        return exists == o.exists && (exists ? device == o.device && inode == o.inode : path == o.path);
    }
};

FileIdentity IdentityOf(const std::string& file) {
    FileIdentity id;
    struct stat st {};
    // stat follows symbolic links, so a link and its target get the same identity.
    if (::stat(file.c_str(), &st) == 0) {
        id.exists = true;
        id.device = st.st_dev;
        id.inode = st.st_ino;
    } else {
        std::error_code ec;
        // weakly_canonical resolves the part of the path that exists and tidies the rest as text,
        // so "new/./a.log" and "new/a.log" come out equal. The error codes keep a bad path from
        // throwing.
        id.path = std::filesystem::weakly_canonical(std::filesystem::absolute(file, ec), ec).generic_string();
    }
    return id;
}

// The files a run reads and writes, by flag: an output naming an input, or two outputs naming one
// file, would overwrite what the run needs or cut one output with the other. Standard output ("-")
// and devices (a write to /dev/null or /dev/full harms nothing) are left out. Empty when they differ.
std::string SameFileClash(const std::vector<std::pair<std::string, std::string>>& inputs,
                          const std::vector<std::pair<std::string, std::string>>& outputs) {
    struct Named {
        std::string flag, file;
        FileIdentity id;
    };
    auto identify = [](const std::vector<std::pair<std::string, std::string>>& list) {
        std::vector<Named> named;
        for (const auto& [flag, file] : list) {
            // An empty name means that the flag was not given.
            if (file.empty() || file == "-") continue;
            struct stat st {};
            // A name that stat cannot find fails the first test and stays in the list, since two
            // outputs may both be about to create it.
            if (::stat(file.c_str(), &st) == 0 && (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))) continue;
            named.push_back({flag, file, IdentityOf(file)});
        }
        return named;
    };
    const std::vector<Named> in = identify(inputs), out = identify(outputs);
    // Each output is held against every input, then against the outputs before it, so a pair is
    // looked at once and the message opens with the later flag. With --trace run.log and --record
    // run.log, the second output finds the first and the text starts with "--record".
    for (size_t i = 0; i < out.size(); ++i) {
        for (const Named& input : in)
            if (out[i].id == input.id)
                return out[i].flag + ": '" + out[i].file + "' is the " + input.flag +
                       " file this run reads; write to another file";
        for (size_t j = 0; j < i; ++j)
            if (out[i].id == out[j].id)
                return out[i].flag + ": '" + out[i].file + "' is also the " + out[j].flag +
                       " file; give each output a file of its own";
    }
    // ParseCommandLine assigns this result to its error text, where empty means success.
    return "";
}

// CLI11's messages, shortened to one line that names the flag.
std::string OneLine(const CLI::Error& e) {
    std::string text = e.what();
    // Line breaks become spaces, and the loop below then drops those left at the end, so a message
    // that closed with a line break does not trail blanks.
    std::replace(text.begin(), text.end(), '\n', ' ');
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

std::optional<ParsedCommand> ParseCommandLine(const std::vector<std::string>& input, std::string& error) {
    // A copy, because "sim" may be put in front: {"--seconds", "5"} becomes {"sim", "--seconds",
    // "5"}. A leading --help or -h is left alone and so asks for the help of the whole program.
    std::vector<std::string> args = input;
    // Flags without a subcommand belong to `sim`.
    if (!args.empty() && args[0].rfind('-', 0) == 0 && args[0] != "--help" && args[0] != "-h")
        args.insert(args.begin(), "sim");

    // Declared before the app, whose options and callbacks refer to its fields, so that it
    // outlives them.
    ParsedCommand cmd;
    CLI::App app("Toybelt: a casual 3D puzzle. Tap a toy to send it to a free slot.", "toybelt");
    // No subcommand is allowed too: an empty command line parses and ends in the `sim` branch
    // below with all defaults.
    app.require_subcommand(0, 1);
    app.set_help_all_flag("--help-all", "every subcommand's flags");

    CLI::App* sim = app.add_subcommand("sim", "run the game headless with a fixed frame step");
    std::vector<ActionFlag> actionFlags;
    AddSimFlags(*sim, cmd.sim, actionFlags);

    CLI::App* play = app.add_subcommand("play", "play the game in a window");
    AddRunFlags(*play, cmd.play);
    play->add_option("--width", cmd.play.width, "window width in screen points (default 720)")
        ->check(CLI::Range(1, 16384));
    play->add_option("--height", cmd.play.height, "window height in screen points (default 1280)")
        ->check(CLI::Range(1, 16384));
    play->add_option("--seconds", cmd.play.seconds,
                     "quit after this many game seconds (default: when closed)")
        ->check(SECONDS);
    play->add_option("--trace", cmd.play.trace,
                     "write every event raise as one JSON line (- for standard output)")
        ->type_name("FILE")
        ->check([](const std::string& v) {
            return v.empty() ? std::string("expected a file or -") : std::string();
        });
    play->add_flag("--state", cmd.play.state, "print the final state as one JSON line");
    play->add_option("--edit", cmd.play.edit,
                     "edit a level file: click a toy, 1-5 add or remove its parts, C its colour, arrows "
                     "move it, S saves")
        ->type_name("FILE");
    play->add_flag("--watch", cmd.play.watch,
                   "build the level again when its file changes on disk (looked at once a second)");

    AddLevelCommands(app, cmd.level);

    // CLI11 wants argv in reverse order.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        // CLI11 reports a request for help by throwing, and those exception classes derive from
        // ParseError. The two help handlers must therefore stand before the general one, or --help
        // would come back as an error.
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        cmd.kind = ParsedCommand::Kind::Help;
        // Walks down the subcommands that were parsed, so the innermost one answers: for `level
        // solve --help` it goes from the app to `level` to `solve` and prints the flags of
        // `solve`.
        CLI::App* which = &app;
        for (CLI::App* sub = &app; sub && !sub->get_subcommands().empty();)
            which = sub = sub->get_subcommands().back();
        cmd.help = which->help();
        return cmd;
    } catch (const CLI::CallForAllHelp&) {
        cmd.kind = ParsedCommand::Kind::Help;
        cmd.help = app.help("", CLI::AppFormatMode::All);
        return cmd;
    } catch (const CLI::ParseError& e) {
        error = OneLine(e);
        return std::nullopt;
    }

    if (app.got_subcommand("level")) {
        cmd.kind = ParsedCommand::Kind::Level;
    } else if (play->parsed()) {
        cmd.kind = ParsedCommand::Kind::Play;
        ReadLevelNumber(cmd.play);
        cmd.verbose = cmd.play.verbose;
        // The level file being edited counts as an input, so a trace or a recording cannot be
        // written over it.
        error = SameFileClash({{"--edit", cmd.play.edit}},
                              {{"--trace", cmd.play.trace}, {"--record", cmd.play.record}});
    } else {
        cmd.kind = ParsedCommand::Kind::Sim;
        // Only possible after the parse, as it needs CLI11's parse order and stored results, and
        // while the app is alive, as the flags point to its options.
        CollectActions(*sim, actionFlags, cmd.sim);
        // Sorted like the actions: shots of the same time stay in command-line order.
        std::stable_sort(cmd.sim.shots.begin(), cmd.sim.shots.end(),
                         [](const ShotRequest& a, const ShotRequest& b) { return a.time < b.time; });
        // The value alone cannot tell a typed 10 from the default of 10, so the count of the flag
        // is kept for telling them apart.
        cmd.sim.secondsGiven = sim->count("--seconds") > 0;
        ReadLevelNumber(cmd.sim);
        cmd.verbose = cmd.sim.verbose;
        std::vector<std::pair<std::string, std::string>> outputs = {{"--trace", cmd.sim.trace},
                                                                    {"--record", cmd.sim.record},
                                                                    {"--audio-out", cmd.sim.audioOut},
                                                                    {"--video", cmd.sim.video}};
        // Each shot enters as an output of its own, so `--shot 1:a.png --shot 2:a.png` is refused
        // as two outputs to one file.
        for (const ShotRequest& shot : cmd.sim.shots) outputs.push_back({"--shot", shot.file});
        error = SameFileClash({{"--replay", cmd.sim.replay}}, outputs);
    }
    // The level branch leaves `error` as it was passed in, so the caller has to hand over an empty
    // string or a good level command would return nothing.
    if (!error.empty()) return std::nullopt;
    return cmd;
}

}  // namespace Toybelt
