/*
 * Runs the level editor on two views of one file: the live level in _play, whose objects the
 * designer changes, and the file's text in _file. Open pairs the two by toy index and records a
 * baseline for each toy. Input then edits only the live objects; Current turns a live toy back
 * into a file record by measuring it against that baseline, and Modified, StatusText and Save are
 * all built on it. Each frame steps the game, applies input, checks the layout and refreshes the
 * status, in that order. Open must have succeeded before Frame is called.
 */
#include "LevelEdit.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "LevelTools.h"
#include "Options.h"
#include "game/LevelEdit/ToyEdit.h"
#include "game/ToyModule/Toy.h"
#include "platform/app/Application.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/camera/Camera.h"
#include "platform/camera/Screen.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "template/EditorComponents/LockRotationAxis.h"
#include "template/LevelModule/LevelManager.h"

namespace Toybelt {
namespace {

namespace fs = std::filesystem;
using Template::ColorType;

// The order matters: an index here is cast to ToyPartType, picks a slot in ToyRecord::parts and
// matches the keys 1 to 5, and the name itself completes a prefab path under Templates/Parts.
constexpr std::array<const char*, 5> PART_NAMES{"Head", "LeftArm", "RightArm", "LeftLeg", "RightLeg"};

// The process id keeps two editors running at once from sharing a folder. The destructor calls
// this again to find what to delete, so the path must stay the same for the whole run.
fs::path EditDataDir() {
    std::error_code ec;
    return fs::temp_directory_path(ec) / ("toybelt-edit-" + std::to_string(::getpid()));
}

// Lists colours in the order of their enum values, since the map is sorted by key. An entry whose
// count is 0 is still printed; "none" stands only for an empty map.
std::string Counts(const std::map<ColorType, int>& counts) {
    std::string s;
    for (const auto& [color, n] : counts)
        s += (s.empty() ? "" : ", ") + std::string(Template::ColorName(color)) + " " + std::to_string(n);
    return s.empty() ? "none" : s;
}

// The error for a toy that the level file names otherwise than the level builds it.
std::string ToyNameMismatch(const std::string& file, size_t index, const std::string& named,
                            const std::string& built) {
    return file + ": toy " + std::to_string(index + 1) + ": name: the file says \"" + named +
           "\" where the level builds \"" + built + "\" (toys are matched in file order)";
}

// Looks at the toy's live objects rather than a stored flag, so the answer follows whatever
// TogglePart has just done.
bool HasPart(const Toy& toy, int type) {
    std::vector<ToyPart*> parts;
    toy.GetGameObject().GetComponentsInChildren(parts);
    return std::any_of(parts.begin(), parts.end(),
                       [type](const ToyPart* p) { return static_cast<int>(p->toyPartType) == type; });
}

}  // namespace

// The editing switch is static and outlives the session, so it is turned off here, also after an
// Open that failed halfway. Passing an error code makes a failed delete go unreported instead of
// throwing from a destructor.
LevelEditSession::~LevelEditSession() {
    Template::LockRotationAxis::SetEditing(false);
    std::error_code ec;
    fs::remove_all(EditDataDir(), ec);
}

bool LevelEditSession::Open(const std::string& file, const std::string& defaultContent, int fps,
                            std::string& error) {
    LevelRef level;
    if (!ResolveLevelFile(file, "", defaultContent, level, error)) return false;
    if (!_file.Load(file, error)) return false;
    _display = file;
    _brought = ConveyorBrings(level);
    // The game under the editor keeps its save apart from the player's.
    tb::Application::SetPersistentDataPath(EditDataDir());
    // The data path has to be redirected before this call, because the game starts running here.
    if (!_play.Start(level, 1, fps, error)) return false;
    _play.Settle();
    // Time stops only after Settle, since the camera needs running time to come to rest.
    Engine().SetTimeScale(0);
    Template::LockRotationAxis::SetEditing(true);

    const std::vector<Toy*> toys = _play.Toys();
    // Toys and file entries are paired by index alone, so equal counts are what make _file.Toy(i)
    // valid for each live toy in the loop below.
    if (toys.size() != _file.ToyCount()) {
        error = file + ": toys: the level builds " + std::to_string(toys.size()) + " toys but the file has " +
                std::to_string(_file.ToyCount()) + " toy entries (objects whose template is in " +
                TOY_TEMPLATE_FOLDER + ")";
        return false;
    }
    // Built before the toys are visited because each ToyEdit gets a plain pointer to it; the
    // session keeps ownership. A part whose prefab does not load is left out of the storage.
    _storage = std::make_unique<ToyPartStorage>();
    for (int t = 0; t < static_cast<int>(PART_NAMES.size()); ++t)
        if (auto* prefab = tb::Resources::Load<tb::Prefab>(std::string("Templates/Parts/") + PART_NAMES[t]))
            _storage->parts.push_back({static_cast<ToyPartType>(t), prefab});
    for (size_t i = 0; i < toys.size(); ++i) {
        Toy* toy = toys[i];
        // Equal counts do not prove equal order, so the names are compared too. An entry without a
        // name is accepted as it stands.
        const std::string named = _file.ToyName(i);
        if (!named.empty() && named != toy->GetName()) {
            error = ToyNameMismatch(file, i, named, toy->GetName());
            return false;
        }
        auto* edit = toy->GetGameObject().AddComponent<ToyEdit>();
        edit->partStorage = _storage.get();
        edit->toy = toy;
        if (ConnectionComponent* c = toy->connectionComponent.Get()) edit->partHolder = c->partHolder;
        // The baseline holds both the file's record and the live local position and colour,
        // because the built toy need not stand at the very numbers the file gives. Current adds
        // the live change to the file's values.
        _toys.push_back({edit, _file.Toy(i), toy->GetTransform().LocalPosition(), edit->ToyColor()});
    }
    // Only colours with a template file are offered: Current writes a changed colour as a
    // "Toy_<Colour>" template path, which has to exist when the level is next built.
    for (int c = 0; c < Template::COLOR_TYPE_COUNT; ++c) {
        std::error_code ec;
        const auto color = static_cast<ColorType>(c);
        if (fs::is_regular_file(level.content / (std::string(TOY_TEMPLATE_FOLDER) + "Toy_" +
                                                 Template::ColorName(color) + ".json"),
                                ec))
            _colors.push_back(color);
    }
    // With no active level manager or no current level, _counter stays unset and Lacking reports
    // an empty map.
    if (auto* levels = Engine().FindFirstActive<Template::PrefabLevelManager>())
        if (tb::GameObject* root = levels->CurrentLevelObject())
            _counter = root->AddComponent<MissingPartCounter>();

    // The status panel over the top of the screen, and a marker over the selected toy.
    tb::GameObject* canvasObject = Engine().CreateObject("Edit Overlay");
    canvasObject->AddComponent<tb::RectTransform>();
    canvasObject->AddComponent<tb::Canvas>()->sortingOrder = 1000;
    tb::GameObject* panel = Engine().CreateObject("Panel", &canvasObject->GetTransform());
    auto* panelRect = panel->AddComponent<tb::RectTransform>();
    // Anchored to both top corners with the pivot on the top edge, the panel spans the screen and
    // grows downwards. The height of 300 is provisional: ShowStatus replaces it with one worked
    // out from the font size.
    panelRect->anchorMin = {0, 1};
    panelRect->anchorMax = {1, 1};
    panelRect->pivot = {0.5f, 1};
    panelRect->sizeDelta = {0, 300};
    panel->AddComponent<tb::Image>()->color = {0.08f, 0.09f, 0.14f, 1};  // hides the game's top bar
    tb::GameObject* label = Engine().CreateObject("Status", &panel->GetTransform());
    auto* labelRect = label->AddComponent<tb::RectTransform>();
    labelRect->anchorMin = {0, 0};
    labelRect->anchorMax = {1, 1};
    // With the anchors stretched over the panel, negative sizes are margins: the label is 32
    // narrower and 24 shorter than the panel.
    labelRect->sizeDelta = {-32, -24};
    auto* text = label->AddComponent<tb::Text>();
    text->fontSize = 24;
    text->alignment = tb::TextAnchor::UpperLeft;
    _statusText = text;
    tb::GameObject* marker = Engine().CreateObject("Edit Marker");
    auto* arrow = marker->AddComponent<tb::Text>();
    arrow->text = "^";
    arrow->fontSize = 150;
    arrow->color = {1, 0.82f, 0.2f, 1};
    _marker = marker;
    marker->SetActive(false);
    // Checked before the first ShowStatus, so the opening status already names a layout problem.
    CheckLayoutNow();
    ShowStatus();
    return true;
}

// The layout check and the status come after the input, so an edit shows its effect in the same
// frame.
void LevelEditSession::Frame() {
    _play.Frame();
    HandleInput();
    CheckLayoutNow();
    ShowStatus();
}

// Without a camera or a level object the list stays empty, which the rest of the session treats as
// a layout with no problems.
void LevelEditSession::CheckLayoutNow() {
    tb::Camera* camera = tb::Camera::Main();
    tb::GameObject* root = _play.LevelObject();
    std::vector<LayoutProblem> now;
    if (camera && root) now = CheckLayout(Engine(), *root, *camera);
    // Two lists are the same when they hold the same toys with the same reasons in the same order;
    // other details of a problem are not compared.
    auto same = [](const std::vector<LayoutProblem>& a, const std::vector<LayoutProblem>& b) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
                   return x.toy == y.toy && x.reason == y.reason;
               });
    };
    // A changed list withdraws the permission to save anyway, so a second S only overrides
    // problems that were there at the first. The comparison must come before the move, which
    // replaces the old list.
    if (!same(now, _layout)) _saveWarned = false;
    _layout = std::move(now);
}

