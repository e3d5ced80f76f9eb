#pragma once
// `toybelt level generate`: levels of a given difficulty, made by search and proved.
//
//   generate --difficulty D --seed N [--toys K --slots S --colours C] --out FILE
//   generate --count N --from D1 --to D2 [--seed N] --out-dir DIR
//
// A candidate is drawn from the seed: K toys in columns 1.5 apart and rows 1.5 deep (a toy waits
// for the one in front of it), each of one of C colours and lacking one to four parts, S slots,
// and a conveyor whose order is a winning line by construction (the boxes of the toys a planned
// play has in its slots, interleaved). The rules model (LevelModel.h) weighs thousands of such
// candidates: it proves each winnable and estimates its difficulty. The nearest to D is then built
// and judged by the game itself: `level check`, the solver (a winning tap script on its one draw:
// the conveyor runs in its listed order) and the difficulty figure as `level difficulty` measures
// it; the level is written only when that figure lies within 10% of D (else the next candidate,
// the estimate corrected by what was measured, up to MAX_PROOFS of them).
//
// The file is the JSON a designer edits, its comments saying how it was made; the same flags give
// the same bytes on every machine (integer randomness of our own, no clock in any decision, fixed
// number formats). A curve rises from D1 to D2 with a breather every BREATHER_EVERY levels, each
// level's idea in its first comment line, files Level1.json ... LevelN.json: a level list for
// `--levels DIR`.
//
// A curve's level that no proof passes is sought again from another seed, asked 8% harder each
// time (8% easier from difficulty 7 up; CURVE_SEEDS tries in all). A curve's levels are made
// `--jobs` at a time, each in a process of its own (their files do not depend on it).
// Exit codes: 0 written; 1 no level found within the search's bound (nothing written); 2 the
// constraints cannot be met (one line naming them).
#include <ostream>

#include "LevelTools.h"

namespace Toybelt {

constexpr double GENERATE_MIN_DIFFICULTY = 0.5;
constexpr double GENERATE_MAX_DIFFICULTY = 9;
constexpr int GENERATE_MAX_TOYS = 16;  // four columns, four rows
constexpr int MAX_PROOFS = 10;
constexpr int BREATHER_EVERY = 5;
constexpr int CURVE_SEEDS = 3;  // seeds a curve's level may try before the curve stops

int RunGenerate(const LevelToolOptions& options, std::ostream& out, std::ostream& err);

}  // namespace Toybelt
