/*
 * Builds a queue of colours up front and feeds a conveyor of objects from it. Init starts the
 * routine that fills the queue and places the first objects, then subscribes TryTransferObject to
 * the timer. A tick that hands over the front object ends in OnObjectTransfer, which brings one
 * more colour from the queue to the back. The random fill consumes the groups in objectTrailData,
 * and GetRandomGroup and RemoveGroup must agree on the index of the last pick for its exclusion to
 * hold.
 */
#include "template/ObjectTrailModule/ObjectTrail.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/tween/Tween.h"

namespace Template {

// --- ObjectTrailData --------------------------------------------------------------------------

size_t ObjectTrailData::GetRandomGroup() {
    // Needs at least one group. Below three groups the memory of the last pick is neither read nor
    // updated, so a group may come twice in a row.
    const int count = static_cast<int>(generationGroups.size());
    if (count < 3) return static_cast<size_t>(tb::Random::Range(0, count));
    // With four groups and group 2 picked last, the candidates are 0, 1 and 3; picking 3 then
    // makes 3 the excluded one.
    _availableGroups.clear();
    for (size_t i = 0; i < generationGroups.size(); ++i)
        if (std::find(_usedGroups.begin(), _usedGroups.end(), i) == _usedGroups.end())
            _availableGroups.push_back(i);
    const size_t pick = _availableGroups[static_cast<size_t>(
        tb::Random::Range(0, static_cast<int>(_availableGroups.size())))];
    _randomGroup = static_cast<int>(pick);
    _usedGroups.push_back(pick);
    if (_usedGroups.size() > 1) _usedGroups.erase(_usedGroups.begin());
    return pick;
}

// The index must be below the group count. Indices a caller still holds may name another group
// afterwards, or none.
void ObjectTrailData::RemoveGroup(size_t index) {
    generationGroups.erase(generationGroups.begin() + static_cast<std::ptrdiff_t>(index));
    // A removed group can no longer be excluded; the groups behind it move down one place.
    std::erase(_usedGroups, index);
    for (size_t& used : _usedGroups)
        if (used > index) --used;
    if (_randomGroup == static_cast<int>(index))
        _randomGroup = -1;
    else if (_randomGroup > static_cast<int>(index))
        --_randomGroup;
}

// --- ObjectCounter ----------------------------------------------------------------------------

void ObjectCounter::Awake() {
    constexpr size_t DIGITS = 11;  // the longest int, its sign included
    // Only one of the two suffixes is written at a time, so room for the longer one is enough.
    if (tb::Text* label = txtCount.Get())
        label->text.reserve(DIGITS + std::max(suffix.size(), suffixOne.size()));
}

void ObjectCounter::UpdateCounter(int wheelCount) {
    tb::Text* label = txtCount.Get();
    if (!label) return;
    if (hideWhenEmpty && wheelCount <= 0) {
        label->text.clear();
        return;
    }
    // Written into the label's own text, which keeps its room from count to count.
    std::array<char, 16> digits{};
    // to_chars writes no terminating zero, so the returned end pointer marks how much to copy.
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), wheelCount);
    label->text.assign(digits.data(), written.ptr);
    label->text.append(wheelCount == 1 && !suffixOne.empty() ? suffixOne : suffix);
}

// --- ObjectTrail ------------------------------------------------------------------------------

void ObjectTrail::Init() {
    // Yields a name for each unset field and null for the others. The first name found ends Init
    // before anything is started or subscribed, so one run reports one field.
    for (const char* missing : {!pathPoints ? "pathPoints" : nullptr,
                                !objectHolder ? "objectHolder" : nullptr, !timer ? "timer" : nullptr}) {
        if (!missing) continue;
        tb::LogError("ObjectTrail '" + GetName() + "': field '" + missing +
                     "' is not set; the trail does not start");
        return;
    }
    if (!objectCounter)
        tb::LogWarning("ObjectTrail '" + GetName() +
                       "': field 'objectCounter' is not set; no count is shown");
    if (objectTrailData.maxVisualCount < 1)
        tb::LogWarning("ObjectTrail '" + GetName() + "': maxVisualCount " +
                       std::to_string(objectTrailData.maxVisualCount) + " is below 1; 1 is used");

    // Comes before the generation routine, because placing an object asks the path for its point
    // and angle.
    pathPoints->Init();
    _generatedCount = 0;
    StartRoutine(GenerateWheelsCo());

    // A Ref instead of a plain this, so the callback can find the trail gone and do nothing.
    const tb::Ref<ObjectTrail> self = this;
    timer->Init();
    timer->OnTimerDone.Subscribe(this, &ObjectTrail::TryTransferObject);
    timer->StartTimer();
    OnObjectTransfer = [self] {
        if (ObjectTrail* trail = self.Get()) trail->GenerateNextObject();
    };
}

