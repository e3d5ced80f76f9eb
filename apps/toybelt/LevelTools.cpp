/*
 * Checks level files, finds winning tap scripts for them and rates their difficulty. RunLevelTool
 * picks the command; Check, Solve and Difficulty send their files through CheckOne, which resolves
 * the path, loads the template and gathers counts and problems in a LevelFacts. Solving and rating
 * go on only for a file without problems: they start a PlaySession and give it to the search or to
 * the modelled players. The steps share process-wide state (resource root, log sink, screen size,
 * data path), so the root has to be set before a template is loaded. Draws of a random conveyor
 * are judged in forked children, which report their verdict as an exit code.
 */
#include "LevelTools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include "LevelGenerate.h"
#include "LevelModel.h"
#include "LevelPlay.h"
#include "Sim.h"
#include "game/LevelEdit/LayoutCheck.h"
#include "game/LevelEdit/ToyEdit.h"
#include "game/PartBoxModule/BoxTrail.h"
#include "game/Registration/GameTypes.h"
#include "game/ToyModule/Toy.h"
#include "game/ToySlots/ToySlotHandler.h"
#include "platform/app/Application.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/camera/Camera.h"
#include "platform/camera/Screen.h"
#include "platform/core/FileKind.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/scene/EngineApi.h"
#include "template/InputModule/MouseDownInput.h"
#include "template/ObjectTrailModule/ObjectTrail.h"

