#pragma once
// The staging components of the ad creative scenes; none of them changes the puzzle's rules.
//   AdManager1  a sparkle hint on a toy that goes out at the first tap the toy takes (also when no
//               slot is free; a refused tap leaves it on)
//   AdManager2  StartShaking (bound action): swaps the intact foreground for the damaged one and
//               shakes the trail, the slots and the puzzle for ever
//   AdManager4  a field of stacks of finished toys in random colours, one row per frame
//   AdManager5  toys that are invisible after Init and grow in one by one on ShowToys (bound action)
//   ToyAD2      a toy for creative scenes; behaves exactly as Toy
//   TestToyFull on its first frame, colours a finished-toy model
#include <vector>

#include "game/ToyModule/Toy.h"
#include "platform/assets/Prefab.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Routine.h"
#include "platform/tween/Ease.h"
#include "template/ColorModule/ColorType.h"
#include "template/Core/BaseMono.h"
#include "template/Core/Modules.h"
#include "template/TweenAnimations/ObjectAnimator.h"

namespace Toybelt {

class AdManager1 : public Template::BaseMono, public Template::IModuleInit {
public:
    tb::Ref<Toy> toyRed;          // the toy that carries the hint
    tb::ObjectRef effectSparkle;  // the hint effect

    void Init() override;

private:
    void DeActivateEffect();
};

class AdManager2 : public Template::BaseMono {
public:
    tb::ObjectRef foreground1;  // intact
    tb::ObjectRef foreground2;  // damaged
    tb::Ref<Template::ObjectAnimator> animatorTrail, animatorSlots, animatorPuzzle;

    void StartShaking();

private:
    void ShowDamagedAnimation();
};

class AdManager4 : public Template::BaseMono, public Template::IModuleInit {
public:
    tb::Prefab* toyPrefab = nullptr;  // a finished-toy model with a GraphicToyFull on its root
    tb::Ref<tb::Transform> pointTopLeft, pointTopRight, pointBottomLeft;
    int horizontalCount = 5;  // stacks per row (at least 2)
    int verticalCount = 5;    // rows (at least 2)
    int minStackSize = 3;
    int maxStackSize = 10;  // inclusive
    float stackOffsetY = 1;
    int partMin = 1, partMax = 3;  // not read by the spawning
    std::vector<Template::ColorType> excludedColors;
    float disX = 0, disZ = 0;  // computed spacing

    void Init() override;
    int SpawnedCount() const { return _spawned; }

private:
    tb::Routine SpawnCo();
    tb::Ref<GraphicToyFull> _graphicToyFull;
    tb::Vec3 _rot{0, 0, 0};
    int _spawned = 0;
};

class AdManager5 : public Template::BaseMono, public Template::IModuleInit {
public:
    tb::Ref<tb::Transform> toyHolder;
    float duration = 1;
    tb::Ease ease = tb::Ease::Linear;
    float delayBetween = 0.1f;
    std::vector<tb::Ref<Toy>> toysInLevel;  // computed by Init

    void Init() override;
    void ShowToys();

private:
    tb::Routine ShowToysCo();
};

class ToyAD2 : public Toy {};

class TestToyFull : public Template::BaseMono {
public:
    tb::ObjectRef graphicToyFull;
    Template::ColorType colorType = Template::ColorType::Red;

protected:
    void Start() override;
};

}  // namespace Toybelt