// Clear drops the timer's whole listener list, so the timer should not be shared; only Init
// subscribes the trail again.
void ObjectTrail::OnDisable() {
    if (Timer* t = timer.Get()) t->OnTimerDone.Clear();
}

tb::Routine ObjectTrail::GenerateWheelsCo() {
    if (objectTrailData.generateRandomly)
        FillGenerationListRandomly();
    else
        FillGenerationListInOrder();
    // When the queue is shorter than the visible count, the remaining calls return at once and the
    // trail starts partly filled.
    for (int i = 0; i < MaxVisualCount(); ++i) GenerateNextObject();
    UpdateCounter(RemainingCount());  // also when nothing was generated
    co_await tb::WaitFrame{};
}

// Leaves the groups' counts untouched, unlike the random fill, which counts them down and removes
// them.
void ObjectTrail::FillGenerationListInOrder() {
    for (const GenerationGroup& group : objectTrailData.generationGroups)
        for (int i = 0; i < group.CountWithColor; ++i) _generationList.push_back(group.ColorType);
}

void ObjectTrail::FillGenerationListRandomly() {
    ObjectTrailData& data = objectTrailData;
    // A listed draw: its seed alone makes the runs; the game's stream goes on from a value of its own.
    _drawSeed.reset();
    // A forced seed goes before the listed ones, and then no number is drawn to choose from the
    // list.
    if (_forcedDrawSeed)
        _drawSeed = *_forcedDrawSeed;
    else if (!data.winnableSeeds.empty())
        _drawSeed = data.winnableSeeds[static_cast<size_t>(
            tb::Random::Range(0, static_cast<int>(data.winnableSeeds.size())))];
    std::optional<uint64_t> resume;
    if (_drawSeed) {
        // Drawn before the reseeding, so it still comes from the game's stream; taken afterwards,
        // it would be the same for every start with the same seed.
        resume = (uint64_t{tb::Random::NextUInt()} << 32) | tb::Random::NextUInt();
        // Going through uint32_t keeps a negative seed from being sign-extended: -1 becomes
        // 4294967295.
        tb::Random::InitState(static_cast<uint64_t>(static_cast<uint32_t>(*_drawSeed)));
    }
    FillRuns();
    if (resume) tb::Random::InitState(*resume);
}

void ObjectTrail::FillRuns() {
    // The loop below goes from last to first, so a removal shifts only groups already checked.
    ObjectTrailData& data = objectTrailData;
    // A group that contributes nothing would never be used up; drop it before the first pick.
    for (size_t i = data.generationGroups.size(); i-- > 0;)
        if (data.generationGroups[i].CountWithColor < 1) data.RemoveGroup(i);
    while (!data.generationGroups.empty()) {
        // The group is drawn before the run length; swapping the two draws would change the runs
        // each listed seed gives.
        const size_t index = data.GetRandomGroup();
        const int run = _sequenceCounts[static_cast<size_t>(
            tb::Random::Range(0, static_cast<int>(_sequenceCounts.size())))];
        for (int i = 0; i < run; ++i) {
            GenerationGroup& group = data.generationGroups[index];
            _generationList.push_back(group.ColorType);
            // A run of 4 from a group with 2 left adds two colours and removes the group. The loop
            // must stop there, since index no longer names that group.
            if (--group.CountWithColor <= 0) {
                data.RemoveGroup(index);
                break;
            }
        }
    }
}

void ObjectTrail::GenerateNextObject() {
    if (_generationList.empty()) return;
    // Taken off the queue before the object is made, so RemainingCount does not count it twice; a
    // colour whose creation fails is used up.
    const ColorType next = _generationList.front();
    _generationList.erase(_generationList.begin());
    GenerateObject(next);
}