namespace Toybelt {
namespace {

namespace fs = std::filesystem;
using Template::ColorType;

// These serve twice: as the tool's exit status and as the verdict a child of SolveDraws hands
// back, so they must stay distinct and fit in one byte. Solve and Check return 2 when the file
// arguments are wrong.
constexpr int EXIT_OK = 0;
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_BOUND = 3;

// --- Finding a level's content folder ------------------------------------------------------------

bool ResolveLevel(const std::string& file, const LevelToolOptions& options, LevelRef& level,
                  std::string& error) {
    std::error_code ec;
    // Links and ".." are resolved here and for the root below, because the two paths are later
    // compared by their text alone.
    const fs::path path = fs::weakly_canonical(fs::absolute(file, ec), ec);
    // Told before anything opens it: a pipe would block the open, /dev/zero would never end.
    if (const tb::FileKind kind = ec ? tb::FileKind::Missing : tb::KindOf(path);
        kind != tb::FileKind::Regular) {
        error = kind == tb::FileKind::Missing ? file + ": no such level file"
                                              : file + ": is " + tb::Describe(kind) + ", not a level file";
        return false;
    }
    fs::path root;
    if (!options.content.empty()) {
        root = fs::weakly_canonical(fs::absolute(options.content, ec), ec);
    } else {
        // Walks up from the file's folder and takes the nearest one holding Scenes/Main.json: for
        // /game/Content/Levels/Level3.json it tries /game/Content/Levels, then /game/Content.
        for (fs::path dir = path.parent_path(); !dir.empty(); dir = dir.parent_path()) {
            if (fs::is_regular_file(dir / "Scenes" / "Main.json", ec)) {
                root = dir;
                break;
            }
            // The parent of the root directory is the root directory itself, so without this stop
            // the loop would not end.
            if (dir == dir.root_path()) break;
        }
        // No folder above the file is a content folder, so the default one is taken; the test
        // below still rejects a file that lies outside it.
        if (root.empty()) root = fs::weakly_canonical(fs::absolute(options.defaultContent, ec), ec);
    }
    // The result is empty when no relative path can be formed, and starts with ".." when the file
    // lies outside the root.
    const fs::path relative = path.lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..") {
        error = file + ": not inside the content folder " + root.generic_string() +
                " (a level file lies under a folder holding Scenes/Main.json, or --content names it)";
        return false;
    }
    std::string resource = relative.generic_string();
    // Resources are named without their extension, so Levels/Level3.json becomes "Levels/Level3".
    // A file named just ".json" directly under the root keeps its name instead of becoming an
    // empty one.
    if (resource.size() > 5 && resource.substr(resource.size() - 5) == ".json")
        resource.resize(resource.size() - 5);
    level.content = root;
    level.resource = resource;
    level.display = file;
    return true;
}

// "// Level 3: blocking rows" -> "blocking rows": the idea a level file states in its first line.
std::string LevelIdea(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    // A file that cannot be opened or is empty leaves the line empty and also ends here, with no
    // idea to show.
    if (line.rfind("//", 0) != 0) return "";
    line = line.substr(2);
    // The text up to the colon is dropped only when "Level" stands before it, so "// Rows: two by
    // two" stays "Rows: two by two".
    if (const size_t colon = line.find(':'); colon != std::string::npos && line.find("Level") < colon)
        line = line.substr(colon + 1);
    const size_t first = line.find_first_not_of(' ');
    return first == std::string::npos ? "" : line.substr(first);
}

// The map sorts by colour, so the "toys lack" and "conveyor brings" lines list their colours in
// the same order and can be compared by eye.
std::string ColorCounts(const std::map<ColorType, int>& counts) {
    std::string text;
    for (const auto& [color, n] : counts) {
        if (!text.empty()) text += ", ";
        text += std::string(Template::ColorName(color)) + " " + std::to_string(n);
    }
    return text.empty() ? "nothing" : text;
}

// --- The static check ----------------------------------------------------------------------------

struct LevelFacts {
    // The counts stay at zero when the template does not build, which ExamineAll takes as a level
    // that cannot start.
    int toys = 0;
    int slots = 0;
    int boxes = 0;
    bool randomConveyor = false;
    std::vector<int> winnableSeeds;  // the draws a random conveyor lists
    std::map<ColorType, int> lack;   // parts the toys lack, by colour
    std::map<ColorType, int> bring;  // boxes the conveyor brings, by colour
    std::vector<std::string> problems;
    LevelModel model;  // the level reduced to its rules (the conveyor in its listed order)
};

// Builds the level as placed in the editor (woken, not started: nothing has run its Init) and
// checks its toys, slots and conveyor.
LevelFacts ExamineLevel(const LevelRef& level, tb::Prefab& prefab) {
    LevelFacts facts;
    auto problem = [&](const std::string& what) { facts.problems.push_back(level.display + ": " + what); };
    // This engine ends with the function. The facts therefore take names, counts and indices out
    // of the scene and no pointers to its objects.
    tb::Engine engine;
    tb::GameObject* root = tb::Instantiate(prefab, nullptr);
    if (!root) {
        problem("the template did not build");
        return facts;
    }

    // The order of this list is part of the result: model.toys is filled in the same order, and a
    // blocker is stored as its index here.
    std::vector<Toy*> toys;
    root->GetComponentsInChildren(toys);
    facts.toys = static_cast<int>(toys.size());
    std::vector<ToySlotHandler*> slotSets;
    root->GetComponentsInChildren(slotSets);
    for (ToySlotHandler* set : slotSets) facts.slots += static_cast<int>(set->slots.size());
    std::vector<BoxTrail*> trails;
    root->GetComponentsInChildren(trails);

    // The two counters, as a designer would apply them.
    for (Toy* toy : toys) {
        // The helper is added to the built instance. The loops below fetch it again with
        // GetComponent to ask how many parts the toy lacks.
        auto* edit = toy->GetGameObject().AddComponent<ToyEdit>();
        edit->toy = toy;
    }
    auto* missing = root->AddComponent<MissingPartCounter>();
    facts.lack = missing->Count();
    // Only the first BoxTrail is examined. Without one, `bring` stays empty, and ExamineAll relies
    // on that to skip the layout.
    if (!trails.empty()) {
        auto* trailCounter = root->AddComponent<TrailPartCounter>();
        trailCounter->boxTrail = trails.front();
        facts.bring = trailCounter->Count();
        facts.randomConveyor = trails.front()->objectTrailData.generateRandomly;
        facts.winnableSeeds = trails.front()->objectTrailData.winnableSeeds;
    }
    for (const auto& [color, n] : facts.bring) facts.boxes += n;

    if (toys.empty()) problem("Toys: the level has no toys");
    if (facts.slots == 0) problem("Slots: the level has no toy slots");
    if (trails.empty()) {
        problem("Conveyor: the level has no BoxTrail");
    } else {
        const BoxTrail& trail = *trails.front();
        const std::string field = trail.GetName() + ": BoxTrail.objectTrailData.generationGroups";
        const auto& groups = trail.objectTrailData.generationGroups;
        if (groups.empty()) problem(field + ": the conveyor has no boxes");
        // The index in the message is the group's place in the level file's list, counted from 0,
        // so the designer can go straight to the entry.
        for (size_t i = 0; i < groups.size(); ++i)
            if (groups[i].CountWithColor < 1)
                problem(field + "[" + std::to_string(i) +
                        "].CountWithColor: " + std::to_string(groups[i].CountWithColor) + " is below 1");
    }
    for (Toy* toy : toys) {
        auto* edit = toy->GetGameObject().GetComponent<ToyEdit>();
        if (edit && edit->MissingPartCount() <= 0)
            problem(toy->GetName() + ": has all five parts; it would hold its slot forever");
    }
    // Colours are collected from both sides, so one that stands on a single side is compared too:
    // toys lacking 2 parts of a colour that no box brings gives 0 against 2.
    std::set<ColorType> colors;
    for (const auto& [c, n] : facts.lack) colors.insert(c);
    for (const auto& [c, n] : facts.bring) colors.insert(c);
    if (!trails.empty())
        for (ColorType c : colors) {
            const int lack = facts.lack.count(c) ? facts.lack.at(c) : 0;
            const int bring = facts.bring.count(c) ? facts.bring.at(c) : 0;
            if (lack != bring)
                problem(std::string(Template::ColorName(c)) + ": the conveyor brings " +
                        std::to_string(bring) + " parts, the toys lack " + std::to_string(lack));
        }

    // Which toys can ever leave their place: a toy is blocked while another collider stands in its
    // probe; it gets free only when every toy in its way has left (a wall or a cycle never does).
    std::map<const Toy*, std::vector<const Toy*>> blockers;
    // Holds the first obstacle that is not another toy, by name, for the message. A toy entered
    // here can't become free, whatever its other blockers do.
    std::map<const Toy*, std::string> walls;
    for (Toy* toy : toys) {
        // A toy without a probe gets no blockers and no wall, so the search for free toys accepts
        // it in its first round.
        const tb::BoxCollider* probe = toy->inputBlockCollider.Get();
        if (!probe) continue;
        const tb::Transform& t = probe->GetTransform();
        // The overlap query is given half the probe's size, measured from its centre: a probe 2
        // wide reaches 1 to each side.
        for (tb::Collider* c : tb::Physics::OverlapBox(t.Position(), probe->size * 0.5f, t.Rotation())) {
            if (c->GetGameObject().CompareTag(Template::PhysicsUtility::INPUT_BLOCK_TAG)) continue;
            const Toy* owner = c->GetGameObject().GetComponentInParent<Toy>(true);
            // A blocking toy is entered once for each of its colliders found in the probe; the
            // repeats are dropped when the model is built. A collider of the toy itself counts as
            // a wall.
            if (owner && owner != toy) {
                blockers[toy].push_back(owner);
            } else if (!walls.count(toy)) {
                walls[toy] = owner ? "its own " + c->GetGameObject().name : c->GetGameObject().name;
            }
        }
    }
    // The rules of the level: who stands in whose way, what each lacks, the boxes in order.
    facts.model.slots = facts.slots;
    for (Toy* toy : toys) {
        ModelToy m;
        // A toy without a colour component counts as Red, here and in the reachability check
        // below, so the model and the messages agree.
        m.color = static_cast<int>(
            toy->colorComponent.Get() ? toy->colorComponent.Get()->CurrentColorEditMode() : ColorType::Red);
        const auto* edit = toy->GetGameObject().GetComponent<ToyEdit>();
        m.parts = edit ? edit->MissingPartCount() : 0;
        // Blockers turn from pointers into indices, each kept once: two colliders of toys[4] in
        // the probe give a single 4. Walls do not enter the model; a toy with a wall is reported
        // as a problem below instead.
        for (const Toy* b : blockers[toy])
            for (size_t i = 0; i < toys.size(); ++i)
                if (toys[i] == b &&
                    std::find(m.blockers.begin(), m.blockers.end(), static_cast<int>(i)) == m.blockers.end())
                    m.blockers.push_back(static_cast<int>(i));
        facts.model.toys.push_back(m);
    }
    // Groups are written out box by box in their listed order: a group of 2 red followed by a
    // group of 1 blue becomes red, red, blue. A count below 1 adds nothing and has been reported
    // above.
    if (!trails.empty())
        for (const auto& g : trails.front()->objectTrailData.generationGroups)
            for (int i = 0; i < g.CountWithColor; ++i)
                facts.model.conveyor.push_back(static_cast<int>(g.ColorType));

    // Grows the set of toys that can get away until a round adds none. With C behind B behind A,
    // listed as C, B, A, round one frees A, round two B, round three C, and the fourth ends the
    // loop. Toys blocking each other in a ring are not added, because each waits for another.
    std::set<const Toy*> free;
    for (bool grew = true; grew;) {
        grew = false;
        for (const Toy* toy : toys) {
            if (free.count(toy) || walls.count(toy)) continue;
            const auto& in = blockers[toy];
            if (std::all_of(in.begin(), in.end(), [&](const Toy* b) { return free.count(b) > 0; })) {
                free.insert(toy);
                grew = true;
            }
        }
    }
    // Colours that at least one freed toy has; a box of another colour would come to the front
    // with no toy able to serve it.
    std::set<ColorType> reachable;
    for (const Toy* toy : toys) {
        const ColorType color =
            toy->colorComponent.Get() ? toy->colorComponent.Get()->CurrentColorEditMode() : ColorType::Red;
        if (free.count(toy)) {
            reachable.insert(color);
            continue;
        }
        // The message names the wall if there is one, else the first blocker that is stuck itself.
        // A blocker that can leave is not the cause and is passed over.
        std::string why = walls.count(toy) ? walls.at(toy) : "";
        if (why.empty())
            for (const Toy* b : blockers[toy])
                if (!free.count(b)) {
                    why = b->GetName();
                    break;
                }
        problem(toy->GetName() + ": can never leave its place (blocked by " + why + ")");
    }
    // This is separate from the balance of parts above: a colour can have equal counts on both
    // sides and still fail here because its toys are all walled in.
    for (const auto& [c, n] : facts.bring)
        if (!reachable.count(c))
            problem(std::string(Template::ColorName(c)) + ": no " + Template::ColorName(c) +
                    " toy can reach a slot");
    return facts;
}

// Loads the level's template; false with one message naming the file (and field) on failure.
tb::Prefab* LoadLevel(const LevelRef& level, std::ostream& err) {
    // The types and the root come before the load, since the level's resource name is relative to
    // that root. This runs again for every file of a command.
    RegisterAllTypes();
    tb::Resources::SetRoot(level.content);
    const tb::Resources::LoadResult loaded = tb::Resources::TryLoad(level.resource);
    if (loaded.error.IsSet()) {
        err << loaded.error.Text() << "\n";
        return nullptr;
    }
    // Another kind of asset can load without an error, so its type is tested as well.
    auto* prefab = dynamic_cast<tb::Prefab*>(loaded.asset);
    if (!prefab) {
        err << level.display << ": type: a level file is a \"Prefab\" template\n";
        return nullptr;
    }
    return prefab;
}

// Declared ahead of its definition in the solving section, because LayoutLines needs it first.
fs::path ScratchDataDir();

// The layout problems of the level as the game places it (the Main scene around it, the camera
// settled at the play view, the screen the reference phone's), one line each naming the level and
// the toy.
std::vector<std::string> LayoutLines(const LevelRef& level, int fps) {
    std::vector<std::string> lines;
    // The screen size belongs to the whole process, so the old one is kept here and put back at
    // the end.
    const int width = tb::Screen::Width(), height = tb::Screen::Height();
    tb::Screen::SetSize(LAYOUT_SCREEN_WIDTH, LAYOUT_SCREEN_HEIGHT);
    tb::Application::SetPersistentDataPath(ScratchDataDir());
    {
        // The session lives in a block of its own so that it is gone before the old screen size
        // returns. It uses seed 1 whatever seed the command was given, so the layout verdict does
        // not change with --seed.
        PlaySession session;
        std::string error;
        if (!session.Start(level, 1, fps, error)) {
            lines.push_back(error);
        } else {
            // The glide has to end first, because the layout is judged through the camera where
            // the player will see it.
            session.Settle();
            tb::Camera* camera = tb::Camera::Main();
            tb::GameObject* root = session.LevelObject();
            if (!camera || !root) {
                lines.push_back(level.display +
                                ": the level has no camera or no level object to judge its layout by");
            } else {
                for (const LayoutProblem& p : CheckLayout(session.Engine(), *root, *camera))
                    lines.push_back(level.display + ": " + p.Text());
            }
        }
    }
    tb::Screen::SetSize(width, height);
    return lines;
}

// Everything `level check` finds wrong with a loaded level: its counts, its stuck toys, its layout.
LevelFacts ExamineAll(const LevelRef& level, tb::Prefab& prefab, int fps) {
    // The engine inside ExamineLevel has ended by the time this returns, so it does not overlap
    // with the one LayoutLines starts.
    LevelFacts facts = ExamineLevel(level, prefab);
    // A level without toys, slots or a conveyor does not start; its layout says nothing more.
    if (facts.toys == 0 || facts.slots == 0 || facts.bring.empty()) return facts;
    for (std::string& line : LayoutLines(level, fps)) facts.problems.push_back(std::move(line));
    return facts;
}

// `ok` stays false on each early return of CheckOne. The level and the facts may then be unfilled,
// so callers test it before using them.
struct Examined {
    LevelRef level;
    LevelFacts facts;
    bool ok = false;
};

// Resolves, loads and checks one file; prints the counters and the problems or the summary.
Examined CheckOne(const std::string& file, const LevelToolOptions& options, std::ostream& out,
                  std::ostream& err, bool quiet) {
    Examined e;
    std::string error;
    if (!ResolveLevel(file, options, e.level, error)) {
        err << error << "\n";
        return e;
    }
    // LoadLevel has already written its message when it returns null, so nothing is added here.
    tb::Prefab* prefab = LoadLevel(e.level, err);
    if (!prefab) return e;
    e.facts = ExamineAll(e.level, *prefab, options.fps);
    // The counters come before the problems and are printed for a failing level too, where they
    // help to find the colour that is off. `quiet` silences this output but not the problems.
    if (!quiet) {
        out << e.level.display << ": toys lack      " << ColorCounts(e.facts.lack) << "\n";
        out << e.level.display << ": conveyor brings " << ColorCounts(e.facts.bring) << "\n";
    }
    for (const std::string& p : e.facts.problems) err << p << "\n";
    e.ok = e.facts.problems.empty();
    if (e.ok && !quiet)
        out << e.level.display << ": ok: " << e.facts.toys << " toys, " << e.facts.slots << " slots, "
            << e.facts.boxes << " boxes in " << e.facts.bring.size() << " colours"
            << (e.facts.randomConveyor ? ", random conveyor" : "") << "\n";
    return e;
}

// --- Solving -------------------------------------------------------------------------------------

fs::path ScratchDataDir() {
    // The process number keeps tools running side by side out of each other's files. The path is
    // the same on each call within one process, which is how RunLevelTool finds the folder again
    // to delete it.
    std::error_code ec;
    fs::path dir = fs::temp_directory_path(ec) / ("toybelt-level-tools-" + std::to_string(getpid()));
    return dir;
}

// Writes the taps as arguments of `toybelt sim`: one on ToyA at 1.5 s becomes "--tap 1.5000:ToyA".
// Four decimals are much finer than a frame, which lasts about 0.0167 s at 60 fps.
std::string ScriptText(const std::vector<ScriptedAction>& script) {
    std::string text;
    for (const ScriptedAction& a : script) {
        char t[32];
        std::snprintf(t, sizeof t, "%.4f", a.time);
        if (!text.empty()) text += " ";
        text += std::string("--tap ") + t + ":" + a.target;
    }
    return text;
}

// Whole seconds, rounded up, plus two for the game to run on after the win was decided: 12.3 gives
// 13 + 2 = 15. Both replays and the printed command use this, so they cover the same time.
int SimSeconds(double endTime) {
    return static_cast<int>(std::ceil(endTime)) + 2;
}

// Plays the script through the runner exactly as `toybelt sim --level N` does; true when it wins.
bool ReplayWins(const LevelRef& level, int levelNumber, const LevelToolOptions& options,
                const SolveResult& solved, std::string& finalState) {
    SimOptions sim;
    sim.content = level.content.string();
    sim.dataDir = ScratchDataDir().string();
    sim.level = levelNumber;
    // Seed and frame rate must be those of the search, because the taps are timed to its frames.
    sim.seed = options.seed;
    sim.fps = options.fps;
    sim.seconds = SimSeconds(solved.endTime);
    sim.state = true;
    sim.actions = solved.script;
    std::ostringstream out, err;
    RunSim(sim, out, err);
    std::istringstream lines(out.str());
    std::string line;
    // Later State events overwrite earlier ones, so the last one decides. If none was printed, the
    // text stays empty and the replay counts as not won.
    while (std::getline(lines, line))
        if (line.find("\"event\":\"State\"") != std::string::npos) finalState = line;
    return finalState.find("\"gameState\":\"Completed\"") != std::string::npos;
}

// The same for a level the Main scene does not list: replayed in a session of its own.
bool ReplayWinsUnlisted(const LevelRef& level, const LevelToolOptions& options, const SolveResult& solved) {
    PlaySession session;
    std::string error;
    if (!session.Start(level, options.seed, options.fps, error)) return false;
    size_t next = 0;
    const double end = SimSeconds(solved.endTime);
    while (session.Time() < end) {
        // The small allowance absorbs rounding in the summed frame times, so that a tap due now is
        // not put off by a frame. Taps due at the same time are all made, in script order, before
        // the frame is stepped.
        while (next < solved.script.size() && solved.script[next].time <= session.Time() + 1e-9)
            PerformAction(session.Engine(), solved.script[next++]);
        session.Frame();
    }
    return session.Won();
}

// Counts over the decisions of a winning line. Undecided choices are left out of the ratio: 10
// choices with 2 undecided and 4 losing give 4 / 8 = 0.5. With nothing decided it is 0, which
// avoids a division by zero.
struct Tightness {
    int choices = 0;
    int losing = 0;
    int undecided = 0;
    double Ratio() const {
        const int decided = choices - undecided;
        return decided > 0 ? static_cast<double>(losing) / decided : 0.0;
    }
};

// Adds up choices and not ratios, so a step with many choices weighs more: 1 of 2 and 0 of 8
// losing make 1 / 10 = 0.1, where the mean of the two steps would be 0.25.
Tightness SumTightness(const SolveResult& r) {
    Tightness t;
    for (const StepReport& s : r.steps) {
        t.choices += s.choices;
        t.losing += s.losing;
        t.undecided += s.undecided;
    }
    return t;
}

// The bound for judging one alternative is not an option of the tool; it keeps the default from
// SolveOptions.
SolveOptions SearchOptions(const LevelToolOptions& options, bool tightness) {
    SolveOptions s;
    s.maxNodes = options.maxNodes;
    s.maxSeconds = options.maxSeconds;
    s.tightness = tightness;
    return s;
}

// Solves the level once for each draw of its random conveyor in `seeds`, `jobs` at a time, each
// searched up to --seed-nodes decision points; the verdicts in the same order.
std::vector<SolveResult::Verdict> SolveDraws(const LevelRef& level, const LevelToolOptions& options,
                                             const std::vector<int>& seeds) {
    std::vector<SolveResult::Verdict> verdicts(seeds.size(), SolveResult::Verdict::NoWin);
    size_t next = 0;
    std::map<pid_t, size_t> running;
    // Empties the stdio buffers before the forks, so that no child starts with a copy of text the
    // parent has yet to write.
    std::fflush(nullptr);
    // Only the verdict of a draw is used, so the costly judging of alternatives is switched off.
    SolveOptions search = SearchOptions(options, false);
    // A draw is searched by decision points only, never by the clock, so that the count repeats
    // on any machine; a losing draw is often decided only at its bound (undecided).
    search.maxNodes = std::min<long long>(search.maxNodes, options.seedNodes);
    // About 31 years, which leaves the number of decision points as the bound that matters.
    search.maxSeconds = 1e9;
    while (next < seeds.size() || !running.empty()) {
        // Starts children until `jobs` of them run, then waits for one to end before starting the
        // next. A job count below 1 is taken as 1, or the loop would start nothing.
        while (next < seeds.size() && static_cast<int>(running.size()) < std::max(1, options.jobs)) {
            const pid_t pid = fork();
            if (pid == 0) {
                // The draw is forced before the session exists, so that it is in place when the
                // level loads. It is set in the child, so the parent and the other draws do not
                // see it.
                Template::ObjectTrail::ForceDrawSeed(seeds[next]);
                PlaySession session;
                std::string error;
                if (!session.Start(level, options.seed, options.fps, error)) _exit(EXIT_FAILED);
                const SolveResult r = SolveLevel(session, search);
                // The verdict travels as the exit code, so no pipe is needed. _exit leaves without
                // running the exit handlers and stdio flushing the child inherited from its
                // parent.
                _exit(r.verdict == SolveResult::Verdict::Win     ? EXIT_OK
                      : r.verdict == SolveResult::Verdict::NoWin ? EXIT_FAILED
                                                                 : EXIT_BOUND);
            }
            if (pid > 0) running.emplace(pid, next);
            ++next;
        }
        if (running.empty()) continue;
        int status = 0;
        // Takes whichever child ends first. The map leads from its process number to the place of
        // its draw, so the verdicts keep the order of `seeds` however the children finish.
        const pid_t done = waitpid(-1, &status, 0);
        if (done < 0) break;
        const auto it = running.find(done);
        if (it == running.end()) continue;
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : EXIT_FAILED;
        verdicts[it->second] = code == EXIT_OK      ? SolveResult::Verdict::Win
                               : code == EXIT_BOUND ? SolveResult::Verdict::Bound
                                                    : SolveResult::Verdict::NoWin;
        running.erase(it);
    }
    return verdicts;
}

// Solves the level for the draws 1..n; returns how many have a winning script (and counts those
// left undecided at the bound).
int CountWinnableSeeds(const LevelRef& level, const LevelToolOptions& options, int n, int& undecided) {
    std::vector<int> seeds;
    for (int i = 1; i <= n; ++i) seeds.push_back(i);
    int winnable = 0;
    undecided = 0;
    // A draw without a win adds to neither count, so the two together can be less than n: of 100
    // draws, 87 winnable and 3 undecided leave 10 lost.
    for (const SolveResult::Verdict v : SolveDraws(level, options, seeds)) {
        if (v == SolveResult::Verdict::Win) ++winnable;
        if (v == SolveResult::Verdict::Bound) ++undecided;
    }
    return winnable;
}

// A random conveyor is fair only when the draws it can take are listed and each is proved
// winnable: the problems, one per draw that is not.
std::vector<std::string> UnprovedDraws(const LevelRef& level, const LevelFacts& facts,
                                       const LevelToolOptions& options) {
    std::vector<std::string> problems;
    // A conveyor with a fixed order has no draws to prove. An empty result means there is nothing
    // to object to.
    if (!facts.randomConveyor) return problems;
    if (facts.winnableSeeds.empty()) {
        problems.push_back(
            level.display +
            ": Conveyor: BoxTrail.objectTrailData.winnableSeeds: the conveyor draws at random "
            "but lists no draws; list the seeds `toybelt level solve --seeds N` proves winnable");
        return problems;
    }
    // The verdicts come back in the order of the listed seeds, which lets the messages below pair
    // the two by index.
    const std::vector<SolveResult::Verdict> verdicts = SolveDraws(level, options, facts.winnableSeeds);
    for (size_t i = 0; i < verdicts.size(); ++i) {
        if (verdicts[i] == SolveResult::Verdict::Win) continue;
        problems.push_back(level.display + ": Conveyor: BoxTrail.objectTrailData.winnableSeeds: draw seed " +
                           std::to_string(facts.winnableSeeds[i]) +
                           (verdicts[i] == SolveResult::Verdict::NoWin
                                ? " cannot be won"
                                : " is not proved winnable within " + std::to_string(options.seedNodes) +
                                      " decision points (--seed-nodes)"));
    }
    return problems;
}

// The root is set here again, so the check covers this level's content folder whatever was loaded
// before. The report is ended with a newline if it lacks one, to keep the next message on its own
// line.
bool ValidateContent(const LevelRef& level, std::ostream& err) {
    RegisterAllTypes();
    tb::Resources::SetRoot(level.content);
    std::string report;
    if (tb::Resources::ValidateAll(&report)) return true;
    err << report;
    if (!report.empty() && report.back() != '\n') err << "\n";
    return false;
}

// Checks the level, searches it, then plays the found script again from the start, and reports
// success only if that replay wins as well. The script and the statistics go to `out`, the reasons
// for a failure mostly to `err`.
int Solve(const LevelToolOptions& options, std::ostream& out, std::ostream& err) {
    if (options.files.size() != 1) {
        err << "level solve: expected one level file\n";
        return 2;
    }
    Examined e = CheckOne(options.files.front(), options, out, err, true);
    if (!e.ok) return EXIT_FAILED;
    if (!ValidateContent(e.level, err)) return EXIT_FAILED;
    PlaySession session;
    std::string error;
    // Set before the session starts, so that what the game stores while it is played lands in the
    // scratch folder.
    tb::Application::SetPersistentDataPath(ScratchDataDir());
    if (!session.Start(e.level, options.seed, options.fps, error)) {
        err << error << "\n";
        return EXIT_FAILED;
    }
    // 0 means the Main scene does not list the level. `toybelt sim --level N` cannot reach it
    // then, and the replay below takes the other way.
    const int number = session.LevelNumber();
    const SolveResult r = SolveLevel(session, SearchOptions(options, options.tightness));
    const std::string where = e.level.display + " (seed " + std::to_string(options.seed) + ")";
    char stats[160];
    std::snprintf(stats, sizeof stats, "%lld decision points, %.2f s", r.nodes, r.seconds);
    // Kept apart from NoWin: the search ran out of nodes or time, so whether a win exists stays
    // open, and a calling script can tell this by the exit code 3.
    if (r.verdict == SolveResult::Verdict::Bound) {
        out << where << ": undecided: the search stopped at its bound (" << stats << "; --max-nodes "
            << options.maxNodes << ", --max-seconds " << options.maxSeconds << ")\n";
        return EXIT_BOUND;
    }
    if (r.verdict == SolveResult::Verdict::NoWin) {
        out << where << ": no winning tap script exists (" << stats << ")\n";
        return EXIT_FAILED;
    }
    out << where << ": winning tap script found (" << stats << ")\n";
    out << ScriptText(r.script) << "\n";
    std::string state;
    bool replayed = false;
    // The replay starts from a fresh load and not from the searched session, so it shows that the
    // script works on its own.
    if (number > 0) {
        replayed = ReplayWins(e.level, number, options, r, state);
        out << "replay: toybelt sim --level " << number << " --seed " << options.seed << " --seconds "
            << SimSeconds(r.endTime) << " ... ends " << (replayed ? "Completed" : "without a win: " + state)
            << "\n";
    } else {
        replayed = ReplayWinsUnlisted(e.level, options, r);
        out << "replay: the level is not in the Main scene's list; replayed on its own: "
            << (replayed ? "Completed" : "no win") << "\n";
    }
    // The same sink as in RunLevelTool, put in place again after the replay, so that warnings
    // raised from here on reach `err` whatever sink the replay left set.
    tb::SetLogSink([&err](tb::LogLevel level, std::string_view text) {
        if (level != tb::LogLevel::Message) err << tb::ToString(level) << ": " << text << "\n";
    });
    const Tightness t = SumTightness(r);
    char ratio[32];
    if (options.tightness) {
        std::snprintf(ratio, sizeof ratio, "%.2f", t.Ratio());
        out << "tightness " << ratio << ": " << t.losing << " of " << t.choices << " choices lose";
        if (t.undecided > 0) out << " (" << t.undecided << " undecided)";
        out << "\n";
        // One line for each decision on the winning line, so the designer sees at which moment the
        // level gets tight and which taps lose there.
        for (const StepReport& s : r.steps) {
            char at[32];
            std::snprintf(at, sizeof at, "%.2f", s.time);
            out << "  at " << at << " s: " << s.choices << " choices, " << s.losing << " lose";
            if (!s.losers.empty()) {
                out << " (";
                for (size_t i = 0; i < s.losers.size(); ++i) out << (i ? " " : "") << s.losers[i];
                out << ")";
            }
            if (s.undecided > 0) out << ", " << s.undecided << " undecided";
            out << "; chosen: " << s.chosen << "\n";
        }
    }
    if (r.failedTaps > 0)
        out << "warning: " << r.failedTaps << " taps of the search did not reach their toy\n";
    if (options.seeds > 0) {
        int undecided = 0;
        const int winnable = CountWinnableSeeds(e.level, options, options.seeds, undecided);
        out << "seeds: " << winnable << " of " << options.seeds << " winnable";
        if (undecided > 0) out << " (" << undecided << " undecided)";
        out << "\n";
    }
    // Told last, so that the script, the tightness and the seed count are printed even when the
    // replay fails.
    if (!replayed) {
        err << e.level.display << ": the script found does not win when replayed\n";
        return EXIT_FAILED;
    }
    return EXIT_OK;
}

// --- Difficulty ----------------------------------------------------------------------------------

struct DifficultyRow {
    int number = 0;
    std::string file;
    std::string idea;
    LevelFacts facts;
    int games = 0;
    int lost = 0;
    Tightness tightness;
    // From 0 (easy) to 10 (hard), as DifficultyFigure works it out.
    double figure = 0;
    std::string seeds;  // "87/100" for a random conveyor
    bool solved = false;
    int humanWon = 0;  // first tries the player model won, of `games`
};

// Rates each file on its own. A file that cannot be rated is skipped and the rest go on, but the
// exit code remembers the failure.
int Difficulty(const LevelToolOptions& options, std::ostream& out, std::ostream& err) {
    std::vector<DifficultyRow> rows;
    int code = EXIT_OK;
    tb::Application::SetPersistentDataPath(ScratchDataDir());
    for (const std::string& file : options.files) {
        Examined e = CheckOne(file, options, out, err, true);
        if (!e.ok || !ValidateContent(e.level, err)) {
            code = EXIT_FAILED;
            continue;
        }
        // The session lives for one pass of the loop, so each file is played in a game of its own.
        PlaySession session;
        std::string error;
        if (!session.Start(e.level, options.seed, options.fps, error)) {
            err << error << "\n";
            code = EXIT_FAILED;
            continue;
        }
        DifficultyRow row;
        row.number = session.LevelNumber();
        row.file = file;
        row.idea = LevelIdea(file);
        row.facts = e.facts;
        // The random games, the search and the player model below share this one session. That
        // works because each of them leaves it at its frame, so all three judge the same starting
        // position.
        const MeasuredDifficulty m =
            MeasureDifficulty(session, options.games, options.jobs, SearchOptions(options, true));
        row.games = m.games;
        row.lost = m.lost;
        row.solved = m.solved;
        row.tightness.choices = m.choices;
        row.tightness.losing = m.losing;
        row.tightness.undecided = m.undecided;
        row.figure = m.figure;
        row.humanWon = PlayHumanGames(session, options.games, options.jobs);
        // Counting winnable draws has a meaning only when the conveyor draws at random; other
        // levels show "-" in the table.
        if (e.facts.randomConveyor && options.seeds > 0) {
            int undecided = 0;
            const int winnable = CountWinnableSeeds(e.level, options, options.seeds, undecided);
            row.seeds = std::to_string(winnable) + "/" + std::to_string(options.seeds);
            if (undecided > 0) row.seeds += " (" + std::to_string(undecided) + " undecided)";
        }
        // An unsolved level still gets its row, with the figure MeasureDifficulty gives for that
        // case, but the command ends as failed.
        if (!row.solved) code = EXIT_FAILED;
        if (!options.markdown) {
            char line[256];
            std::snprintf(
                line, sizeof line,
                ": difficulty %.1f (the random player lost %d of %d games; tightness %.2f, %d of %d choices "
                "lose%s)",
                row.figure, row.lost, row.games, row.tightness.Ratio(), row.tightness.losing,
                row.tightness.choices, row.solved ? "" : "; no winning script found");
            out << file << line << (row.seeds.empty() ? "" : "; seeds winnable " + row.seeds)
                << "; the player model won " << row.humanWon << " of " << row.games << " first tries\n";
        }
        rows.push_back(row);
    }
    if (options.markdown) {
        // Levels that the Main scene does not list all have number 0 and come first; the stable
        // sort keeps them in the order they were given.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const DifficultyRow& a, const DifficultyRow& b) { return a.number < b.number; });
        out << "| Level | Idea | Toys | Slots | Boxes | Random player lost | Tightness | Seeds winnable | "
               "Difficulty | Player model won (first try) |\n";
        out << "|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|\n";
        for (const DifficultyRow& row : rows) {
            char line[512];
            // Adding half of `games` before the whole-number division rounds to the nearest
            // percent: 2 of 3 gives (200 + 1) / 3 = 67, where plain division would give 66. With
            // no games the share is 0.
            std::snprintf(line, sizeof line, "| %d | %s | %d | %d | %d | %d%% | %.2f | %s | %.1f | %d%% |\n",
                          row.number, row.idea.c_str(), row.facts.toys, row.facts.slots, row.facts.boxes,
                          row.games > 0 ? (100 * row.lost + row.games / 2) / row.games : 0,
                          row.tightness.Ratio(), row.seeds.empty() ? "-" : row.seeds.c_str(), row.figure,
                          row.games > 0 ? (100 * row.humanWon + row.games / 2) / row.games : 0);
            out << line;
        }
    }
    return code;
}

std::string JoinSeeds(const std::vector<int>& seeds) {
    std::string text;
    for (const int s : seeds) text += (text.empty() ? "" : ", ") + std::to_string(s);
    return text;
}

int Check(const LevelToolOptions& options, std::ostream& out, std::ostream& err) {
    if (options.files.empty()) {
        err << "level check: expected one or more level files\n";
        return 2;
    }
    int code = EXIT_OK;
    for (const std::string& file : options.files) {
        Examined e = CheckOne(file, options, out, err, false);
        if (!e.ok) {
            code = EXIT_FAILED;
            continue;
        }
        // The draws are searched only for a level without other problems, since this is the slow
        // part and a broken level may not even start.
        const std::vector<std::string> draws = UnprovedDraws(e.level, e.facts, options);
        for (const std::string& p : draws) err << p << "\n";
        if (!draws.empty()) code = EXIT_FAILED;
        if (draws.empty() && e.facts.randomConveyor)
            out << e.level.display << ": every draw proved winnable: seeds "
                << JoinSeeds(e.facts.winnableSeeds) << "\n";
    }
    return code;
}

}  // namespace