void LevelEditSession::HandleInput() {
    const tb::InputService& input = Engine().Service<tb::InputService>();
    // The selection comes first because BeginDrag works on the selected toy. A press on empty
    // space clears the selection, and BeginDrag then leaves the drag inactive.
    if (input.GetMouseButtonDown(0)) {
        SelectAt(input.MousePosition());
        BeginDrag(input.MousePosition());
    } else if (_drag.active && input.GetMouseButton(0)) {
        DragTo(input.MousePosition());
    }
    // Not an else branch, so a press and release within one frame still ends the drag. The last
    // DragTo brings the toy to the point of release.
    if (input.GetMouseButtonUp(0)) {
        if (_drag.active) DragTo(input.MousePosition());
        EndDrag();
    }
    // Tab starts at toy 0 when nothing is selected and wraps at the end: with 3 toys, index 2
    // leads to (2 + 1) % 3 = 0.
    if (input.GetKeyDown(tb::KeyCode::Tab) && !_toys.empty())
        Select(_selected < 0 ? 0 : (_selected + 1) % static_cast<int>(_toys.size()));
    const tb::KeyCode partKeys[] = {tb::KeyCode::Alpha1, tb::KeyCode::Alpha2, tb::KeyCode::Alpha3,
                                    tb::KeyCode::Alpha4, tb::KeyCode::Alpha5};
    for (int t = 0; t < 5; ++t)
        if (input.GetKeyDown(partKeys[t])) TogglePart(t);
    if (input.GetKeyDown(tb::KeyCode::C)) NextColor();
    if (input.GetKeyDown(tb::KeyCode::LeftArrow)) Move(-MOVE_STEP, 0);
    if (input.GetKeyDown(tb::KeyCode::RightArrow)) Move(MOVE_STEP, 0);
    if (input.GetKeyDown(tb::KeyCode::UpArrow)) Move(0, MOVE_STEP);
    if (input.GetKeyDown(tb::KeyCode::DownArrow)) Move(0, -MOVE_STEP);
    if (input.GetKeyDown(tb::KeyCode::S)) Save();
}