void ObjectTrail::GenerateObject(ColorType colorType) {
    BaseMono* obj = CreateObject(colorType);
    if (!obj) {
        tb::LogError("ObjectTrail '" + GetName() + "': no object was made for colour " +
                     std::to_string(static_cast<int>(colorType)) + "; it is skipped");
        UpdateCounter(RemainingCount());
        return;
    }
    _currentObject = obj;
    obj->GetGameObject().name = std::to_string(_generatedCount);
    ++_generatedCount;
    tb::Transform& t = obj->GetTransform();
    const float scale = objectTrailData.objScale;
    t.SetLocalScale({scale, scale, scale});
    t.SetParent(objectHolder.Get(), true);
    // Appended before it is placed, because its place follows from its index, size() - 1.
    _objects.push_back(obj);
    PlaceAtOnce(*obj, _objects.size() - 1);
    UpdateCounter(RemainingCount());
}

BaseMono* ObjectTrail::PeakFirstObject() const {
    TB_ASSERT(!_objects.empty(), "PeakFirstObject on an empty trail");
    return _objects.front().Get();
}

void ObjectTrail::TryTransferObject() {
    // Objects destroyed by someone else leave the trail without a hand-over.
    std::erase_if(_objects, [](const tb::Ref<BaseMono>& o) { return o.IsMissing(); });
    if (!IsThereAnyObject()) return;
    BaseMono* front = PeakFirstObject();
    if (!CanTransfer(*front)) return;
    // Ends the trail's slide and turn before the subclass takes the object, so they cannot pull it
    // back and tweens started in TransferObject survive.
    tb::Tween::Kill(front->GetTransform());
    // Erased before TransferObject, so a subclass that repositions the rest from there sees the
    // new indices.
    _objects.erase(_objects.begin());
    // Leaves out the queue. While colours remain, generating the next object writes RemainingCount
    // over it; once the queue is empty, both are equal.
    UpdateCounter(static_cast<int>(_objects.size()));
    TransferObject(*front);
    if (OnObjectTransfer) OnObjectTransfer();
}

tb::Routine ObjectTrail::PositionRemainingObjects() {
    // After a hand-over with maxVisualCount 4, the object that sat at 0.25 now has index 0 and
    // slides to 0.
    if (const PathPoints* path = pathPoints.Get()) {
        for (size_t i = 0; i < _objects.size(); ++i)
            if (BaseMono* obj = _objects[i].Get())
                tb::Tween::Move(obj->GetTransform(), path->GetPointOnPath(PlaceOf(i)),
                                objectTrailData.tweenDuration);
    }
    co_await tb::WaitFrame{};
}

tb::Routine ObjectTrail::RotateRemainingObjects() {
    if (const PathPoints* path = pathPoints.Get()) {
        for (size_t i = 0; i < _objects.size(); ++i)
            if (BaseMono* obj = _objects[i].Get())
                tb::Tween::Rotate(obj->GetTransform(), {0, path->GetPathAngle(PlaceOf(i)), 0},
                                  objectTrailData.tweenDuration, tb::RotateMode::Fast);
    }
    co_await tb::WaitFrame{};
}

// With maxVisualCount 4, indices 0 to 3 give 0, 0.25, 0.5 and 0.75; the path's end would be index
// 4.
float ObjectTrail::PlaceOf(size_t index) const {
    return (1.0f / static_cast<float>(MaxVisualCount())) * static_cast<float>(index);
}

void ObjectTrail::PlaceAtOnce(BaseMono& obj, size_t index) const {
    const PathPoints* path = pathPoints.Get();
    if (!path) return;
    const float t = PlaceOf(index);
    tb::Transform& tr = obj.GetTransform();
    tr.SetPosition(path->GetPointOnPath(t));
    tr.SetEulerAngles({0, path->GetPathAngle(t), 0});
}

void ObjectTrail::UpdateCounter(int count) const {
    if (ObjectCounter* counter = objectCounter.Get()) counter->UpdateCounter(count);
}

void ObjectTrail::Awake() {
    // Negative counts are raised to 0 first, since cast to size_t they would become huge.
    size_t colours = 0;
    for (const GenerationGroup& group : objectTrailData.generationGroups)
        colours += static_cast<size_t>(std::max(group.CountWithColor, 0));
    _generationList.reserve(colours);
    const auto visible = static_cast<size_t>(MaxVisualCount());
    _objects.reserve(visible + 1);
    if (tb::Transform* holder = objectHolder.Get()) holder->ReserveMoreChildren(visible + 1);
}

// A setting of 0 or -5 gives 1, which keeps PlaceOf from dividing by 0 and lets the trail show at
// least one object.
int ObjectTrail::MaxVisualCount() const {
    return std::max(1, objectTrailData.maxVisualCount);
}

}  // namespace Template