// The random player's loss rate weighs 0.6 and the tightness 0.4: 30 of 50 games lost with
// tightness 0.25 gives 10 * (0.36 + 0.1) = 4.6. Without games the loss rate is 0, so the figure
// cannot pass 4.
double DifficultyFigure(int lost, int games, double tightness) {
    const double lossRate = games > 0 ? static_cast<double>(lost) / games : 0;
    return 10.0 * (0.6 * lossRate + 0.4 * tightness);
}

// `search` should have `tightness` on, as Difficulty sets it, because the choices counted here
// come from judging the alternatives of the winning line.
MeasuredDifficulty MeasureDifficulty(PlaySession& session, int games, int jobs, const SolveOptions& search) {
    MeasuredDifficulty m;
    m.games = games;
    m.lost = PlayRandomGames(session, games, jobs);
    const SolveResult r = SolveLevel(session, search);
    m.solved = r.verdict == SolveResult::Verdict::Win;
    const Tightness t = SumTightness(r);
    m.choices = t.choices;
    m.losing = t.losing;
    m.undecided = t.undecided;
    m.tightness = t.Ratio();
    // Without a winning script there is no line to measure, so the full tightness of 1.0 is used
    // and the figure is at least 4. m.tightness itself keeps the measured ratio.
    m.figure = DifficultyFigure(m.lost, m.games, m.solved ? m.tightness : 1.0);
    return m;
}

