#pragma once
// A level reduced to its rules, for searches too large for the running game: the toys (colour,
// parts lacking, the toys standing in their way), the number of slots and the conveyor's order.
//   - A toy can be tapped while no toy in its way is still waiting and a slot is free; it takes
//     the slot at once.
//   - The front box goes to the earliest-arrived slotted toy of its colour that still lacks a part;
//     a toy lacking nothing leaves and frees its slot. A front box no slotted toy takes waits.
//   - The level is lost when every slot holds a toy and the front box is for none of them; won
//     when every toy has left.
// SolveModel decides whether a win exists and how many choices along a winning line lose (the
// same tightness the solver measures on the game); PlayModelRandom lets the random player try it
// on the clock of the game's timings; both are exact and deterministic, and fast (microseconds to
// milliseconds a level), so that the generator can weigh thousands of candidates.
#include <cstdint>
#include <string>
#include <vector>

namespace Toybelt {

struct ModelToy {
    int color = 0;
    int parts = 1;              // parts it lacks (boxes it takes)
    std::vector<int> blockers;  // toys (indices) standing in its way while they wait
};

struct LevelModel {
    std::vector<ModelToy> toys;
    int slots = 3;
    std::vector<int> conveyor;  // box colours, front first
    // Toys already in slots at the start (in arrival order) and the parts still to come to each;
    // every other toy that lacks a part waits on the table.
    std::vector<std::pair<int, int>> slotted;
};

struct ModelSolve {
    bool win = false;
    bool bound = false;     // the search stopped at its bound undecided
    int choices = 0;        // along the winning line: choices at points with more than one
    int losing = 0;         // of them: choices after which no win exists
    std::vector<int> taps;  // the winning line's taps, in order
    double Tightness() const { return choices > 0 ? static_cast<double>(losing) / choices : 0.0; }
};

// Decides the level (and judges every alternative along the winning line); at most `maxStates`
// distinct states are visited.
ModelSolve SolveModel(const LevelModel& model, long long maxStates = 2000000);

// From the model's start: 1 when a win exists after `choice` (-1: the front box is handed over;
// t >= 0: toy t is tapped), 0 when none does or the choice cannot be made, -1 undecided.
int ModelWinsAfter(const LevelModel& model, int choice, long long maxStates = 20000);

// Share of `games` games the random player loses (a random tappable toy at random moments, one tap
// a second on average, game g on seed g).
double PlayModelRandom(const LevelModel& model, int games);

// A small deterministic random source (the same numbers on every machine and compiler).
class ModelRandom {
public:
    explicit ModelRandom(uint64_t seed) : _state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint64_t Next();
    int Below(int n) { return n <= 1 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(n)); }
    double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

private:
    uint64_t _state;
};

}  // namespace Toybelt