void LevelEditSession::Say(const std::string& line) {
    _note = line;
    _out << line << "\n";
}

// Keeps the rule the other methods rely on when they index _toys unchecked: _selected is -1 or a
// valid index. An index out of range, or one whose ToyEdit is gone, becomes -1.
void LevelEditSession::Select(int index) {
    _selected = index >= 0 && index < static_cast<int>(_toys.size()) && _toys[static_cast<size_t>(index)].edit
                    ? index
                    : -1;
    _quitWarned = false;
}

void LevelEditSession::SelectAt(tb::Vec2 screenPoint) {
    tb::Camera* camera = tb::Camera::Main();
    if (!camera) return;
    // Takes the first hit that belongs to an edited toy. Hits on anything else are passed over, so
    // scenery in the ray's path does not block a selection; only when no hit matches is the
    // selection cleared.
    for (const tb::RaycastHit& hit :
         tb::Physics::RaycastAll(camera->ScreenPointToRay(screenPoint), tb::RAY_DISTANCE_INFINITY,
                                 tb::LAYER_MASK_ALL, tb::QueryTriggers::Ignore)) {
        const Toy* toy = hit.collider->GetGameObject().GetComponentInParent<Toy>();
        for (size_t i = 0; toy && i < _toys.size(); ++i)
            if (const ToyEdit* e = _toys[i].edit.Get(); e && e->toy.Get() == toy) {
                Select(static_cast<int>(i));
                return;
            }
    }
    Select(-1);
}