bool ResolveLevelFile(const std::string& file, const std::string& content, const std::string& defaultContent,
                      LevelRef& level, std::string& error) {
    // ResolveLevel reads just these two folders from the options, so the other fields can keep
    // their defaults.
    LevelToolOptions options;
    options.content = content;
    options.defaultContent = defaultContent;
    return ResolveLevel(file, options, level, error);
}

// Gives the problems `level check` finds without searching any draws; an empty list means none.
// The resource root stays at the level's content folder afterwards, and the data path at the
// scratch folder if the layout was judged.
std::vector<std::string> CheckLevelFile(const LevelRef& level, int fps) {
    RegisterAllTypes();
    tb::Resources::SetRoot(level.content);
    std::ostringstream err;
    tb::Prefab* prefab = LoadLevel(level, err);
    if (!prefab) {
        // A failed load becomes the single problem. Its line end is cut off, because the other
        // problems carry none either.
        std::string line = err.str();
        while (!line.empty() && line.back() == '\n') line.pop_back();
        return {line};
    }
    return ExamineAll(level, *prefab, fps).problems;
}

// Works inside the resource root already in force and does not set it or register types, so the
// caller has to do both first.
bool LoadLevelFolder(const std::string& dir, std::vector<tb::Prefab*>& levels, std::string& error) {
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(tb::Resources::Root(), ec);
    const fs::path folder = fs::weakly_canonical(fs::absolute(dir, ec), ec);
    if (ec || !fs::is_directory(folder, ec)) {
        error = "--levels: " + dir + ": no such folder";
        return false;
    }
    const fs::path relative = folder.lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..") {
        error = "--levels: " + dir + " is not inside the content folder " + root.generic_string() +
                " (write the levels there, e.g. level generate --out-dir " +
                (root / "Generated").generic_string() + ")";
        return false;
    }
    std::vector<std::pair<long, std::string>> numbered;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // "Level" and ".json" take 10 characters, so a longer name has at least one character
        // between them. Level12.json has 12, and the two from position 5 are "12".
        if (name.size() <= 10 || name.rfind("Level", 0) != 0 || name.substr(name.size() - 5) != ".json")
            continue;
        const std::string digits = name.substr(5, name.size() - 10);
        // Nine digits at most, so that 999999999 still fits a 32-bit long and the conversion
        // cannot overflow. Names such as LevelTest.json are passed over without an error.
        if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), ::isdigit))
            continue;
        numbered.emplace_back(std::stol(digits), name.substr(0, name.size() - 5));
    }
    // A directory is listed in no fixed order. Sorting by the number and not by the name puts
    // Level10 after Level2.
    std::sort(numbered.begin(), numbered.end());
    if (numbered.empty()) {
        error = "--levels: " + dir + ": no level files (Level1.json, Level2.json, ...)";
        return false;
    }
    // The caller's list is left alone until the folder has proved usable. If a level fails to load
    // after this, the list holds those loaded before it.
    levels.clear();
    for (const auto& [number, name] : numbered) {
        const std::string resource = (relative / name).generic_string();
        const tb::Resources::LoadResult loaded = tb::Resources::TryLoad(resource);
        // A failed load and an asset of the wrong type both end with a null pointer here; the
        // message tells which of the two it was.
        auto* prefab = dynamic_cast<tb::Prefab*>(loaded.asset);
        if (!prefab) {
            error = loaded.error.IsSet() ? loaded.error.Text()
                                         : tb::Resources::DisplayPath(resource) +
                                               ": type: a level file is a \"Prefab\" template";
            return false;
        }
        levels.push_back(prefab);
    }
    return true;
}

