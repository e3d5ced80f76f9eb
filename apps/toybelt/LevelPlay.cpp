#include "LevelPlay.h"

#include "UIRunner.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "LevelModel.h"
#include "Sim.h"
#include "game/ObjectConnectionModule/ConnectionComponent.h"
#include "game/PartBoxModule/BoxTrail.h"
#include "game/PartBoxModule/PartBox.h"
#include "game/Registration/GameTypes.h"
#include "game/ToyModule/Toy.h"
#include "game/ToySlots/ToySlotHandler.h"
#include "platform/app/Application.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneFile.h"
#include "platform/camera/Camera.h"
#include "platform/core/Random.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Taps.h"
#include "template/ColorModule/ColorComponent.h"
#include "template/GameStateModule/GameStateManager.h"
#include "template/InputModule/MouseDownInput.h"
#include "template/LevelModule/LevelManager.h"

namespace Toybelt {
namespace {

using Template::ColorType;

constexpr const char* MAIN_SCENE = "Scenes/Main";
constexpr int START_FRAMES = 600;  // frames the level may take to start (the start scenes load first)

bool IsBlocked(const Toy& toy) {
    const tb::BoxCollider* probe = toy.inputBlockCollider.Get();
    return probe && Template::PhysicsUtility::IsColliderOverlappingOthers(*probe, probe->GetTransform());
}

// Whether a tap aimed as the runner aims it (the centre of the toy's first collider, through the
// main camera) reaches the toy's tap sensor, rather than something in front of it.
bool TapReaches(tb::Engine& engine, const Toy& toy) {
    tb::Camera* camera = tb::Camera::Main();
    if (!camera) return false;
    const tb::GameObject& object = toy.GetGameObject();
    const tb::Collider* first = object.GetComponentInChildren<tb::Collider>();
    const tb::Vec3 point = first ? first->Bounds().center : object.GetTransform().Position();
    const tb::Vec3 screen = camera->WorldToScreenPoint(point);
    const tb::Taps& taps = engine.Service<tb::Taps>();
    tb::RaycastHit hit;
    if (!tb::Physics::Raycast(camera->ScreenPointToRay({screen.x, screen.y}), taps.maxDistance, hit,
                              taps.layerMask, taps.triggers))
        return false;
    const tb::GameObject& target = hit.collider->GetGameObject();
    return target.GetComponent<Template::MouseDownInput>() && target.GetComponentInParent<Toy>() == &toy;
}

// Parts the toy still lacks that no box has been handed over for yet.
int Unbooked(const Toy& toy) {
    const ConnectionComponent* c = toy.connectionComponent.Get();
    if (!c) return 0;
    return std::max(
        0, static_cast<int>(c->connectionPoints.size()) - static_cast<int>(c->connectedParts.size()));
}

ColorType ColorOf(const Toy& toy) {
    const Template::ColorComponent* color = toy.colorComponent.Get();
    return color ? color->currentColor : ColorType::Red;
}

}  // namespace

// --- PlaySession ---------------------------------------------------------------------------------

PlaySession::PlaySession() = default;
PlaySession::~PlaySession() = default;

bool PlaySession::Start(const LevelRef& level, unsigned long long seed, int fps, std::string& error) {
    _state.Reset();
    _levels.Reset();
    _slots.Reset();
    _trail.Reset();
    _engine.reset();
    tb::Random::InitState(seed);
    RegisterAllTypes();
    tb::Resources::SetRoot(level.content);
    const tb::Resources::LoadResult loaded = tb::Resources::TryLoad(level.resource);
    auto* prefab = dynamic_cast<tb::Prefab*>(loaded.asset);
    if (!prefab) {
        error = loaded.error.IsSet() ? loaded.error.Text() : level.display + ": is not a level template";
        return false;
    }
    _dt = 1.0f / static_cast<float>(fps);
    _engine = std::make_unique<tb::Engine>();
    if (tb::LoadScene(*_engine, MAIN_SCENE) == 0) {
        error = tb::Resources::DisplayPath(MAIN_SCENE) + ": the scene did not load";
        return false;
    }
    auto* levels = _engine->FindFirstActive<Template::PrefabLevelManager>();
    if (!levels) {
        error = tb::Resources::DisplayPath(MAIN_SCENE) + ": no PrefabLevelManager";
        return false;
    }
    _levelNumber = 0;
    for (size_t i = 0; i < levels->levelPrefabs.size(); ++i)
        if (levels->levelPrefabs[i] == prefab) {
            _levelNumber = static_cast<int>(i) + 1;
            break;
        }
    if (_levelNumber == 0) {
        // A level not in the list yet is played as if it were the only one.
        levels->levelPrefabs = {prefab};
        levels->originalLevel = levels->fakeLevel = 1;
    } else {
        levels->originalLevel = levels->fakeLevel = _levelNumber;
    }
    // The first frame starts the modules and loads the level.
    for (int i = 0; i < START_FRAMES && !Playing(); ++i) Frame();
    // Taps address the level: the in-game panel, not the start panel over it.
    for (int i = 0; i < START_FRAMES && !OpenOnGamePanel(*_engine); ++i) Frame();
    if (!Playing()) {
        error = level.display + ": the level did not start (the game state never became Playing)";
        return false;
    }
    return true;
}

void PlaySession::Frame() {
    _engine->Step(_dt);
}

tb::GameObject* PlaySession::LevelObject() {
    auto* levels = Cached(_levels);
    return levels ? levels->CurrentLevelObject() : nullptr;
}

void PlaySession::Settle() {
    const int frames = static_cast<int>(std::lround(CAMERA_SETTLE_SECONDS / _dt));
    for (int i = 0; i < frames; ++i) Frame();
}

double PlaySession::Time() const {
    return _engine->GetTime().time;
}

template <class T>
T* PlaySession::Cached(tb::Ref<T>& ref) {
    // The level's managers stay for the whole session: found once, then read through the handle.
    if (T* found = ref.Get()) return found;
    T* found = _engine->FindFirstActive<T>();
    ref = found;
    return found;
}

bool PlaySession::Playing() {
    auto* state = Cached(_state);
    return state && state->currentState == Template::GameState::Playing;
}

bool PlaySession::Won() {
    auto* state = Cached(_state);
    return state && state->currentState == Template::GameState::Completed;
}

bool PlaySession::Lost() {
    auto* state = Cached(_state);
    return state && state->currentState == Template::GameState::Failed;
}

std::vector<Toy*> PlaySession::Toys() {
    std::vector<Toy*> toys;
    auto* levels = Cached(_levels);
    tb::GameObject* level = levels ? levels->CurrentLevelObject() : nullptr;
    if (!level) return toys;
    level->GetComponentsInChildren(toys);
    toys.erase(std::remove_if(toys.begin(), toys.end(),
                              [](Toy* t) { return t->GetGameObject().IsPendingDestroy(); }),
               toys.end());
    return toys;
}

int PlaySession::FreeSlots() {
    auto* slots = Cached(_slots);
    if (!slots) return 0;
    int free = 0;
    for (const auto& ref : slots->slots)
        if (const Template::Slot* slot = ref.Get(); slot && slot->IsEmpty()) ++free;
    return free;
}

int PlaySession::SlotCount() {
    auto* slots = Cached(_slots);
    return slots ? static_cast<int>(slots->slots.size()) : 0;
}

std::vector<Toy*> PlaySession::TappableToys() {
    std::vector<Toy*> tappable;
    if (FreeSlots() == 0) return tappable;
    for (Toy* toy : Toys())
        if (toy->IsInputEnabled() && toy->InputCount() > 0 && !IsBlocked(*toy) && TapReaches(*_engine, *toy))
            tappable.push_back(toy);
    return tappable;
}

std::vector<ColorType> PlaySession::Upcoming() {
    std::vector<ColorType> colors;
    auto* trail = Cached(_trail);
    if (!trail) return colors;
    for (const auto& o : trail->_objects)
        if (const auto* box = dynamic_cast<const PartBox*>(o.Get()))
            if (const auto* color = box->colorComponent.Get()) colors.push_back(color->currentColor);
    for (ColorType c : trail->GenerationList()) colors.push_back(c);
    return colors;
}

std::map<const Toy*, std::vector<Toy*>> PlaySession::WaitingToysInFront() {
    std::map<const Toy*, std::vector<Toy*>> inFront;
    for (Toy* toy : Toys()) {
        if (!toy->IsInputEnabled()) continue;
        const tb::BoxCollider* probe = toy->inputBlockCollider.Get();
        if (!probe) continue;
        const tb::Transform& t = probe->GetTransform();
        for (tb::Collider* c : tb::Physics::OverlapBox(t.Position(), probe->size * 0.5f, t.Rotation())) {
            Toy* owner = c->GetGameObject().GetComponentInParent<Toy>();
            auto& list = inFront[toy];
            if (owner && owner != toy && owner->IsInputEnabled() &&
                std::find(list.begin(), list.end(), owner) == list.end())
                list.push_back(owner);
        }
    }
    return inFront;
}

bool PlaySession::Doomed() {
    const std::vector<ColorType> upcoming = Upcoming();
    if (upcoming.empty()) return false;
    auto* slots = Cached(_slots);
    if (!slots) return false;
    // The toys in the slots take the boxes of their colours first (the earliest arrived is served
    // first). Walk the conveyor until the first box none of them will take.
    std::vector<std::pair<ColorType, int>> slotted;  // colour, parts still unbooked
    int free = 0;
    for (const auto& ref : slots->slots) {
        const Template::Slot* slot = ref.Get();
        const auto* toy = slot ? dynamic_cast<const Toy*>(slot->currentObject.Get()) : nullptr;
        if (!toy || Unbooked(*toy) == 0) {
            ++free;  // empty, or its toy on its way out: the slot will be free
        } else {
            slotted.emplace_back(ColorOf(*toy), Unbooked(*toy));
        }
    }
    size_t i = 0;
    for (; i < upcoming.size(); ++i) {
        auto taker = std::find_if(slotted.begin(), slotted.end(),
                                  [&](const auto& s) { return s.first == upcoming[i] && s.second > 0; });
        if (taker == slotted.end()) break;
        if (--taker->second == 0) ++free;  // complete: it leaves before the next box can need its slot
    }
    if (i == upcoming.size()) return false;
    // That box needs a new toy of its colour in a slot, and every waiting toy in that toy's way
    // must be tapped away first: each of them holds a slot too, and no box before this one can
    // serve any of them.
    const ColorType need = upcoming[i];
    std::vector<Toy*> waiting;
    for (Toy* toy : Toys())
        if (toy->IsInputEnabled()) waiting.push_back(toy);
    const std::map<const Toy*, std::vector<Toy*>> inFront = WaitingToysInFront();
    // Slots a toy takes to get out: itself and, in turn, everything in its way.
    std::map<const Toy*, int> cost;
    std::function<int(Toy*, int)> costOf = [&](Toy* toy, int depth) {
        if (auto it = cost.find(toy); it != cost.end()) return it->second;
        std::set<Toy*> seen;
        std::vector<Toy*> stack = {toy};
        while (!stack.empty() && depth < 64) {
            Toy* t = stack.back();
            stack.pop_back();
            if (!seen.insert(t).second) continue;
            if (auto it = inFront.find(t); it != inFront.end())
                for (Toy* b : it->second) stack.push_back(b);
        }
        return cost[toy] = static_cast<int>(seen.size());
    };
    int cheapest = std::numeric_limits<int>::max();
    for (Toy* toy : waiting)
        if (ColorOf(*toy) == need && Unbooked(*toy) > 0) cheapest = std::min(cheapest, costOf(toy, 0));
    return cheapest > free;
}

bool PlaySession::Tap(Toy& toy) {
    ScriptedAction tap;
    tap.kind = ScriptedAction::Kind::TapObject;
    tap.time = Time();
    tap.target = toy.GetGameObject().name;
    const tb::Ref<Toy> ref(&toy);
    PerformAction(*_engine, tap);
    Frame();
    const Toy* after = ref.Get();
    ToySlot* slot = nullptr;
    auto* slots = Cached(_slots);
    return after && slots && slots->TryGetSlotWithObject(after, slot);
}

// --- Search --------------------------------------------------------------------------------------

namespace {

enum class Verdict : char { Win = 'W', Lose = 'L', Unknown = 'U', NoOp = 'N' };

struct Outcome {
    Verdict verdict = Verdict::Lose;
    std::vector<ScriptedAction> script;
    std::vector<StepReport> steps;
    double endTime = 0;
};

// Counters every process of one search shares (one runs at a time, so no locking is needed).
struct Shared {
    long long nodes = 0;
    long long failedTaps = 0;
};

std::string FormatScriptTime(double t) {
    // Rounded down to the printed precision, so that the runner performs the tap in the same frame.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", std::floor(t * 10000.0 + 1e-7) / 10000.0);
    return buf;
}

std::string Serialize(const Outcome& o) {
    std::ostringstream s;
    s << "V " << static_cast<char>(o.verdict) << "\n";
    s << "E " << o.endTime << "\n";
    for (const ScriptedAction& a : o.script)
        s << "T\t" << FormatScriptTime(a.time) << "\t" << a.target << "\n";
    for (const StepReport& r : o.steps) {
        s << "S\t" << r.time << "\t" << r.choices << "\t" << r.losing << "\t" << r.undecided << "\t"
          << r.chosen;
        for (const std::string& l : r.losers) s << "\t" << l;
        s << "\n";
    }
    return s.str();
}

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t tab = line.find('\t', start);
        parts.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return parts;
}

Outcome Deserialize(const std::string& text) {
    Outcome o;
    o.verdict = Verdict::Unknown;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() >= 3 && line[0] == 'V') {
            o.verdict = static_cast<Verdict>(line[2]);
        } else if (line.size() >= 3 && line[0] == 'E') {
            o.endTime = std::stod(line.substr(2));
        } else if (line[0] == 'T') {
            const auto p = SplitTabs(line);
            if (p.size() < 3) continue;
            ScriptedAction a;
            a.kind = ScriptedAction::Kind::TapObject;
            a.time = std::stod(p[1]);
            a.target = p[2];
            o.script.push_back(a);
        } else if (line[0] == 'S') {
            const auto p = SplitTabs(line);
            if (p.size() < 6) continue;
            StepReport r;
            r.time = std::stod(p[1]);
            r.choices = std::stoi(p[2]);
            r.losing = std::stoi(p[3]);
            r.undecided = std::stoi(p[4]);
            r.chosen = p[5];
            r.losers.assign(p.begin() + 6, p.end());
            o.steps.push_back(r);
        }
    }
    return o;
}