void LevelEditSession::TogglePart(int type) {
    ToyEdit* edit = _selected >= 0 ? _toys[static_cast<size_t>(_selected)].edit.Get() : nullptr;
    Toy* toy = edit ? edit->toy.Get() : nullptr;
    if (!toy || type < 0 || type >= 5) return;
    const auto partType = static_cast<ToyPartType>(type);
    // The key's effect depends on what the toy has now: a part that is present is removed, a
    // missing one is created. Colour is applied only if CreatePart succeeded.
    if (HasPart(*toy, type)) {
        edit->RemovePart(partType);
    } else if (edit->CreatePart(partType)) {
        edit->SetColor(edit->ToyColor());  // the new part in the toy's colour
    }
    _quitWarned = false;
}

void LevelEditSession::NextColor() {
    ToyEdit* edit = _selected >= 0 ? _toys[static_cast<size_t>(_selected)].edit.Get() : nullptr;
    if (!edit || _colors.empty()) return;
    // Steps to the following colour and wraps from the last to the first. A toy whose present
    // colour is not in the list also goes to the first.
    auto at = std::find(_colors.begin(), _colors.end(), edit->ToyColor());
    const ColorType next =
        at == _colors.end() || std::next(at) == _colors.end() ? _colors.front() : *std::next(at);
    edit->SetColor(next);
    // A tray is made for one colour, so a toy that has one gets it replaced to match.
    if (Toy* toy = edit->toy.Get(); toy && toy->Tray()) {
        toy->RemoveTray();
        toy->AddTray(next);
    }
    _quitWarned = false;
}

// Works in the parent's space and leaves the height alone; dz is the table's depth, which is why
// the up and down arrows arrive here as z.
void LevelEditSession::Move(float dx, float dz) {
    ToyEdit* edit = _selected >= 0 ? _toys[static_cast<size_t>(_selected)].edit.Get() : nullptr;
    if (!edit) return;
    tb::Transform& t = edit->GetTransform();
    const tb::Vec3 p = t.LocalPosition();
    t.SetLocalPosition({p.x + dx, p.y, p.z + dz});
    _quitWarned = false;
}

bool LevelEditSession::PointerOnPlane(tb::Vec2 screenPoint, float planeY, tb::Vec3& out) {
    const tb::Camera* camera = tb::Camera::Main();
    if (!camera) return false;
    const tb::Ray ray = camera->ScreenPointToRay(screenPoint);
    // A nearly level ray would divide by almost zero and land very far away, so it counts as a
    // miss.
    if (std::fabs(ray.direction.y) < 1e-4f) return false;
    // A ray from height 10 with a downward slope of -0.5 meets the plane at 0 after (0 - 10) /
    // -0.5 = 20 units. A negative result lies behind the ray's origin, and the negated test below
    // turns away NaN as well.
    const float distance = (planeY - ray.origin.y) / ray.direction.y;
    if (!(distance > 0) || !std::isfinite(distance)) return false;
    out = ray.GetPoint(distance);
    return true;
}

void LevelEditSession::BeginDrag(tb::Vec2 screenPoint) {
    // Cleared first so that each early return leaves no drag running. It is set again only once
    // both the grab point and the start position are known.
    _drag.active = false;
    const ToyEdit* edit = _selected >= 0 ? _toys[static_cast<size_t>(_selected)].edit.Get() : nullptr;
    if (!edit) return;
    const tb::Transform& t = edit->GetTransform();
    _drag.planeY = t.Position().y;
    if (!PointerOnPlane(screenPoint, _drag.planeY, _drag.grab)) return;
    _drag.start = t.LocalPosition();
    _drag.active = true;
}