// Counts from the level as it is placed in the editor, without playing it. A level that does not
// load gives an empty map, as does one without a conveyor, and the load message is dropped.
std::map<Template::ColorType, int> ConveyorBrings(const LevelRef& level) {
    RegisterAllTypes();
    tb::Resources::SetRoot(level.content);
    std::ostringstream ignored;
    tb::Prefab* prefab = LoadLevel(level, ignored);
    return prefab ? ExamineLevel(level, *prefab).bring : std::map<Template::ColorType, int>{};
}

int RunLevelTool(const LevelToolOptions& options, std::ostream& out, std::ostream& err) {
    // The game's own warnings and errors still reach the designer; its plain messages are not even
    // put together.
    tb::SetLogSink([&err](tb::LogLevel level, std::string_view text) {
        if (level != tb::LogLevel::Message) err << tb::ToString(level) << ": " << text << "\n";
    });
    // Read before the level is changed, so that the guard below can put it back.
    const tb::LogLevel before = tb::GetLogLevel();
    tb::SetLogLevel(tb::LogLevel::Warning);
    // Runs on each way out, the early return included. The sink refers to the caller's `err` and
    // must not stay set once this function has returned.
    struct RestoreSink {
        tb::LogLevel level;
        ~RestoreSink() {
            tb::SetLogSink({});
            tb::SetLogLevel(level);
        }
    } restore{before};
    int code = EXIT_OK;
#ifdef __EMSCRIPTEN__
    // The search and the random player fork the running game; the browser build has no processes.
    if (options.command != LevelToolOptions::Command::Check) {
        err << "level solve and level difficulty run in the native build only\n";
        return EXIT_FAILED;
    }
#endif
    switch (options.command) {
        case LevelToolOptions::Command::Check:
            code = Check(options, out, err);
            break;
        case LevelToolOptions::Command::Solve:
            code = Solve(options, out, err);
            break;
        case LevelToolOptions::Command::Difficulty:
            code = Difficulty(options, out, err);
            break;
        case LevelToolOptions::Command::Generate:
            code = RunGenerate(options, out, err);
            break;
    }
    std::error_code ec;
    // The commands have returned and their sessions are gone, so nothing here still uses the
    // folder. It may not exist at all, which is why the error code is ignored.
    fs::remove_all(ScratchDataDir(), ec);
    out.flush();
    return code;
}

}  // namespace Toybelt