// Runs `fn` in a child process holding a copy of this one and returns what it found. A child
// that dies without an answer counts as undecided.
template <class Fn>
Outcome InChild(Fn&& fn) {
    int fds[2];
    if (pipe(fds) != 0) return Outcome{Verdict::Unknown, {}, {}, 0};
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return Outcome{Verdict::Unknown, {}, {}, 0};
    }
    if (pid == 0) {
        close(fds[0]);
        const std::string text = Serialize(fn());
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = write(fds[1], text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        close(fds[1]);
        _exit(0);
    }
    close(fds[1]);
    std::string text;
    char buf[4096];
    while (true) {
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return Deserialize(text);
}

struct Choice {
    tb::Ref<Toy> toy;  // unset: wait
    std::string name;  // the toy's name, or "wait"
};

class Searcher {
public:
    Searcher(PlaySession& session, const SolveOptions& options, Shared& shared)
        : _s(session),
          _o(options),
          _shared(shared),
          _deadline(std::chrono::steady_clock::now() +
                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double>(options.maxSeconds))) {}

    Outcome Explore(bool line, long long limit) {
        Outcome result;
        while (true) {
            if (_s.Won()) {
                result.verdict = Verdict::Win;
                result.endTime = _s.Time();
                return result;
            }
            if (_s.Lost() || _s.Doomed() || !_s.Playing()) return Finish(result, Verdict::Lose);
            // Off the winning line only the verdict counts: with every toy tapped the conveyor serves
            // them all in turn (the check made sure it brings exactly what they lack).
            if (!line && NoToyWaiting()) return Finish(result, Verdict::Win);
            if (OverBudget(limit)) return Finish(result, Verdict::Unknown);
            ++_shared.nodes;
            const std::vector<Choice> choices = Choices();
            if (choices.empty()) return Finish(result, Verdict::Lose);
            if (choices.size() == 1) {
                // Nothing else to do: a wait that changes nothing means nothing ever will.
                if (Apply(choices.front(), result.script) != Applied::Done)
                    return Finish(result, Verdict::Lose);
                continue;
            }
            return Branch(choices, line, limit, result);
        }
    }

private:
    static Outcome Finish(Outcome& result, Verdict v) {
        result.verdict = v;
        return result;
    }

    bool NoToyWaiting() {
        for (Toy* toy : _s.Toys())
            if (toy->IsInputEnabled()) return false;
        return true;
    }

    bool OverBudget(long long limit) const {
        return _shared.nodes >= limit || _shared.nodes >= _o.maxNodes ||
               std::chrono::steady_clock::now() > _deadline;
    }
    bool GlobalBudgetSpent() const {
        return _shared.nodes >= _o.maxNodes || std::chrono::steady_clock::now() > _deadline;
    }

    Outcome Branch(const std::vector<Choice>& choices, bool line, long long limit, Outcome& result) {
        StepReport report;
        report.time = _s.Time();
        bool anyUnknown = false;
        int winner = -1;
        Outcome win;
        auto tryChoice = [&](size_t i, bool asLine, long long childLimit) {
            return InChild([&] {
                Outcome sub;
                const Applied a = Apply(choices[i], sub.script);
                if (a != Applied::Done)
                    return Outcome{a == Applied::NoChange ? Verdict::NoOp : Verdict::Lose, {}, {}, 0};
                Outcome rest = Explore(asLine, childLimit);
                sub.script.insert(sub.script.end(), rest.script.begin(), rest.script.end());
                rest.script = std::move(sub.script);
                return rest;
            });
        };
        auto count = [&](const Outcome& r, size_t i) {
            if (r.verdict == Verdict::NoOp) return;
            ++report.choices;
            if (r.verdict == Verdict::Lose) {
                ++report.losing;
                report.losers.push_back(choices[i].name);
            } else if (r.verdict == Verdict::Unknown) {
                ++report.undecided;
            }
        };
        for (size_t i = 0; i < choices.size(); ++i) {
            Outcome r = tryChoice(i, line, limit);
            if (r.verdict == Verdict::Win) {
                winner = static_cast<int>(i);
                win = std::move(r);
                ++report.choices;
                break;
            }
            count(r, i);
            if (r.verdict == Verdict::Unknown) {
                anyUnknown = true;
                if (GlobalBudgetSpent()) return Finish(result, Verdict::Unknown);
            }
        }
        if (winner < 0) return Finish(result, anyUnknown ? Verdict::Unknown : Verdict::Lose);
        if (line && _o.tightness) {
            for (size_t i = static_cast<size_t>(winner) + 1; i < choices.size(); ++i) {
                if (GlobalBudgetSpent()) {
                    ++report.undecided;
                    ++report.choices;
                    continue;
                }
                const Outcome r =
                    tryChoice(i, false, std::min(_o.maxNodes, _shared.nodes + _o.alternativeNodes));
                if (r.verdict == Verdict::Win) {
                    ++report.choices;
                } else {
                    count(r, i);
                }
            }
        }
        report.chosen = choices[static_cast<size_t>(winner)].name;
        result.verdict = Verdict::Win;
        result.endTime = win.endTime;
        result.script.insert(result.script.end(), win.script.begin(), win.script.end());
        result.steps.push_back(report);
        result.steps.insert(result.steps.end(), win.steps.begin(), win.steps.end());
        return result;
    }

    // Taps first for toys whose colour the conveyor asks for soonest (boxes no slotted toy will
    // take), then waiting (while a slotted toy can still be served), then the other taps.
    std::vector<Choice> Choices() {
        std::vector<Toy*> taps = _s.TappableToys();
        bool anySlotted = _s.FreeSlots() < _s.SlotCount();
        std::map<ColorType, int> demand;
        auto* slots = _s.Slots();
        if (slots)
            for (const auto& ref : slots->slots)
                if (const Template::Slot* slot = ref.Get())
                    if (const auto* toy = dynamic_cast<const Toy*>(slot->currentObject.Get()))
                        demand[ColorOf(*toy)] += Unbooked(*toy);
        std::vector<ColorType> unclaimed;
        for (ColorType c : _s.Upcoming()) {
            if (demand[c] > 0) {
                --demand[c];
            } else {
                unclaimed.push_back(c);
            }
        }
        // A toy is wanted as soon as the first box for its colour, or for a toy behind it.
        std::map<const Toy*, int> want;
        for (Toy* toy : _s.Toys()) {
            if (!toy->IsInputEnabled()) continue;
            const auto at = std::find(unclaimed.begin(), unclaimed.end(), ColorOf(*toy));
            want[toy] = at == unclaimed.end() ? 1000 : static_cast<int>(at - unclaimed.begin());
        }
        const auto inFront = _s.WaitingToysInFront();
        for (int pass = 0; pass < 4; ++pass)
            for (const auto& [behind, blockers] : inFront)
                for (const Toy* b : blockers)
                    if (want.count(b) && want.count(behind)) want[b] = std::min(want[b], want[behind]);
        auto score = [&](const Toy* toy) { return want.count(toy) ? want.at(toy) : 1000; };
        std::vector<std::pair<int, Toy*>> ranked;
        for (size_t i = 0; i < taps.size(); ++i)
            ranked.emplace_back(score(taps[i]) * 100 + static_cast<int>(i), taps[i]);
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Choice> choices;
        bool waitAdded = false;
        auto addWait = [&] {
            if (waitAdded || !anySlotted) return;
            waitAdded = true;
            choices.push_back(Choice{tb::Ref<Toy>(), "wait"});
        };
        for (const auto& [rank, toy] : ranked) {
            if (rank >= 100) addWait();
            choices.push_back(Choice{tb::Ref<Toy>(toy), toy->GetGameObject().name});
        }
        addWait();
        if (choices.empty()) choices.push_back(Choice{tb::Ref<Toy>(), "wait"});  // nothing to tap yet
        return WinningFirst(std::move(choices));
    }

    // The game now, reduced to its rules: the toys still waiting (with the waiting toys in their
    // way) and those in slots still lacking parts (in the order they arrived), the boxes to come.
    LevelModel ModelOfNow(std::vector<const Toy*>& index) {
        LevelModel m;
        m.slots = _s.SlotCount();
        std::map<const Toy*, int> at;
        auto add = [&](const Toy* toy, int parts) {
            at[toy] = static_cast<int>(m.toys.size());
            index.push_back(toy);
            ModelToy t;
            t.color = static_cast<int>(ColorOf(*toy));
            t.parts = parts;
            m.toys.push_back(t);
        };
        for (Toy* toy : _s.Toys())
            if (toy->IsInputEnabled()) add(toy, Unbooked(*toy));
        if (ToySlotHandler* slots = _s.Slots()) {
            // The toys in slots, those that arrived first first; those still jumping in last. A toy
            // lacking nothing more is on its way out: its slot is as good as free.
            std::vector<std::pair<size_t, const Toy*>> slotted;
            for (const auto& ref : slots->slots)
                if (const Template::Slot* slot = ref.Get())
                    if (const auto* toy = dynamic_cast<const Toy*>(slot->currentObject.Get())) {
                        size_t arrived = slots->toysPlaced.size();
                        for (size_t i = 0; i < slots->toysPlaced.size(); ++i)
                            if (slots->toysPlaced[i].Get() == toy) arrived = i;
                        slotted.emplace_back(arrived, toy);
                    }
            std::stable_sort(slotted.begin(), slotted.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            for (const auto& [arrived, toy] : slotted)
                if (!at.count(toy) && Unbooked(*toy) > 0) {
                    add(toy, Unbooked(*toy));
                    m.slotted.emplace_back(at[toy], Unbooked(*toy));
                }
        }
        for (const auto& [toy, blockers] : _s.WaitingToysInFront()) {
            if (!at.count(toy)) continue;
            for (const Toy* b : blockers)
                if (at.count(b)) m.toys[static_cast<size_t>(at[toy])].blockers.push_back(at[b]);
        }
        for (ColorType c : _s.Upcoming()) m.conveyor.push_back(static_cast<int>(c));
        return m;
    }

    // The choices the rules model can win after first, each group in the order given.
    std::vector<Choice> WinningFirst(std::vector<Choice> choices) {
        if (choices.size() < 2) return choices;
        std::vector<const Toy*> index;
        const LevelModel m = ModelOfNow(index);
        std::vector<int> verdict;
        for (const Choice& c : choices) {
            int choice = -1;
            if (const Toy* toy = c.toy.Get()) {
                const auto it = std::find(index.begin(), index.end(), toy);
                choice = it == index.end() ? -2 : static_cast<int>(it - index.begin());
            }
            verdict.push_back(choice == -2 ? -1 : ModelWinsAfter(m, choice));
        }
        std::vector<size_t> order(choices.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return verdict[a] > verdict[b]; });
        std::vector<Choice> sorted;
        sorted.reserve(order.size());
        for (size_t i : order) sorted.push_back(choices[i]);
        return sorted;
    }

    // What the game offers the player: the free slots, the toys that can be tapped, the outcome.
    struct Signature {
        int free = 0;
        std::vector<uint64_t> tappable;
        bool playing = true;
        bool operator==(const Signature&) const = default;
    };
    Signature Sign() {
        Signature sig;
        sig.free = _s.FreeSlots();
        for (Toy* t : _s.TappableToys())
            sig.tappable.push_back((uint64_t{t->GetId().index} << 32) | t->GetId().generation);
        sig.playing = _s.Playing();
        return sig;
    }

    enum class Applied { Done, NoChange, Missed };
    // Applies one choice. A tap records itself in `script` (Missed when it did not take a slot); a
    // wait lasts until what the game offers changes (NoChange when nothing does within WAIT_LIMIT).
    Applied Apply(const Choice& choice, std::vector<ScriptedAction>& script) {
        if (Toy* toy = choice.toy.Get()) {
            ScriptedAction tap;
            tap.kind = ScriptedAction::Kind::TapObject;
            tap.time = _s.Time();
            tap.target = choice.name;
            if (!_s.Tap(*toy)) {
                ++_shared.failedTaps;
                return Applied::Missed;
            }
            script.push_back(tap);
            return Applied::Done;
        }
        const Signature before = Sign();
        double until = _s.Time() + WAIT_LIMIT;
        size_t boxes = _s.Upcoming().size();
        for (int frame = 1; _s.Time() < until; ++frame) {
            _s.Frame();
            if (!_s.Playing()) return Applied::Done;
            if (frame % SIGN_EVERY != 0) continue;
            if (!(Sign() == before)) return Applied::Done;
            // While the conveyor still hands boxes over, something is going on: a toy served box
            // after box frees its slot only when its last part has come.
            if (const size_t now = _s.Upcoming().size(); now < boxes) {
                boxes = now;
                until = _s.Time() + WAIT_LIMIT;
            }
        }
        return Applied::NoChange;
    }

    static constexpr int SIGN_EVERY = 3;  // frames between two looks at what the game offers
    static constexpr double WAIT_LIMIT =
        2.5;  // game seconds; longer than the fail check, a flight and a toy leaving its slot

    PlaySession& _s;
    const SolveOptions& _o;
    Shared& _shared;
    std::chrono::steady_clock::time_point _deadline;
};

}  // namespace

