#pragma once
// The level designer's tools behind `toybelt level`:
//   check FILE...       loads each level as the game would, prints what its toys lack and what its
//                       conveyor brings, colour by colour, and fails (exit 1, one line naming the
//                       level and the colour or field) where the two differ, where a toy can never
//                       leave its place, where a colour has no toy that can reach a slot, or where
//                       the layout cannot be played (a toy off the table, in the air, inside
//                       another toy or a slot, outside the play view, or covered from every tap);
//   solve FILE          searches the player's taps (which toy, and when) with the game's own
//                       deterministic simulation, prints a winning tap script in --tap form (checked
//                       by replaying it through the runner) or says that none exists, and reports
//                       how many of the choices at each step lose (the level's tightness);
//   difficulty FILE...  plays the level with a random player over many seeds and combines its
//                       losses with the solver's tightness into one figure;
//   generate            makes a level of a given difficulty by search (LevelGenerate.h).
// A level file is read from the content folder it lies in (the nearest folder above it holding
// Scenes/Main.json), unless --content names one.
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "template/ColorModule/ColorType.h"

namespace tb {
class Prefab;
}

namespace Toybelt {

struct LevelToolOptions {
    enum class Command { Check, Solve, Difficulty, Generate } command = Command::Check;
    std::vector<std::string> files;  // level files
    std::string content;             // content folder (--content); empty: found above each file
    std::string defaultContent;      // used when a file lies in no content folder
    unsigned long long seed = 1;     // the game's random seed (--seed)
    int fps = 60;                    // frame rate of the simulation (--fps), as `sim` runs it
    long long maxNodes = 200000;     // solve: decision points searched at most (--max-nodes)
    double maxSeconds = 60;          // solve: wall-clock bound of one search (--max-seconds)
    int seeds = 0;                   // solve/difficulty: also count winnable seeds 1..N (--seeds)
    long long seedNodes = 100;       // the search bound of each of those seeds (--seed-nodes)
    int games = 100;                 // difficulty: games of the random player (--games)
    int jobs = 4;                    // processes run side by side for games and seeds (--jobs)
    bool tightness = true;  // solve: judge every alternative of the winning line (--no-tightness: skip)
    bool markdown = false;  // difficulty: one Markdown table row per level (--markdown)
    // generate (LevelGenerate.h): one level, or a curve of `count` levels into `outDir`
    double difficulty = -1;   // --difficulty D
    int toys = -1;            // --toys K; -1: chosen by the search
    int slots = -1;           // --slots S; -1: chosen
    int colours = -1;         // --colours C; -1: chosen
    std::string out;          // --out FILE
    int count = 0;            // --count N (a curve)
    double from = 1, to = 9;  // --from, --to: the curve's difficulties
    std::string outDir;       // --out-dir DIR
};

// Runs one `toybelt level` command; returns the exit code: 0 success; 1 a level failed its check,
// has no winning script, or does not load; 3 the solver stopped at its bound undecided.
int RunLevelTool(const LevelToolOptions& options, std::ostream& out, std::ostream& err);

struct LevelRef;
// The level file's content folder and resource path: `content` when given, else the nearest folder
// above the file holding Scenes/Main.json, else `defaultContent`. False with one line naming the file.
bool ResolveLevelFile(const std::string& file, const std::string& content, const std::string& defaultContent,
                      LevelRef& level, std::string& error);
// Every problem `level check` finds in the level (its counts, toys that can never leave, its
// layout: see game/LevelEdit/LayoutCheck.h), one line each naming the level; none when it passes.
// The one check that everything judging a level file shares. Sets the resource root.
std::vector<std::string> CheckLevelFile(const LevelRef& level, int fps = 60);
// The difficulty figure: 0 (the random player always wins and no choice loses) to 10 (it always
// loses and every choice but the right one loses): 10 x (0.6 x its losses + 0.4 x the tightness).
double DifficultyFigure(int lost, int games, double tightness);

struct MeasuredDifficulty {
    int games = 0, lost = 0;                     // the random player's games and losses
    int choices = 0, losing = 0, undecided = 0;  // along the solver's winning line
    double tightness = 0;
    bool solved = false;  // a winning tap script was found
    double figure = 0;    // DifficultyFigure (a tightness of 1 when unsolved)
};
class PlaySession;
struct SolveOptions;
// The figure as `level difficulty` measures it, on a started session (left at its frame).
MeasuredDifficulty MeasureDifficulty(PlaySession& session, int games, int jobs, const SolveOptions& search);

// The level files of a folder inside the content folder (the root set), as a level list: Level1.json,
// Level2.json, ... in the order of their numbers (what `level generate --count` writes). False with
// one line naming the folder or the file when the folder is outside the content folder, holds no
// such file or one does not load.
bool LoadLevelFolder(const std::string& dir, std::vector<tb::Prefab*>& levels, std::string& error);

// What the level's conveyor brings, colour by colour, counted on the level as placed (nothing has
// started, so a conveyor in random runs still holds all its groups). Sets the resource root.
std::map<Template::ColorType, int> ConveyorBrings(const LevelRef& level);

}  // namespace Toybelt
