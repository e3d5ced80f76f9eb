/*
 * Builds level files of a requested difficulty by drawing random candidates, ranking them with a
 * cheap rules model and measuring the nearest ones in the game. RunGenerate checks the options,
 * copies the content folder to a scratch folder and makes one Request per level; MakeLevel
 * searches for one Request, and WriteFile puts the accepted text in place. Within a search a Shape
 * becomes a Candidate, whose estimate decides when it is proved, and measurements shift that
 * order. One ModelRandom feeds a search's draws in sequence, so adding, dropping or reordering a
 * draw changes what a seed gives.
 */
#include "LevelGenerate.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <map>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LevelFileText.h"
#include "LevelModel.h"
#include "LevelPlay.h"
#include "platform/app/Application.h"
#include "platform/assets/Resources.h"
#include "template/ColorModule/ColorType.h"

namespace Toybelt {
namespace {

namespace fs = std::filesystem;

constexpr int CANDIDATES = 800;            // candidates the rules model weighs for one level
constexpr int MODEL_GAMES = 200;           // the random player's games on each candidate
constexpr size_t REFINED = 40;             // the nearest candidates, weighed again with ten times the games
constexpr long long MODEL_STATES = 60000;  // the model solver's bound on each candidate
constexpr int GAMES = 100;                 // the random player's games on the level itself
// A count of nodes rather than a time limit, so a slow machine gives up at the same point as a
// fast one.
constexpr long long PROOF_NODES = 200000;  // the game solver's bound (decision points)
constexpr double TOLERANCE =
    0.09;  // within 10% of the figure asked, with room for the rounding of its display
constexpr const auto& PART_PATHS = TOY_PART_PATHS;

struct GenToy {
    // Cast to Template::ColorType when the file is written, so it must stay below
    // COLOR_TYPE_COUNT.
    int color = 0;
    // Indexed like PART_PATHS: missing[p] switches off the object at PART_PATHS[p], so the two
    // orders must agree.
    std::array<bool, 5> missing{};
    int column = 0, row = 0;  // row 0 stands nearest the slots
};

struct Shape {
    int toys = 0, slots = 0, colours = 0, rows = 0, columns = 0;
    // An upper bound for the draw, not a count: each toy draws its own number of missing parts
    // from 1 to this.
    int maxMissing = 1;
    double crowd = 0.5;  // how eagerly the planned play fills its slots before a box comes
};

// A drawn level in two forms: toys and conveyor for writing the file, model for solving and
// playing it. model.toys[i] describes toys[i], and blockers refer to toys by that index, so
// neither list may be reordered alone.
struct Candidate {
    Shape shape;
    std::vector<GenToy> toys;
    std::vector<int> conveyor;
    LevelModel model;
    // On the same scale as the difficulty asked; recomputed when the candidate is weighed again
    // with more games.
    double estimate = 0;
    double modelLoss = 0, modelTightness = 0;
    int index = 0;  // in the order drawn
};

// The precision is fixed so that figures in comments and commands print the same way each time;
// snprintf cuts off what does not fit in the buffer instead of running past it.
std::string Fixed(double v, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

// A quarter-unit count as the level files write it: 3 -> "0.75", -6 -> "-1.5", 0 -> "0".
std::string Quarters(int q) {
    // The sign is handled apart because integer division would lose it: -3 has whole part 0 and
    // rest 3, and must still give "-0.75".
    const int whole = std::abs(q) / 4, rest = std::abs(q) % 4;
    static const char* const FRACTIONS[] = {"", ".25", ".5", ".75"};
    return std::string(q < 0 ? "-" : "") + std::to_string(whole) + FRACTIONS[rest];
}

// When hi is below lo the result is lo, because the lower bound is applied last.
int Clamp(int v, int lo, int hi) {
    return std::max(lo, std::min(hi, v));
}

// The level's shape for difficulty d: what the command line fixes, the rest drawn around what d
// suggests (more toys, rows and colours, fewer slots as it rises).
Shape DrawShape(const LevelToolOptions& o, double d, ModelRandom& rng) {
    Shape s;
    // For d = 4 this is 3 + 5.2, rounded to 8, and the draw below then gives 6 to 10 toys.
    const int baseToys = Clamp(static_cast<int>(std::lround(3 + 1.3 * d)), 3, GENERATE_MAX_TOYS);
    s.toys = o.toys > 0 ? o.toys : Clamp(baseToys + rng.Below(5) - 2, 2, GENERATE_MAX_TOYS);
    // A random number is used here only when d lies from 3 to 5 and no slot count was given.
    // Fixing an option therefore shifts the later draws, and the same seed gives different levels
    // with and without it.
    s.slots = o.slots > 0 ? o.slots : (d < 3 ? 4 : d > 5 ? 3 : 3 + rng.Below(2));
    const int baseColours = static_cast<int>(std::lround(2 + 0.45 * d));
    // For d = 4 the base is 2 + 1.8, rounded to 4, so 3 to 5 colours are drawn; there are never
    // more than there are toys, since a colour needs a toy to appear on.
    s.colours = o.colours > 0
                    ? o.colours
                    : Clamp(baseColours + rng.Below(3) - 1, 1, std::min(Template::COLOR_TYPE_COUNT, s.toys));
    const int maxRows = std::min(4, s.toys);
    // For d = 4 the rounded term is 1, so the draw gives 1 to 3 rows, and fewer when there are not
    // enough toys to fill them.
    s.rows = Clamp(1 + static_cast<int>(std::lround(d / 3)) + rng.Below(3) - 1, 1, maxRows);
    // Division rounded up, so that the rows hold all the toys: 7 toys in 3 rows need 3 columns.
    s.columns = (s.toys + s.rows - 1) / s.rows;
    if (s.columns > 4) {
        // At most four columns: 13 toys in 3 rows would need 5, so they become 4 columns and 4
        // rows. GENERATE_MAX_TOYS is 16, which keeps the rows at four or fewer here.
        s.columns = 4;
        s.rows = (s.toys + 3) / 4;
    }
    // For d = 5 the draw is from 0 to 2, which gives 1 to 3; at d = 9 it reaches 4, so a toy
    // always keeps at least one of its five parts.
    s.maxMissing = Clamp(1 + rng.Below(1 + static_cast<int>(d / 2.5)), 1, 4);
    // For d = 5 this lies between 0.55 and 0.85. The cap keeps it below 1, so even the hardest
    // levels have a planned play that sometimes stops short of filling its slots.
    s.crowd = std::min(0.95, 0.2 + 0.07 * d + 0.3 * rng.Unit());
    return s;
}

// Toys, colours and parts for a shape, and a conveyor that a planned play wins with.
Candidate DrawCandidate(const Shape& shape, ModelRandom& rng) {
    Candidate c;
    c.shape = shape;
    // The colours of this level: `colours` of the six, in a drawn order.
    std::vector<int> palette(static_cast<size_t>(Template::COLOR_TYPE_COUNT));
    // The palette starts as all colour indices in order; the shuffle and the cut to `colours`
    // entries then pick distinct colours.
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<int>(i);
    for (size_t i = palette.size(); i > 1; --i)
        std::swap(palette[i - 1], palette[static_cast<size_t>(rng.Below(static_cast<int>(i)))]);
    palette.resize(static_cast<size_t>(shape.colours));
    // Places: full rows from the front, the last row's toys in drawn columns.
    for (int row = 0, placed = 0; row < shape.rows && placed < shape.toys; ++row) {
        // The last row placed takes what is left, and the loop ends as soon as no toys remain.
        const int inRow = std::min(shape.columns, shape.toys - placed);
        std::vector<int> columns(static_cast<size_t>(shape.columns));
        for (size_t i = 0; i < columns.size(); ++i) columns[i] = static_cast<int>(i);
        // Only a row that is not full needs a draw. The row in front of it is full, so whichever
        // columns are drawn, each of its toys has one standing in front of it.
        if (inRow < shape.columns)
            for (size_t i = columns.size(); i > 1; --i)
                std::swap(columns[i - 1], columns[static_cast<size_t>(rng.Below(static_cast<int>(i)))]);
        columns.resize(static_cast<size_t>(inRow));
        // Back in left to right order, so that toys are numbered by row and then by column.
        std::sort(columns.begin(), columns.end());
        for (int col : columns) {
            GenToy t;
            t.column = col;
            t.row = row;
            c.toys.push_back(t);
        }
        placed += inRow;
    }
    // Every colour on at least one toy, the rest drawn.
    std::vector<int> colours;
    colours.reserve(static_cast<size_t>(shape.toys));
    for (int i = 0; i < shape.toys; ++i)
        colours.push_back(i < shape.colours ? palette[static_cast<size_t>(i)]
                                            : palette[static_cast<size_t>(rng.Below(shape.colours))]);
    // Without this shuffle the toys nearest the slots would be the ones that take the first pass
    // through the palette.
    for (size_t i = colours.size(); i > 1; --i)
        std::swap(colours[i - 1], colours[static_cast<size_t>(rng.Below(static_cast<int>(i)))]);
    for (size_t i = 0; i < c.toys.size(); ++i) {
        GenToy& t = c.toys[i];
        t.color = colours[i];
        // At least one part is missing, so each toy needs at least one box before it is complete.
        const int lacking = 1 + rng.Below(shape.maxMissing);
        // Shuffling the five part indices and taking the first `lacking` of them never picks the
        // same part twice.
        std::array<int, 5> order{0, 1, 2, 3, 4};
        for (size_t k = order.size(); k > 1; --k)
            std::swap(order[k - 1], order[static_cast<size_t>(rng.Below(static_cast<int>(k)))]);
        for (int k = 0; k < lacking; ++k)
            t.missing[static_cast<size_t>(order[static_cast<size_t>(k)])] = true;
    }
    // The rules: a toy waits for the one in front of it in its column.
    c.model.slots = shape.slots;
    for (const GenToy& t : c.toys) {
        ModelToy m;
        m.color = t.color;
        // In the model a toy's parts are the ones it still needs, which is the number of boxes it
        // takes, not the number it starts with.
        m.parts = static_cast<int>(std::count(t.missing.begin(), t.missing.end(), true));
        // Places are unique, so this finds at most one blocker: the toy one row nearer the slots
        // in the same column. Row 0 finds none.
        for (size_t j = 0; j < c.toys.size(); ++j)
            if (c.toys[j].column == t.column && c.toys[j].row == t.row - 1)
                m.blockers.push_back(static_cast<int>(j));
        c.model.toys.push_back(m);
    }
    // The planned play: tap toys that can leave (eagerly or not, as `crowd` says), hand over one
    // box of a slotted toy's colour at a time; its boxes in order are the conveyor.
    const size_t n = c.toys.size();
    // True while a toy still stands in its column. It turns false when the toy goes to a slot, not
    // when it is completed, so the toy behind can be tapped at once.
    std::vector<bool> waiting(n, true);
    struct Slotted {
        int toy, left;
    };
    // Kept in order of arrival, because a box goes to the earliest slotted toy of its colour.
    std::vector<Slotted> slotted;
    size_t gone = 0;
    auto tappable = [&](size_t t) {
        if (!waiting[t]) return false;
        for (int b : c.model.toys[t].blockers)
            if (waiting[static_cast<size_t>(b)]) return false;
        return true;
    };
    // Each turn puts one box on the conveyor and takes one off a slotted toy's need, so the
    // conveyor ends up with as many boxes as there are missing parts in the level.
    while (gone < n) {
        while (static_cast<int>(slotted.size()) < shape.slots) {
            std::vector<size_t> free;
            for (size_t t = 0; t < n; ++t)
                if (tappable(t)) free.push_back(t);
            // With empty slots a toy is always taken, so the play moves on. Otherwise it stops
            // filling with a chance of about 1 - crowd at each step: a crowd of 0.9 mostly fills
            // the slots first, which mixes more colours on the conveyor.
            if (free.empty() || (!slotted.empty() && rng.Unit() > shape.crowd)) break;
            const size_t t = free[static_cast<size_t>(rng.Below(static_cast<int>(free.size())))];
            waiting[t] = false;
            slotted.push_back({static_cast<int>(t), c.model.toys[t].parts});
        }
        if (slotted.empty()) break;  // cannot happen: some toy can always leave
        // The pick decides only the colour of the box. If toys 0 and 2 are both red and slotted in
        // that order, picking toy 2 sends a red box that toy 0 receives.
        const int pick = slotted[static_cast<size_t>(rng.Below(static_cast<int>(slotted.size())))].toy;
        const int color = c.model.toys[static_cast<size_t>(pick)].color;
        c.conveyor.push_back(color);
        // The box goes where the game sends it: the earliest slotted toy of its colour.
        for (size_t i = 0; i < slotted.size(); ++i)
            if (c.model.toys[static_cast<size_t>(slotted[i].toy)].color == color) {
                // A completed toy frees its slot at once; the loop must end after the erase, since
                // the indices behind it have moved and the box is already spent.
                if (--slotted[i].left == 0) {
                    slotted.erase(slotted.begin() + static_cast<long>(i));
                    ++gone;
                }
                break;
            }
    }
    // The model needs the conveyor before it can be solved or played, so it is handed over only
    // when the plan is finished.
    c.model.conveyor = c.conveyor;
    return c;
}

// Puts the two shares on a scale of ten with losses weighing more: a loss of 0.5 and a tightness
// of 0.25 give 10 * (0.3 + 0.1) = 4.
double Estimate(double loss, double tightness) {
    return 10.0 * (0.6 * loss + 0.4 * tightness);
}

// Built from the shape and the model's tightness, not from the game's measurement, so it can be
// written into a candidate before it is proved.
std::string Idea(const Candidate& c, bool breather) {
    const Shape& s = c.shape;
    std::string idea = std::to_string(s.toys) + " toys in " + std::to_string(s.columns) +
                       (s.columns == 1 ? " column" : " columns") + ", " + std::to_string(s.rows) +
                       (s.rows == 1 ? " row" : " rows deep") + ", " + std::to_string(s.colours) +
                       (s.colours == 1 ? " colour" : " colours") + ", " + std::to_string(s.slots) + " slots";
    if (c.modelTightness >= 0.3) idea += ", an order that punishes the first toy that fits";
    return breather ? "a breather: " + idea : idea;
}

// The level file, in the style of the shipped ones.
std::string LevelText(const Candidate& c, int number, const std::vector<std::string>& comments) {
    std::ostringstream o;
    // Each entry becomes one comment line, so it must not contain a line break, or the rest would
    // land outside the comment.
    for (const std::string& line : comments) o << "// " << line << "\n";
    o << "{\n  \"type\": \"Prefab\",\n  \"root\": {\n";
    o << "    \"name\": \"Level" << number << "\",\n";
    // The number counts from 1 and the index field from 0.
    o << "    \"components\": [ {\"type\": \"LevelPrefab\", \"fields\": {\"index\": " << number - 1
      << "}}, {\"type\": \"InitModulesOnStart\", \"fields\": {\"modules\": [\"Slots\", \"Toys\", "
         "\"Conveyor\"]}} ],\n";
    o << "    \"children\": [\n";
    // The slot count is part of the template's name, so only counts that have a slot set can be
    // used.
    o << "      {\"template\": \"Templates/Slots/SlotSet" << c.shape.slots
      << "\", \"position\": [0, 0, -3]},\n";
    o << "      { \"template\": \"Templates/Level/Toys\", \"children\": [\n";
    for (size_t i = 0; i < c.toys.size(); ++i) {
        const GenToy& t = c.toys[i];
        // Columns 1.5 apart around x = 0, rows 1.5 apart from z = 0 back.
        const int x = 6 * t.column - 3 * (c.shape.columns - 1);
        const int z = 6 * t.row;
        o << "          {\"template\": \"Templates/Toys/Toy_"
          << Template::ColorName(static_cast<Template::ColorType>(t.color)) << "\", \"name\": \"Toy" << i + 1
          << "\", \"position\": [" << Quarters(x) << ", 0, " << Quarters(z) << "], \"overrides\": [";
        // Tracks the separator by what was written, not by p, since the first missing part may be
        // any of the five.
        bool first = true;
        for (size_t p = 0; p < PART_PATHS.size(); ++p)
            if (t.missing[p]) {
                o << (first ? "" : ", ") << "{\"path\": \"" << PART_PATHS[p] << "\", \"active\": false}";
                first = false;
            }
        o << "]}" << (i + 1 < c.toys.size() ? "," : "") << "\n";
    }
    o << "      ] },\n";
    o << "      { \"template\": \"Templates/Conveyor/BoxTrail\", \"name\": \"Conveyor\", \"position\": [0, "
         "0, -6],\n";
    o << "        \"overrides\": [ { \"path\": \".\", \"component\": \"BoxTrail\", \"fields\": { "
         "\"objectTrailData\": { "
         "\"generateRandomly\": false, \"generationGroups\": [\n";
    // Neighbouring boxes of one colour are written as one group: red, red, blue becomes a count of
    // 2 and a count of 1. Groups keep the conveyor's order, which is what makes the level
    // winnable, so equal colours further apart must not be merged.
    for (size_t i = 0; i < c.conveyor.size();) {
        size_t j = i;
        while (j < c.conveyor.size() && c.conveyor[j] == c.conveyor[i]) ++j;
        o << "          {\"CountWithColor\": " << j - i << ", \"ColorType\": \""
          << Template::ColorName(static_cast<Template::ColorType>(c.conveyor[i])) << "\"}"
          << (j < c.conveyor.size() ? "," : "") << "\n";
        // Jumps to the start of the next group; j is always past i, so the loop ends.
        i = j;
    }
    o << "        ] } } } ] },\n";
    o << "      {\"template\": \"Templates/Level/ExitPoints\", \"position\": [0, 0, -3]}\n";
    o << "    ]\n  }\n}\n";
    return o.str();
}

bool WriteFile(const fs::path& file, const std::string& text, std::string& error) {
    std::error_code ec;
    // A failure to create the folder is not reported here; it shows when the temporary file cannot
    // be written.
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    // Beside the target, so that the rename stays on one file system, and with the process id, so
    // that processes writing the same target do not share a temporary file.
    const fs::path temporary = file.string() + ".tmp-" + std::to_string(::getpid());
    {
        // The stream lives in its own block so that it is closed before the file is renamed.
        std::ofstream out(temporary, std::ios::binary);
        out << text;
        // Pushes the buffered bytes out, so that a full disk shows in the stream's state before
        // the check.
        out.flush();
        if (!out) {
            error = file.string() + ": cannot be written";
            fs::remove(temporary, ec);
            return false;
        }
    }
    // Replaces an existing file in one step, so readers see the old text or the new one, not half
    // of it.
    fs::rename(temporary, file, ec);
    if (ec) {
        error = file.string() + ": cannot be written (" + ec.message() + ")";
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

// A copy of the content folder to build candidates in, removed with it.
struct Scratch {
    fs::path dir;
    Scratch() = default;
    // Not copyable, because the first copy to be destroyed would delete the folder under the
    // other.
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    // Runs on each normal return from RunGenerate, including the failed copy; an empty dir means
    // there is nothing to remove.
    ~Scratch() {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
};

struct Made {
    std::string text;
    std::string summary;  // one line for the console
};

// What one level is asked to be. RunGenerate plans it, and makeOne changes the seed, difficulty
// and command in its own copy when it tries again.
struct Request {
    double difficulty = 5;
    uint64_t seed = 1;
    int number = 1;  // the level's number in its list
    bool breather = false;
    std::string command;  // how it was asked for, for the comments
};

// Searches, proves and returns one level; false with one line in `error` when the bound is reached.
bool MakeLevel(const LevelToolOptions& o, const Request& r, const fs::path& scratch, Made& made,
               std::string& error) {
    const double d = r.difficulty;
    // Seeded here, so a search depends on its own request and not on levels made before it in the
    // same run.
    ModelRandom rng(r.seed);
    std::vector<Candidate> kept;
    int drawn = 0;
    for (int i = 0; i < CANDIDATES; ++i) {
        const Shape shape = DrawShape(o, d, rng);
        Candidate c = DrawCandidate(shape, rng);
        // Counts the dropped candidates too, so the number in the file's comment is the place in
        // the order of drawing.
        c.index = ++drawn;
        const ModelSolve solved = SolveModel(c.model, MODEL_STATES);
        // A candidate stays only if the model solver reports a win under its MODEL_STATES bound;
        // the planned play is not taken as proof.
        if (!solved.win) continue;
        c.modelTightness = solved.Tightness();
        c.modelLoss = PlayModelRandom(c.model, MODEL_GAMES);
        c.estimate = Estimate(c.modelLoss, c.modelTightness);
        kept.push_back(std::move(c));
    }
    if (kept.empty()) {
        error = "no winnable candidate among " + std::to_string(CANDIDATES) + " drawn";
        return false;
    }
    // The nearest few weighed again with ten times the games: the random player's share of losses
    // on 200 games alone is too rough to tell 1.0 from 1.2.
    std::vector<size_t> nearest(kept.size());
    for (size_t i = 0; i < nearest.size(); ++i) nearest[i] = i;
    // Stable, so that candidates equally far from d stay in the order drawn and the choice does
    // not depend on how the library sorts.
    std::stable_sort(nearest.begin(), nearest.end(), [&](size_t a, size_t b) {
        return std::fabs(kept[a].estimate - d) < std::fabs(kept[b].estimate - d);
    });
    // Only these can be proved; the other kept candidates are never looked at again.
    nearest.resize(std::min<size_t>(nearest.size(), REFINED));
    for (size_t i : nearest) {
        kept[i].modelLoss = PlayModelRandom(kept[i].model, 10 * MODEL_GAMES);
        kept[i].estimate = Estimate(kept[i].modelLoss, kept[i].modelTightness);
    }
    double correction = 0;  // what the game measured minus what the model estimated, on average
    std::vector<bool> tried(kept.size(), false);
    // Why the latest proof failed, added to the final error so that the user sees how near the
    // search came.
    std::string last;
    for (int proof = 0; proof < MAX_PROOFS; ++proof) {
        // kept.size() stands for no candidate found yet; it is still that after the loop when all
        // the nearest ones have been tried.
        size_t best = kept.size();
        // The choice is made anew for each proof because the correction moves: with d = 5 and a
        // correction of 0.6, a candidate estimated at 4.4 now comes before one estimated at 5.
        for (size_t i : nearest)
            if (!tried[i] && (best == kept.size() || std::fabs(kept[i].estimate + correction - d) <
                                                         std::fabs(kept[best].estimate + correction - d)))
                best = i;
        if (best == kept.size()) break;
        tried[best] = true;
        Candidate& c = kept[best];
        // Level number and proof number keep the names apart for processes that share the scratch
        // folder.
        const std::string name = "Levels/Generated" + std::to_string(r.number) + "_" + std::to_string(proof);
        LevelRef level;
        level.content = scratch;
        level.resource = name;
        level.display = "candidate " + std::to_string(c.index);
        std::string text =
            LevelText(c, r.number, {"Level " + std::to_string(r.number) + ": " + Idea(c, r.breather)});
        // A failed write, like a failed session start below, ends the search; a candidate that is
        // merely unsuitable only moves it on to the next.
        if (!WriteFile(scratch / (name + ".json"), text, error)) return false;
        const std::vector<std::string> problems = CheckLevelFile(level, o.fps);
        if (!problems.empty()) {
            last = problems.front();
            continue;
        }
        // The game's own data goes into the scratch folder, one folder per level number, so that
        // levels made side by side do not share it. It is set before the session starts.
        tb::Application::SetPersistentDataPath(scratch / ("data" + std::to_string(r.number)));
        PlaySession session;
        if (!session.Start(level, 1, o.fps, error)) return false;
        SolveOptions search;
        search.maxNodes = PROOF_NODES;
        search.maxSeconds = 1e9;  // bounded by decision points only, so that every machine agrees
        search.tightness = true;
        const MeasuredDifficulty m = MeasureDifficulty(session, GAMES, o.jobs, search);
        if (!m.solved) {
            last = level.display + ": the solver found no winning tap script";
            continue;
        }
        // The difference is taken from the model's uncorrected estimate. If the first two proofs
        // are both measured and lie 0.6 and 0.2 above their estimates, the correction is 0.6 after
        // the first and 0.4 after the second.
        correction = (correction * proof + (m.figure - c.estimate)) / (proof + 1);
        // Relative to d: for 5 the figure must lie within 0.45, for 1 within 0.09.
        if (std::fabs(m.figure - d) > TOLERANCE * d) {
            last = level.display + ": measured " + Fixed(m.figure, 2);
            continue;
        }
        std::string flags = r.command;
        const std::vector<std::string> comments = {
            "Level " + std::to_string(r.number) + ": " + Idea(c, r.breather),
            "Made by `" + flags + "`: " + std::to_string(c.shape.toys) + " toys, " +
                std::to_string(c.shape.slots) + " slots, " + std::to_string(c.shape.colours) +
                " colours, up to " + std::to_string(c.shape.maxMissing) + " parts lacking, drawn from seed " +
                std::to_string(r.seed) + ".",
            "Search: candidate " + std::to_string(c.index) + " of " + std::to_string(drawn) +
                " drawn; the rules model proved it winnable and estimated " + Fixed(c.estimate, 2) +
                " (random player lost " + Fixed(100 * c.modelLoss, 0) + "%, tightness " +
                Fixed(c.modelTightness, 2) + ").",
            "Measured by the game: difficulty " + Fixed(m.figure, 2) + " of " + Fixed(d, 2) +
                " asked (random player lost " + std::to_string(m.lost) + " of " + std::to_string(m.games) +
                " games; tightness " + Fixed(m.tightness, 2) + ", " + std::to_string(m.losing) + " of " +
                std::to_string(m.choices) + " choices lose).",
            "The solver wins it on its one draw: the conveyor brings its boxes in the order listed.",
            "Toys leave towards the slots (-Z); a toy is blocked while another stands in front of it.",
        };
        // Written again from the same candidate and number, so the level differs from the one just
        // measured only in its comment lines.
        made.text = LevelText(c, r.number, comments);
        made.summary =
            "difficulty " + Fixed(m.figure, 2) + " (asked " + Fixed(d, 2) + "): " + Idea(c, r.breather);
        return true;
    }
    error = "no level within 10% of difficulty " + Fixed(d, 2) + " after " + std::to_string(MAX_PROOFS) +
            " proofs of " + std::to_string(kept.size()) + " winnable candidates" +
            (last.empty() ? "" : " (last: " + last + ")");
    return false;
}

// Options left to the draw are not printed, since naming them would fix them and change the
// sequence of random numbers.
std::string CommandOf(const LevelToolOptions& o, double d, uint64_t seed) {
    std::string s = "toybelt level generate --difficulty " + Fixed(d, 2) + " --seed " + std::to_string(seed);
    if (o.toys > 0) s += " --toys " + std::to_string(o.toys);
    if (o.slots > 0) s += " --slots " + std::to_string(o.slots);
    if (o.colours > 0) s += " --colours " + std::to_string(o.colours);
    return s;
}

// One line naming what cannot be met; empty when the request can be tried.
std::string Impossible(const LevelToolOptions& o) {
    // A positive count chooses a curve, which needs a folder and two difficulties; otherwise one
    // file and one difficulty are needed.
    const bool curve = o.count > 0;
    auto range = [](double d) { return d >= GENERATE_MIN_DIFFICULTY && d <= GENERATE_MAX_DIFFICULTY; };
    const std::string span = Fixed(GENERATE_MIN_DIFFICULTY, 1) + " to " + Fixed(GENERATE_MAX_DIFFICULTY, 0);
    if (curve) {
        if (o.outDir.empty()) return "--count needs --out-dir DIR";
        if (!range(o.from) || !range(o.to))
            return "--from/--to: a difficulty from " + span + ", got " + Fixed(o.from, 2) + " and " +
                   Fixed(o.to, 2);
    } else {
        if (o.out.empty()) return "--out FILE is needed (or --count N --out-dir DIR)";
        // A negative difficulty means that none was given, so it gets its own message before the
        // range is checked.
        if (o.difficulty < 0) return "--difficulty D is needed";
        if (!range(o.difficulty))
            return "--difficulty: a difficulty from " + span + ", got " + Fixed(o.difficulty, 2);
    }
    // -1 means the option was not given and is left to the draw; any other value, zero included,
    // must be in range.
    if (o.toys != -1 && (o.toys < 1 || o.toys > GENERATE_MAX_TOYS))
        return "--toys: from 1 to " + std::to_string(GENERATE_MAX_TOYS) +
               " toys (four columns, four rows), got " + std::to_string(o.toys);
    if (o.slots != -1 && o.slots != 3 && o.slots != 4)
        return "--slots: 3 or 4 slots (the slot sets Templates/Slots/SlotSet3 and SlotSet4), got " +
               std::to_string(o.slots);
    if (o.colours != -1 && (o.colours < 1 || o.colours > Template::COLOR_TYPE_COUNT))
        return "--colours: from 1 to " + std::to_string(Template::COLOR_TYPE_COUNT) + " colours, got " +
               std::to_string(o.colours);
    if (o.colours > 0 && o.toys > 0 && o.colours > o.toys)
        return "--colours " + std::to_string(o.colours) + " is more colours than --toys " +
               std::to_string(o.toys) + ": every colour needs a toy";
    return "";
}

}  // namespace

int RunGenerate(const LevelToolOptions& o, std::ostream& out, std::ostream& err) {
    // Checked before anything is copied or drawn, so an impossible request costs nothing and
    // leaves nothing behind.
    if (const std::string why = Impossible(o); !why.empty()) {
        err << "level generate: " << why << "\n";
        return 2;
    }
    std::error_code ec;
    const fs::path content = fs::absolute(o.content.empty() ? o.defaultContent : o.content, ec);
    if (!fs::is_regular_file(content / "Scenes" / "Main.json", ec)) {
        err << "level generate: " << content.generic_string()
            << ": not a content folder (no Scenes/Main.json)\n";
        return 2;
    }
    Scratch scratch;
    scratch.dir = fs::temp_directory_path(ec) / ("toybelt-generate-" + std::to_string(::getpid()));
    // A folder left by an earlier process with the same id would otherwise mix its files into the
    // copy.
    fs::remove_all(scratch.dir, ec);
    fs::copy(content, scratch.dir, fs::copy_options::recursive, ec);
    if (ec) {
        err << "level generate: cannot copy the content folder to " << scratch.dir.generic_string() << " ("
            << ec.message() << ")\n";
        return 1;
    }
    std::vector<Request> requests;
    if (o.count > 0) {
        for (int i = 0; i < o.count; ++i) {
            Request r;
            // Runs from 0 at the first level to 1 at the last; a curve of one level takes the
            // start, which also avoids dividing by zero.
            const double t = o.count > 1 ? static_cast<double>(i) / (o.count - 1) : 0.0;
            r.difficulty = o.from + (o.to - o.from) * t;
            r.number = i + 1;
            // A breather every few levels: an easier one between the harder.
            r.breather = r.number % BREATHER_EVERY == 0 && o.count > 1;
            // From 2 to 8 in ten levels, level 5 would be 4.67; as a breather it becomes 2.8. The
            // lower limit keeps an easy curve's breather within the allowed range.
            if (r.breather) r.difficulty = std::max(GENERATE_MIN_DIFFICULTY, 0.6 * r.difficulty);
            // Two decimals are what CommandOf prints, so the planned difficulty and the one in its
            // command agree.
            r.difficulty = std::round(r.difficulty * 100) / 100;
            // Seed 2 gives its levels 2000, 2001 and so on, so neighbouring seeds plan different
            // levels for curves of up to 1000.
            r.seed = o.seed * 1000 + static_cast<uint64_t>(i);
            r.command = CommandOf(o, r.difficulty, r.seed);
            requests.push_back(r);
        }
    } else {
        Request r;
        r.difficulty = o.difficulty;
        r.seed = o.seed;
        r.command = CommandOf(o, o.difficulty, o.seed);
        requests.push_back(r);
    }
    // One level: searched, proved and written; false with the line to print when none was found.
    auto makeOne = [&](const Request& asked, int gameJobs, std::string& line) {
        Made made;
        std::string error;
        // A copy, so that the number of jobs for the random games can differ from the number of
        // levels made at once.
        LevelToolOptions own = o;
        own.jobs = gameJobs;
        // A curve's level may take another seed or two; a single level is its seed's alone.
        Request r = asked;
        bool found = false;
        for (int attempt = 0; attempt < (o.count > 0 ? CURVE_SEEDS : 1) && !found; ++attempt) {
            r.seed = asked.seed + static_cast<uint64_t>(attempt) * 7919;
            // A curve takes a level a little off what was planned rather than none: harder at the
            // easy end, easier at the hard end, where the search reaches less.
            const double step = asked.difficulty < 7 ? 0.08 : -0.08;
            // Asked for 5, the tries are 5, 5.4 and 5.8; asked for 8, they are 8, 7.36 and 6.72.
            // The result is held to the allowed range.
            r.difficulty =
                std::max(GENERATE_MIN_DIFFICULTY,
                         std::min(GENERATE_MAX_DIFFICULTY, asked.difficulty * (1 + step * attempt)));
            r.command = CommandOf(o, r.difficulty, r.seed);
            // Each try overwrites the error, so the line printed for a level that was not found
            // tells of the last one.
            found = MakeLevel(own, r, scratch.dir, made, error);
        }
        if (!found) {
            line = "level generate: level " + std::to_string(r.number) + ": " + error + "; nothing written";
            return false;
        }
        const fs::path file = o.count > 0
                                  ? fs::path(o.outDir) / ("Level" + std::to_string(r.number) + ".json")
                                  : fs::path(o.out);
        if (!WriteFile(file, made.text, error)) {
            line = "level generate: " + error;
            return false;
        }
        line = file.generic_string() + ": " + made.summary;
        return true;
    };
    // One after another, with all jobs given to the games of the level at hand. This path stops at
    // the first failure and keeps the files already written.
    if (o.count <= 1 || o.jobs <= 1) {
        for (const Request& asked : requests) {
            std::string line;
            const bool ok = makeOne(asked, o.jobs, line);
            (ok ? out : err) << line << "\n";
            if (!ok) return 1;
            out.flush();
        }
        return 0;
    }
    // A curve's levels are independent of each other: `jobs` of them are made side by side, each in
    // a process of its own, and reported in order.
    std::vector<std::string> lines(requests.size());
    std::vector<bool> made(requests.size(), false);
    // From process id to the index of its request, since processes may finish in another order
    // than they were started.
    std::map<pid_t, size_t> running;
    size_t next = 0;
    // Buffered output must be gone before the fork, or each child would hold a copy and print it
    // again.
    std::fflush(nullptr);
    out.flush();
    while (next < requests.size() || !running.empty()) {
        while (next < requests.size() && static_cast<int>(running.size()) < o.jobs) {
            const pid_t pid = fork();
            if (pid == 0) {
                std::string line;
                // One job for the games, since the processes themselves already use up the jobs
                // allowed.
                const bool ok = makeOne(requests[next], 1, line);
                // The child's memory is its own, so its line goes back through a file. The
                // temporary stream is closed at the end of this statement, before the process
                // ends.
                std::ofstream(scratch.dir / ("result" + std::to_string(next) + ".txt"), std::ios::binary)
                    << line;
                std::fflush(nullptr);
                // Ends without running destructors: Scratch's would delete the folder that the
                // parent and the other children are still using.
                _exit(ok ? 0 : 1);
            }
            if (pid > 0) {
                running[pid] = next;
            } else {
                // The level counts as failed, but the others still get their chance; its entry in
                // made stays false.
                lines[next] =
                    "level generate: level " + std::to_string(next + 1) + ": cannot start a process";
            }
            ++next;
        }
        // When no process could be started there is nothing to wait for, and the outer condition
        // decides whether requests remain.
        if (running.empty()) continue;
        int status = 0;
        const pid_t done = waitpid(-1, &status, 0);
        if (done < 0) {
            // A signal interrupted the wait; no child was collected, so wait again.
            if (errno == EINTR) continue;
            break;
        }
        const auto it = running.find(done);
        if (it == running.end()) continue;
        const size_t i = it->second;
        running.erase(it);
        std::ifstream in(scratch.dir / ("result" + std::to_string(i) + ".txt"), std::ios::binary);
        std::getline(in, lines[i]);
        // A child killed by a signal counts as failed, since it has no exit status of its own.
        made[i] = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        // An empty line means the child left no result to read, for instance because it was killed
        // first.
        if (lines[i].empty())
            lines[i] =
                "level generate: level " + std::to_string(i + 1) + ": its process ended without a word";
    }
    int code = 0;
    // Reported only when the waiting is over, in the curve's order. One failed level makes the
    // exit code 1, while the files of the others stay.
    for (size_t i = 0; i < requests.size(); ++i) {
        (made[i] ? out : err) << lines[i] << "\n";
        if (!made[i]) code = 1;
    }
    return code;
}

}  // namespace Toybelt