SolveResult SolveLevel(PlaySession& session, const SolveOptions& options) {
    const auto start = std::chrono::steady_clock::now();
    void* memory = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    SolveResult result;
    if (memory == MAP_FAILED) {
        result.verdict = SolveResult::Verdict::Bound;
        return result;
    }
    auto* shared = new (memory) Shared();
    Searcher searcher(session, options, *shared);
    // The whole search runs in a child, so that the session stays at its frame.
    const Outcome o = InChild([&] { return searcher.Explore(true, options.maxNodes); });
    result.verdict = o.verdict == Verdict::Win    ? SolveResult::Verdict::Win
                     : o.verdict == Verdict::Lose ? SolveResult::Verdict::NoWin
                                                  : SolveResult::Verdict::Bound;
    result.script = o.script;
    result.steps = o.steps;
    result.endTime = o.endTime;
    result.nodes = shared->nodes;
    result.failedTaps = shared->failedTaps;
    munmap(memory, sizeof(Shared));
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

// --- Random player -------------------------------------------------------------------------------

namespace {

constexpr double RANDOM_PLAYER_MEAN_GAP = 1.0;  // game seconds between its taps, on average
constexpr double RANDOM_GAME_LIMIT = 240;       // game seconds after which an unfinished game counts as lost

bool PlayRandomGame(PlaySession& session, unsigned long long seed, double dt) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    const double tapChance = dt / RANDOM_PLAYER_MEAN_GAP;
    while (session.Time() < RANDOM_GAME_LIMIT) {
        if (session.Won()) return true;
        if (session.Lost()) return false;
        if (chance(rng) < tapChance) {
            const std::vector<Toy*> taps = session.TappableToys();
            if (!taps.empty()) {
                std::uniform_int_distribution<size_t> pick(0, taps.size() - 1);
                session.Tap(*taps[pick(rng)]);
                continue;
            }
        }
        session.Frame();
    }
    return session.Won();
}

}  // namespace

