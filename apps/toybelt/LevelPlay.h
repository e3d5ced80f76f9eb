#pragma once
// Playing one level file for the level tools: a PlaySession loads the Main scene with that level
// as the first one played (its number in the level list when it is listed there, so that a script
// found here replays with `toybelt sim --level N`), and steps it frame by frame as the runner does.
// SolveLevel searches the player's taps with it; PlayRandomGames lets a random player try it.
//
// The search forks: every choice of a tap (or of waiting) is tried in a child process that owns a
// copy of the whole running game, so no state is ever rebuilt or replayed. Children write their
// findings to a pipe and leave with _exit; only one process of a search runs at a time.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Options.h"
#include "game/PartBoxModule/BoxTrail.h"
#include "game/ToySlots/ToySlotHandler.h"
#include "platform/scene/EngineApi.h"
#include "platform/scene/Ref.h"
#include "template/ColorModule/ColorType.h"
#include "template/GameStateModule/GameStateManager.h"
#include "template/LevelModule/LevelManager.h"

namespace Toybelt {

class Toy;

// Game seconds the level's opening camera glide takes to reach the play view.
constexpr double CAMERA_SETTLE_SECONDS = 2.0;

// A level file inside a content folder.
struct LevelRef {
    std::filesystem::path content;  // the content folder
    std::string resource;           // "Levels/Level3"
    std::string display;            // the file as messages name it
};

class PlaySession {
public:
    PlaySession();
    ~PlaySession();
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    // Loads the Main scene with the level first; false with `error` when it cannot.
    bool Start(const LevelRef& level, unsigned long long seed, int fps, std::string& error);
    // The level's place in the Main scene's level list (from 1); 0 when it is not listed.
    int LevelNumber() const { return _levelNumber; }
    // The level's root object in the scene; nullptr before it is placed.
    tb::GameObject* LevelObject();
    // Plays on until the level's opening camera glide has ended (CAMERA_SETTLE_SECONDS).
    void Settle();

    void Frame();
    double Time() const;
    double FrameTime() const { return _dt; }
    tb::Engine& Engine() { return *_engine; }

    bool Playing();
    bool Won();
    bool Lost();

    // The level's toys still in the scene, in hierarchy order.
    std::vector<Toy*> Toys();
    // Toys a tap would send to a slot now: waiting, taking taps, not blocked, and a slot free.
    std::vector<Toy*> TappableToys();
    int FreeSlots();
    int SlotCount();
    // Colours of the boxes still to come, front first.
    std::vector<Template::ColorType> Upcoming();
    // Every slot holds a toy that will never be served (the front box's colour is none of theirs)
    // and none of them is leaving: the next fail check must lose.
    bool Doomed();
    // For every waiting toy, the waiting toys standing in its way (in its probe).
    std::map<const Toy*, std::vector<Toy*>> WaitingToysInFront();
    // Taps a toy through the runner's tap path, then steps one frame; true when it took a slot.
    bool Tap(Toy& toy);

    ToySlotHandler* Slots() { return Cached(_slots); }

private:
    template <class T>
    T* Cached(tb::Ref<T>& ref);

    tb::Ref<Template::GameStateManager> _state;
    tb::Ref<Template::PrefabLevelManager> _levels;
    tb::Ref<ToySlotHandler> _slots;
    tb::Ref<BoxTrail> _trail;
    std::unique_ptr<tb::Engine> _engine;
    int _levelNumber = 0;
    float _dt = 1.0f / 60;
};

struct StepReport {
    double time = 0;                  // game time of the decision
    int choices = 0;                  // taps and "wait" that change something
    int losing = 0;                   // of them: no win exists after it
    int undecided = 0;                // of them: not decided within the bound
    std::string chosen;               // the winning line's choice ("wait" or a toy)
    std::vector<std::string> losers;  // the losing choices
};

struct SolveResult {
    enum class Verdict { Win, NoWin, Bound } verdict = Verdict::NoWin;
    std::vector<ScriptedAction> script;  // the taps of the win
    std::vector<StepReport> steps;       // the winning line's decisions with their tightness
    long long nodes = 0;                 // decision points searched
    double seconds = 0;                  // wall-clock time
    double endTime = 0;                  // game time at which the win was decided
    long long failedTaps = 0;            // taps that did not reach their toy (should be none)
};

struct SolveOptions {
    long long maxNodes = 200000;
    double maxSeconds = 60;
    bool tightness = true;             // judge every alternative of the winning line
    long long alternativeNodes = 200;  // bound of one alternative's judgement
};

// Searches the started session's level from its current frame. The session's process forks;
// the session itself is left as it was.
SolveResult SolveLevel(PlaySession& session, const SolveOptions& options);

// A player closer to a person than the random one, trying a level for the first time:
//   - sees only what is on screen: the toys a tap can reach and the boxes on the belt, of which it
//     reads the first HUMAN_LOOKAHEAD (the colours of boxes not yet on the belt it cannot know);
//   - acts after a reaction time drawn from a log-normal distribution (median HUMAN_REACTION_MEDIAN
//     seconds, HUMAN_REACTION_SIGMA the spread of its logarithm) once something on screen changed
//     or it last acted;
//   - taps the toy whose colour the boxes it reads ask for soonest, or the toy standing in front of
//     such a toy; with none asked for it waits while a slotted toy is still served, and else taps
//     the toy whose colour comes soonest (or any);
//   - slips on HUMAN_SLIP of its taps: it taps a toy at random instead.
constexpr int HUMAN_LOOKAHEAD = 2;
constexpr double HUMAN_REACTION_MEDIAN = 0.9;
constexpr double HUMAN_REACTION_SIGMA = 0.35;
constexpr double HUMAN_SLIP = 0.4;

// First tries of `games` such players (player g on seed g), `jobs` at a time; returns how many won.
// The session stays at its frame.
int PlayHumanGames(PlaySession& session, int games, int jobs);

// Games of a random player (a random tappable toy at random moments; game g uses seed g of the
// player), `jobs` at a time; returns how many were lost. The session stays at its frame.
int PlayRandomGames(PlaySession& session, int games, int jobs);

}  // namespace Toybelt
