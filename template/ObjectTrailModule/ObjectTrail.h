#pragma once
// ObjectTrail: the conveyor. From its generation groups it builds, once, a queue of colours (in the
// groups' order, or in random runs of one colour), shows at most maxVisualCount objects at equal
// steps along its path (the front one on the path's start) and, each time its timer's period runs
// out, hands the front object to its subclass if the subclass agrees; the objects behind then move
// up (when the subclass starts PositionRemainingObjects / RotateRemainingObjects) and the next
// colour is generated at the back. A counter label shows how many objects are still to come. A
// front object that cannot be handed over blocks the whole trail.
//
// Random runs with listed draws (objectTrailData.winnableSeeds) pick one seed from the list and make
// the runs from that seed alone; the level tools force a seed through ForceDrawSeed to prove each.
//
// Subclasses implement CreateObject (make an object of a colour), CanTransfer (may the front object
// go now?) and TransferObject (take the object that has just left the trail).
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/Ref.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Transform.h"
#include "template/ColorModule/ColorType.h"
#include "template/Core/BaseMono.h"
#include "template/Core/Callbacks.h"
#include "template/Core/Modules.h"
#include "template/ObjectTrailModule/ObjectCounter.h"
#include "template/ObjectTrailModule/ObjectTrailData.h"
#include "template/Path/PathPoints.h"
#include "template/TimerModule/Timer.h"

namespace Template {

class ObjectTrail : public BaseMono, public IModuleInit {
public:
    // Every trail started from now on draws its random runs from `seed` (nothing: as its data says).
    // For tools that prove draws; the game never sets it.
    static void ForceDrawSeed(std::optional<int> seed) { _forcedDrawSeed = seed; }
    // The seed the runs were made from; nothing when they follow the game's random stream.
    std::optional<int> DrawSeed() const { return _drawSeed; }

    ObjectTrailData objectTrailData;
    tb::Ref<PathPoints> pathPoints;        // the path the objects sit on
    tb::Ref<tb::Transform> objectHolder;   // parent of every generated object
    tb::Ref<Timer> timer;                  // its period is the hand-over period
    tb::Ref<ObjectCounter> objectCounter;  // shows how many objects are still to come
    // The objects on the trail, index 0 the front.
    std::vector<tb::Ref<BaseMono>> _objects;

    // Builds the path, generates the queue and the first maxVisualCount objects, and starts the
    // timer, of which the trail becomes the only listener. A trail without a path, holder or timer
    // logs an error naming the field and does not start.
    void Init() override;

    // One timer tick: hands the front object over if CanTransfer agrees; at most one per tick.
    void TryTransferObject();
    // The front object; the trail must not be empty.
    BaseMono* PeakFirstObject() const;
    bool IsThereAnyObject() const { return !_objects.empty(); }
    // Appends an object of the colour at the back of the trail.
    void GenerateObject(ColorType colorType = ColorType::Green);

    // Colours still to generate, front first.
    const std::vector<ColorType>& GenerationList() const { return _generationList; }
    int GeneratedCount() const { return _generatedCount; }
    // Objects on the trail plus colours still to generate.
    int RemainingCount() const { return static_cast<int>(_objects.size() + _generationList.size()); }

protected:
    // Room for the trail's objects and the colours of its groups, made when it is built.
    void Awake() override;
    virtual BaseMono* CreateObject(ColorType colorType) = 0;
    virtual bool CanTransfer(BaseMono& obj) = 0;
    virtual void TransferObject(BaseMono& obj) = 0;

    // Every object slides (resp. turns) to the place of its index in tweenDuration seconds; all the
    // work is done in the first step, then the routine waits one frame and ends.
    tb::Routine PositionRemainingObjects();
    tb::Routine RotateRemainingObjects();

    void OnDisable() override;

    // Called after every hand-over; Init sets it to generate the next object.
    Action OnObjectTransfer;

private:
    static inline std::optional<int> _forcedDrawSeed;
    std::optional<int> _drawSeed;
    tb::Routine GenerateWheelsCo();
    void FillGenerationListInOrder();
    void FillGenerationListRandomly();
    void FillRuns();
    void GenerateNextObject();
    // Normalized distance of index i along the path.
    float PlaceOf(size_t index) const;
    void PlaceAtOnce(BaseMono& obj, size_t index) const;
    void UpdateCounter(int count) const;
    int MaxVisualCount() const;

    std::vector<ColorType> _generationList;
    tb::Ref<BaseMono> _currentObject;
    int _generatedCount = 0;
    std::vector<int> _sequenceCounts{1, 2, 3, 4, 5};  // run lengths of random generation
};

}  // namespace Template