namespace {

// The colours of the boxes on the belt, front first: what a player sees of the conveyor.
std::vector<ColorType> BoxesOnBelt(PlaySession& session) {
    std::vector<ColorType> colors;
    auto* trail = session.Engine().FindFirstActive<BoxTrail>();
    if (!trail) return colors;
    for (const auto& o : trail->_objects)
        if (const auto* box = dynamic_cast<const PartBox*>(o.Get()))
            if (const auto* color = box->colorComponent.Get()) colors.push_back(color->currentColor);
    return colors;
}

// What the player sees that matters to it: free slots, the toys it could tap, the boxes it reads.
std::vector<uint64_t> Seen(PlaySession& session) {
    std::vector<uint64_t> seen{static_cast<uint64_t>(session.FreeSlots())};
    for (const Toy* t : session.TappableToys()) seen.push_back(t->GetId().index);
    const std::vector<ColorType> boxes = BoxesOnBelt(session);
    for (size_t i = 0; i < boxes.size() && i < static_cast<size_t>(HUMAN_LOOKAHEAD); ++i)
        seen.push_back(1000 + static_cast<uint64_t>(boxes[i]));
    return seen;
}

// The toy the player taps now, or nullptr to wait.
Toy* HumanChoice(PlaySession& session, std::mt19937_64& rng) {
    const std::vector<Toy*> taps = session.TappableToys();
    if (taps.empty()) return nullptr;
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    if (chance(rng) < HUMAN_SLIP) {
        std::uniform_int_distribution<size_t> pick(0, taps.size() - 1);
        return taps[pick(rng)];
    }
    // The boxes it reads that no slotted toy will take.
    std::map<ColorType, int> demand;
    bool served = false;
    if (ToySlotHandler* slots = session.Slots())
        for (const auto& ref : slots->slots)
            if (const Template::Slot* slot = ref.Get())
                if (const auto* toy = dynamic_cast<const Toy*>(slot->currentObject.Get()))
                    demand[ColorOf(*toy)] += Unbooked(*toy);
    std::vector<ColorType> read = BoxesOnBelt(session);
    if (read.size() > static_cast<size_t>(HUMAN_LOOKAHEAD)) read.resize(static_cast<size_t>(HUMAN_LOOKAHEAD));
    std::vector<ColorType> asked;
    for (size_t i = 0; i < read.size(); ++i) {
        if (demand[read[i]] > 0) {
            --demand[read[i]];
            if (i == 0) served = true;
        } else {
            asked.push_back(read[i]);
        }
    }
    // How soon each waiting toy is asked for: its own colour, or that of a toy behind it.
    std::map<const Toy*, size_t> want;
    for (Toy* toy : session.Toys()) {
        if (!toy->IsInputEnabled()) continue;
        const auto at = std::find(asked.begin(), asked.end(), ColorOf(*toy));
        want[toy] = at == asked.end() ? asked.size() + 1 : static_cast<size_t>(at - asked.begin());
    }
    const auto inFront = session.WaitingToysInFront();
    for (const auto& [behind, blockers] : inFront)
        for (const Toy* b : blockers)
            if (want.count(b) && want.count(behind)) want[b] = std::min(want[b], want[behind]);
    Toy* best = nullptr;
    for (Toy* t : taps)
        if (want.count(t) && want[t] <= asked.size() && (!best || want[t] < want[best])) best = t;
    if (best && want[best] < asked.size()) return best;
    if (served) return nullptr;  // the front box is on its way to a slotted toy: watch
    if (best) return best;
    // Nothing it reads asks for a waiting toy and nothing is served: it taps something.
    std::uniform_int_distribution<size_t> pick(0, taps.size() - 1);
    return taps[pick(rng)];
}

bool PlayHumanGame(PlaySession& session, unsigned long long seed) {
    std::mt19937_64 rng(seed * 7919 + 17);
    std::lognormal_distribution<double> reaction(std::log(HUMAN_REACTION_MEDIAN), HUMAN_REACTION_SIGMA);
    double actAt = session.Time() + reaction(rng);
    std::vector<uint64_t> seen = Seen(session);
    int frame = 0;
    while (session.Time() < RANDOM_GAME_LIMIT) {
        if (session.Won()) return true;
        if (session.Lost()) return false;
        if (++frame % 3 == 0) {
            // A change on screen: the player takes it in and acts a reaction time later.
            if (std::vector<uint64_t> now = Seen(session); now != seen) {
                seen = std::move(now);
                actAt = std::min(actAt, session.Time() + reaction(rng));
            }
        }
        if (session.Time() >= actAt) {
            Toy* toy = HumanChoice(session, rng);
            actAt = session.Time() + reaction(rng);
            if (toy) {
                session.Tap(*toy);
                seen = Seen(session);
                continue;
            }
        }
        session.Frame();
    }
    return session.Won();
}

template <class Play>
int CountInChildren(int games, int jobs, Play&& play) {
    int won = 0;
    int next = 1;
    std::set<pid_t> running;
    std::fflush(nullptr);
    while (next <= games || !running.empty()) {
        while (next <= games && static_cast<int>(running.size()) < std::max(1, jobs)) {
            const pid_t pid = fork();
            if (pid == 0) _exit(play(static_cast<unsigned long long>(next)) ? 0 : 1);
            if (pid > 0) running.insert(pid);
            ++next;
        }
        if (running.empty()) continue;
        int status = 0;
        const pid_t done = waitpid(-1, &status, 0);
        if (done < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (running.erase(done) == 0) continue;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) ++won;
    }
    return won;
}

}  // namespace

int PlayHumanGames(PlaySession& session, int games, int jobs) {
    return CountInChildren(games, jobs,
                           [&](unsigned long long seed) { return PlayHumanGame(session, seed); });
}

int PlayRandomGames(PlaySession& session, int games, int jobs) {
    const double dt = session.FrameTime();
    // A game that could not be started counts as lost rather than silently left out.
    return games - CountInChildren(games, jobs, [&](unsigned long long seed) {
               return PlayRandomGame(session, seed, dt);
           });
}

}  // namespace Toybelt