void LevelEditSession::DragTo(tb::Vec2 screenPoint) {
    ToyEdit* edit = _selected >= 0 ? _toys[static_cast<size_t>(_selected)].edit.Get() : nullptr;
    tb::Vec3 at;
    if (!edit || !PointerOnPlane(screenPoint, _drag.planeY, at)) return;
    tb::Transform& t = edit->GetTransform();
    const tb::Transform* parent = t.Parent();
    // The pointer moves in world space but the toy is placed in its parent's. Subtracting two
    // converted points cancels the parent's offset and leaves only its rotation and scale.
    const tb::Vec3 delta = parent
                               ? parent->InverseTransformPoint(at) - parent->InverseTransformPoint(_drag.grab)
                               : at - _drag.grab;
    // Snaps the distance moved, not the position: a delta of 0.3 is 1.2 steps and gives 0.25, so a
    // toy at 1.1 goes to 1.35. Measuring from the start of the drag each time keeps rounding from
    // adding up.
    const auto steps = [](float d) { return std::round(d / MOVE_STEP) * MOVE_STEP; };
    const tb::Vec3 next{_drag.start.x + steps(delta.x), _drag.start.y, _drag.start.z + steps(delta.z)};
    // Returning here keeps an unmoved toy from clearing the quit warning.
    if (next == t.LocalPosition()) return;
    t.SetLocalPosition(next);
    _quitWarned = false;
}

ToyRecord LevelEditSession::Current(size_t i) const {
    const EditedToy& e = _toys.at(i);
    // Starts from the opened record, so a toy that no longer exists is reported as the file had
    // it, and a template path is rewritten only when the colour has changed.
    ToyRecord r = e.opened;
    const ToyEdit* edit = e.edit.Get();
    const Toy* toy = edit ? edit->toy.Get() : nullptr;
    if (!toy) return r;
    if (const ColorType color = edit->ToyColor(); color != e.openedColor)
        r.templatePath = std::string(TOY_TEMPLATE_FOLDER) + "Toy_" + Template::ColorName(color);
    const tb::Vec3 p = edit->GetTransform().LocalPosition();
    // Adds the live movement to the file's own numbers: if the file says x 1.5 and the toy was
    // built at 0.5, moving it to 0.75 gives 1.75.
    r.position = {e.opened.position.x + (p.x - e.openedLocal.x),
                  e.opened.position.y + (p.y - e.openedLocal.y),
                  e.opened.position.z + (p.z - e.openedLocal.z)};
    for (int t = 0; t < 5; ++t) r.parts[static_cast<size_t>(t)] = HasPart(*toy, t);
    return r;
}

// Compares records rather than noting edits, so removing a part and putting it back leaves the toy
// unmodified.
bool LevelEditSession::Modified() const {
    for (size_t i = 0; i < _toys.size(); ++i)
        if (!(Current(i) == _toys[i].opened)) return true;
    return false;
}

std::map<ColorType, int> LevelEditSession::Lacking() const {
    const MissingPartCounter* counter = _counter.Get();
    return counter ? counter->Count() : std::map<ColorType, int>{};
}

bool LevelEditSession::Save() {
    // The first S with a problem only sets the flag and returns; the next one gets past this test
    // unless CheckLayoutNow has reset the flag in between.
    if (!_layout.empty() && !_saveWarned) {
        _saveWarned = true;
        std::string line = "not saved: " + _layout.front().Text();
        if (_layout.size() > 1) line += " (and " + std::to_string(_layout.size() - 1) + " more)";
        line += "; S again saves anyway";
        _err << _display << ": " << line << "\n";
        _note = line;
        return false;
    }
    // Changes only the text in memory. If the write below fails, the baselines are still the old
    // ones, so Modified stays true and S can be tried again.
    for (size_t i = 0; i < _toys.size(); ++i) _file.SetToy(i, Current(i));
    std::string error;
    if (!_file.Save(error)) {
        _err << error << "\n";
        _note = error;
        return false;
    }
    for (size_t i = 0; i < _toys.size(); ++i) {
        EditedToy& e = _toys[i];
        // Must run before the two baseline fields below are renewed, because Current measures
        // against them. In the other order the movement would come out as zero and the record
        // would keep the old position.
        e.opened = Current(i);
        if (const ToyEdit* edit = e.edit.Get()) {
            e.openedLocal = edit->GetTransform().LocalPosition();
            e.openedColor = edit->ToyColor();
        }
    }
    Say(_display + (_layout.empty() ? ": saved" : ": saved with layout problems"));
    _quitWarned = false;
    _saveWarned = false;
    return true;
}

