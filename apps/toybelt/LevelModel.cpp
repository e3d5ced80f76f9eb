#include "LevelModel.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace Toybelt {

uint64_t ModelRandom::Next() {
    // SplitMix64.
    uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

namespace {

struct Slotted {
    int toy = 0;
    int unbooked = 0;
};

struct State {
    uint64_t waiting = 0;          // bit i: toy i still waits on the table
    std::vector<Slotted> slotted;  // in arrival order
    size_t next = 0;               // the conveyor's front box

    std::string Key() const {
        std::string k(reinterpret_cast<const char*>(&waiting), sizeof waiting);
        k += static_cast<char>(next & 0xff);
        k += static_cast<char>(next >> 8);
        for (const Slotted& s : slotted) {
            k += static_cast<char>(s.toy);
            k += static_cast<char>(s.unbooked);
        }
        return k;
    }
};

bool Tappable(const LevelModel& m, const State& s, int t) {
    if (!(s.waiting >> t & 1)) return false;
    for (int b : m.toys[static_cast<size_t>(t)].blockers)
        if (s.waiting >> b & 1) return false;
    return true;
}

// The slotted toy the front box goes to; -1: none.
int Taker(const LevelModel& m, const State& s) {
    if (s.next >= m.conveyor.size()) return -1;
    const int color = m.conveyor[s.next];
    for (size_t i = 0; i < s.slotted.size(); ++i)
        if (s.slotted[i].unbooked > 0 && m.toys[static_cast<size_t>(s.slotted[i].toy)].color == color)
            return static_cast<int>(i);
    return -1;
}

void Deliver(State& s, int taker) {
    Slotted& t = s.slotted[static_cast<size_t>(taker)];
    --t.unbooked;
    ++s.next;
    if (t.unbooked == 0) s.slotted.erase(s.slotted.begin() + taker);
}

void Tap(const LevelModel& m, State& s, int t) {
    s.waiting &= ~(uint64_t{1} << t);
    s.slotted.push_back({t, m.toys[static_cast<size_t>(t)].parts});
}

enum class Status { Playing, Won, Lost };

Status StatusOf(const LevelModel& m, const State& s) {
    if (s.waiting == 0 && s.slotted.empty()) return Status::Won;
    const bool full = static_cast<int>(s.slotted.size()) >= m.slots;
    if (Taker(m, s) >= 0) return Status::Playing;
    if (s.next >= m.conveyor.size()) return Status::Lost;  // toys left, no boxes
    if (full) return Status::Lost;
    for (size_t t = 0; t < m.toys.size(); ++t)
        if (Tappable(m, s, static_cast<int>(t))) return Status::Playing;
    return Status::Lost;
}

// Choices at a state: -1 lets the front box be handed over; t >= 0 taps toy t. Taps for the colours
// the conveyor asks for soonest come first, then waiting, then the other taps.
std::vector<int> Choices(const LevelModel& m, const State& s) {
    std::vector<int> demand(8, 0);
    for (const Slotted& sl : s.slotted)
        demand[static_cast<size_t>(m.toys[static_cast<size_t>(sl.toy)].color)] += sl.unbooked;
    std::vector<int> firstNeed(8, 1 << 20);
    for (size_t i = s.next, n = 0; i < m.conveyor.size(); ++i) {
        const auto c = static_cast<size_t>(m.conveyor[i]);
        if (demand[c] > 0) {
            --demand[c];
        } else if (firstNeed[c] == 1 << 20) {
            firstNeed[c] = static_cast<int>(n++);
        }
    }
    std::vector<std::pair<int, int>> taps;
    if (static_cast<int>(s.slotted.size()) < m.slots)
        for (size_t t = 0; t < m.toys.size(); ++t)
            if (Tappable(m, s, static_cast<int>(t)))
                taps.emplace_back(firstNeed[static_cast<size_t>(m.toys[t].color)], static_cast<int>(t));
    std::stable_sort(taps.begin(), taps.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int> choices;
    const bool canWait = Taker(m, s) >= 0;
    bool waitAdded = false;
    for (const auto& [need, t] : taps) {
        if (need >= (1 << 20) && canWait && !waitAdded) {
            choices.push_back(-1);
            waitAdded = true;
        }
        choices.push_back(t);
    }
    if (canWait && !waitAdded) choices.push_back(-1);
    return choices;
}

State After(const LevelModel& m, const State& s, int choice) {
    State n = s;
    if (choice < 0) {
        Deliver(n, Taker(m, n));
    } else {
        Tap(m, n, choice);
    }
    return n;
}

class Solver {
public:
    Solver(const LevelModel& m, long long maxStates) : _m(m), _max(maxStates) {}

    // 1: a win exists; 0: none; -1: undecided at the bound.
    int Wins(const State& s) {
        switch (StatusOf(_m, s)) {
            case Status::Won:
                return 1;
            case Status::Lost:
                return 0;
            case Status::Playing:
                break;
        }
        const std::string key = s.Key();
        if (_lost.count(key)) return 0;
        if (++_visited > _max) return -1;
        bool unknown = false;
        for (int c : Choices(_m, s)) {
            const int r = Wins(After(_m, s, c));
            if (r == 1) return 1;
            if (r < 0) unknown = true;
        }
        if (unknown) return -1;
        _lost.insert(key);
        return 0;
    }

    bool Bounded() const { return _visited > _max; }

private:
    const LevelModel& _m;
    long long _max;
    long long _visited = 0;
    std::unordered_set<std::string> _lost;
};

}  // namespace

namespace {

State StartOf(const LevelModel& model) {
    State s;
    for (size_t t = 0; t < model.toys.size(); ++t)
        if (model.toys[t].parts > 0) s.waiting |= uint64_t{1} << t;
    for (const auto& [toy, unbooked] : model.slotted) {
        s.waiting &= ~(uint64_t{1} << toy);
        if (unbooked > 0) s.slotted.push_back({toy, unbooked});
    }
    return s;
}

}  // namespace

int ModelWinsAfter(const LevelModel& model, int choice, long long maxStates) {
    if (model.toys.size() > 63) return -1;
    const State s = StartOf(model);
    if (choice < 0) {
        if (Taker(model, s) < 0) return 0;
    } else if (choice >= static_cast<int>(model.toys.size()) || !Tappable(model, s, choice) ||
               static_cast<int>(s.slotted.size()) >= model.slots) {
        return 0;
    }
    Solver solver(model, maxStates);
    return solver.Wins(After(model, s, choice));
}

ModelSolve SolveModel(const LevelModel& model, long long maxStates) {
    ModelSolve result;
    if (model.toys.size() > 63) {
        result.bound = true;
        return result;
    }
    Solver solver(model, maxStates);
    State s = StartOf(model);
    const int first = solver.Wins(s);
    if (first != 1) {
        result.bound = first < 0;
        return result;
    }
    result.win = true;
    // Walk the winning line; at every point with a choice, judge each alternative.
    while (StatusOf(model, s) == Status::Playing) {
        const std::vector<int> choices = Choices(model, s);
        int chosen = -2;
        int losing = 0;
        for (int c : choices) {
            const int r = solver.Wins(After(model, s, c));
            if (r == 1 && chosen == -2) chosen = c;
            if (r == 0) ++losing;
        }
        if (chosen == -2) break;  // only at the bound
        if (choices.size() > 1) {
            result.choices += static_cast<int>(choices.size());
            result.losing += losing;
        }
        if (chosen >= 0) result.taps.push_back(chosen);
        s = After(model, s, chosen);
    }
    result.bound = solver.Bounded();
    return result;
}

namespace {

// The game's clock, in seconds: what a tap, a box and a leaving toy take.
constexpr double TAP_GAP = 1.0;       // the random player's mean time between taps
constexpr double BOX_PERIOD = 0.35;   // the conveyor's timer: one box handed over a period at most
constexpr double JUMP_TIME = 0.45;    // a tapped toy's jump into its slot
constexpr double ATTACH_TIME = 0.55;  // a handed part's flight onto its toy
constexpr double LEAVE_TIME = 0.8;    // a finished toy's way out of its slot
constexpr double GAME_LIMIT = 240;    // an unfinished game counts as lost

struct Timed {
    int toy = 0;
    int unbooked = 0;
    int unattached = 0;
    double ready = 0;  // arrived in its slot
    double free = -1;  // when its slot frees (set once it has everything)
};

bool PlayOne(const LevelModel& m, uint64_t seed) {
    ModelRandom rng(seed);
    uint64_t waiting = 0;
    for (size_t t = 0; t < m.toys.size(); ++t) waiting |= uint64_t{1} << t;
    std::vector<Timed> slotted;
    std::vector<double> attaches;  // pending attach times, per slotted index is not needed
    size_t next = 0;
    double time = 0;
    double nextTap = -std::log(1 - rng.Unit()) * TAP_GAP;
    double nextBox = BOX_PERIOD;
    auto tappable = [&](int t) {
        if (!(waiting >> t & 1)) return false;
        for (int b : m.toys[static_cast<size_t>(t)].blockers)
            if (waiting >> b & 1) return false;
        return true;
    };
    while (time < GAME_LIMIT) {
        // Toys whose way out has ended free their slots.
        slotted.erase(std::remove_if(slotted.begin(), slotted.end(),
                                     [&](const Timed& s) { return s.free >= 0 && s.free <= time; }),
                      slotted.end());
        if (waiting == 0 && slotted.empty()) return true;
        // Lost: every slot taken, nobody on the way out, and the front box for none of them.
        if (static_cast<int>(slotted.size()) >= m.slots) {
            bool leaving = false, taker = false;
            for (const Timed& s : slotted) {
                leaving = leaving || s.unbooked == 0;
                taker = taker || (next < m.conveyor.size() && s.unbooked > 0 &&
                                  m.toys[static_cast<size_t>(s.toy)].color == m.conveyor[next]);
            }
            if (!leaving && !taker) return false;
        }
        if (nextTap <= nextBox) {
            time = nextTap;
            nextTap = time - std::log(1 - rng.Unit()) * TAP_GAP;
            if (static_cast<int>(slotted.size()) >= m.slots) continue;
            std::vector<int> taps;
            for (size_t t = 0; t < m.toys.size(); ++t)
                if (tappable(static_cast<int>(t))) taps.push_back(static_cast<int>(t));
            if (taps.empty()) continue;
            const int t = taps[static_cast<size_t>(rng.Below(static_cast<int>(taps.size())))];
            waiting &= ~(uint64_t{1} << t);
            const int parts = m.toys[static_cast<size_t>(t)].parts;
            slotted.push_back({t, parts, parts, time + JUMP_TIME, -1});
        } else {
            time = nextBox;
            nextBox = time + BOX_PERIOD;
            if (next >= m.conveyor.size()) continue;
            for (Timed& s : slotted)
                if (s.unbooked > 0 && s.ready <= time &&
                    m.toys[static_cast<size_t>(s.toy)].color == m.conveyor[next]) {
                    --s.unbooked;
                    ++next;
                    if (s.unbooked == 0) s.free = time + ATTACH_TIME + LEAVE_TIME;
                    break;
                }
        }
    }
    return false;
}

}  // namespace

double PlayModelRandom(const LevelModel& model, int games) {
    if (games <= 0 || model.toys.size() > 63) return 0;
    int lost = 0;
    for (int g = 1; g <= games; ++g)
        if (!PlayOne(model, static_cast<uint64_t>(g))) ++lost;
    return static_cast<double>(lost) / games;
}

}  // namespace Toybelt