// Selecting or changing a toy clears the flag, so the warning is given again after further work.
bool LevelEditSession::RequestQuit() {
    if (!Modified() || _quitWarned) return true;
    _quitWarned = true;
    Say("changes not saved: S saves them, Esc again leaves without saving");
    return false;
}

std::string LevelEditSession::StatusText() const {
    std::string s = "Editing " + _display + (Modified() ? "  (changed, not saved)" : "  (saved)") + "\n";
    if (_selected >= 0) {
        const ToyRecord r = Current(static_cast<size_t>(_selected));
        const ToyEdit* edit = _toys[static_cast<size_t>(_selected)].edit.Get();
        std::string missing;
        for (size_t t = 0; t < PART_NAMES.size(); ++t)
            if (!r.parts[t]) missing += (missing.empty() ? "" : ", ") + std::string(PART_NAMES[t]);
        char at[64];
        // Only x and z are shown, since no editing action changes the height.
        std::snprintf(at, sizeof at, " at (%g, %g)", r.position.x, r.position.z);
        s += (edit ? edit->GetName() : std::string("?")) + " " +
             Template::ColorName(edit ? edit->ToyColor() : ColorType::Red) + at + ": lacks " +
             (missing.empty() ? "nothing" : missing) + "\n";
    } else {
        s += "No toy selected: click one, or Tab\n";
    }
    const auto lack = Lacking();
    s += "Toys lack:        " + Counts(lack) + "\n";
    s += "Conveyor brings:  " + Counts(_brought) + "\n";
    std::string diff;
    // Collects the colours of both maps, so one that appears on a single side is compared too;
    // adding 0 creates a missing key without altering a count.
    std::map<ColorType, int> all = lack;
    for (const auto& [c, n] : _brought) all[c] += 0;
    for (const auto& [c, n] : all) {
        const int need = lack.count(c) ? lack.at(c) : 0;
        const int bring = _brought.count(c) ? _brought.at(c) : 0;
        // The sign is the conveyor's surplus: 3 lacking and 5 brought gives "+2", while 3 lacking
        // and 1 brought gives "-2", whose minus comes from to_string.
        if (need != bring)
            diff += (diff.empty() ? "" : ", ") + std::string(Template::ColorName(c)) + " " +
                    (bring > need ? "+" : "") + std::to_string(bring - need);
    }
    s += diff.empty() ? "Counts match\n" : "Conveyor minus toys: " + diff + "\n";
    if (_layout.empty()) {
        s += "Layout ok\n";
    } else {
        s += "Layout: " + _layout.front().Text();
        if (_layout.size() > 1) s += " (+" + std::to_string(_layout.size() - 1) + " more)";
        s += "\n";
    }
    s += "Click or Tab select, drag or arrows move\n1-5 parts  C colour  S save  Esc leave\n";
    s += _note;
    return s;
}

void LevelEditSession::ShowStatus() {
    if (tb::Text* text = _statusText.Get()) {
        text->text = StatusText();
        // Nine lines across the top, sized to the screen's width.
        text->fontSize = std::max(12.0f, static_cast<float>(tb::Screen::Width()) / 34.0f);
        // The panel's height follows the font, so its background covers the text at different
        // screen widths. The extra 28 covers the 24 that the label gives up as margin.
        if (auto* panel =
                text->GetTransform().Parent()
                    ? text->GetTransform().Parent()->GetGameObject().GetComponent<tb::RectTransform>()
                    : nullptr)
            panel->sizeDelta = {0, text->fontSize * tb::Text::LINE_HEIGHT_FACTOR * 9 + 28};
    }
    tb::GameObject* marker = _marker.Get();
    if (!marker) return;
    const ToyEdit* edit = _selected >= 0 ? _toys[static_cast<size_t>(_selected)].edit.Get() : nullptr;
    // Hides the marker when nothing is selected, and also when the selected toy is gone.
    marker->SetActive(edit != nullptr);
    // Just ahead of the toy's feet, where no other toy stands.
    if (edit) marker->GetTransform().SetPosition(edit->GetTransform().Position() + tb::Vec3{0, 0.05f, -0.9f});
}

}  // namespace Toybelt
