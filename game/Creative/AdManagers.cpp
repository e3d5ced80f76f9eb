/*
 * Stages creative scenes by hiding, swapping, spawning, scaling and colouring objects around the
 * toys. The spawner and the reveal run as routines that spread their work over time, while the
 * other components act at once when an event, an action or their first frame calls them. The
 * reveal depends on order: Init collects the toys and shrinks them to nothing, and ShowToys then
 * grows that same list.
 */
#include "game/Creative/AdManagers.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/EngineApi.h"
#include "platform/tween/Tween.h"
#include "template/ColorModule/ColorComponent.h"
#include "template/Utility/GeneralMethods.h"

namespace Toybelt {

// --- AdManager1 --------------------------------------------------------------------------------

void AdManager1::Init() {
    if (Toy* toy = toyRed.Get())
        toy->OnInputHandled.Subscribe(this, &AdManager1::DeActivateEffect);
    else
        tb::LogWarning("AdManager1 '" + GetName() + "': toyRed is not set; the sparkle stays");
}

void AdManager1::DeActivateEffect() {
    // Later inputs on the toy arrive here too; hiding a hidden sparkle changes nothing.
    if (tb::GameObject* sparkle = effectSparkle.Get()) sparkle->SetActive(false);
}

// --- AdManager2 --------------------------------------------------------------------------------

void AdManager2::StartShaking() {
    ShowDamagedAnimation();
    for (const auto& animator : {animatorTrail, animatorSlots, animatorPuzzle})
        if (Template::ObjectAnimator* a = animator.Get()) a->ShakeForever();
}

void AdManager2::ShowDamagedAnimation() {
    if (tb::GameObject* intact = foreground1.Get()) intact->SetActive(false);
    if (tb::GameObject* damaged = foreground2.Get()) damaged->SetActive(true);
}

// --- AdManager4 --------------------------------------------------------------------------------

void AdManager4::Init() {
    // SpawnCo uses these references without checking them, so it must not start unless all four
    // are set.
    if (!toyPrefab || !pointTopLeft || !pointTopRight || !pointBottomLeft) {
        tb::LogError("AdManager4 '" + GetName() + "': toyPrefab and the three corner points must be set");
        return;
    }
    // The spacing divides by each count less one, so a count of 1 would divide by zero.
    if (horizontalCount < 2 || verticalCount < 2) {
        tb::LogError("AdManager4 '" + GetName() + "': horizontalCount and verticalCount must be at least 2");
        return;
    }
    StartRoutine(SpawnCo());
}

tb::Routine AdManager4::SpawnCo() {
    const tb::Vec3 topLeft = pointTopLeft->Position();
    // The first and last stacks stand on the corner points: corners 8 units apart with 5 stacks
    // leave 4 gaps of 2. The distances are absolute, and the field grows from the top left towards
    // +x and -z.
    disX = std::abs(topLeft.x - pointTopRight->Position().x) / static_cast<float>(horizontalCount - 1);
    disZ = std::abs(topLeft.z - pointBottomLeft->Position().z) / static_cast<float>(verticalCount - 1);
    tb::Vec3 cursor = topLeft;
    const float startX = cursor.x, startY = cursor.y;
    tb::Engine& engine = GetGameObject().GetEngine();
    for (int row = 0; row < verticalCount; ++row) {
        // With sizes 3 and 10 each draw gives 3 to 10, so the first three models always pass. A
        // fourth needs a draw above 3 (7 in 8) and a tenth needs a draw of exactly 10 (1 in 8).
        // Full stacks are therefore far rarer than with a single draw per stack.
        for (int column = 0; column < horizontalCount; ++column) {
            // The stack goes on while it is shorter than a draw made before each model.
            for (int placed = 0; placed < tb::Random::Range(minStackSize, maxStackSize + 1); ++placed) {
                tb::GameObject* copy = tb::Instantiate(*toyPrefab);
                GraphicToyFull* model = copy ? copy->GetComponent<GraphicToyFull>() : nullptr;
                if (!model) {
                    tb::LogError("AdManager4 '" + GetName() +
                                 "': toyPrefab has no GraphicToyFull on its root");
                    // The rejected copy is already in the scene and has to be removed. The whole
                    // routine ends here, because each further copy would come from the same
                    // prefab.
                    if (copy) engine.Destroy(copy);
                    co_return;
                }
                _graphicToyFull = model;
                tb::Transform& t = copy->GetTransform();
                t.SetPosition(cursor);
                // Starting from the copy's own angles keeps the prefab's x and z tilt; only the
                // turn about y is random.
                _rot = t.EulerAngles();
                _rot.y = tb::Random::Range(0.0f, 360.0f);
                t.SetEulerAngles(_rot);
                model->SetColor(Template::GeneralMethods::GetRandomEnumValueExcluding(excludedColors));
                copy->isStatic = true;
                cursor.y += stackOffsetY;
                ++_spawned;
            }
            // The next stack starts again at the height of the top left point, one column further
            // on.
            cursor.y = startY;
            cursor.x += disX;
        }
        cursor.x = startX;
        cursor.z -= disZ;
        co_await tb::WaitFrame{};
    }
}

// --- AdManager5 --------------------------------------------------------------------------------

void AdManager5::Init() {
    // A second Init rebuilds the list instead of adding the same toys twice.
    toysInLevel.clear();
    tb::Transform* holder = toyHolder.Get();
    if (!holder) {
        tb::LogWarning("AdManager5 '" + GetName() + "': toyHolder is not set; no toy to reveal");
        return;
    }
    std::vector<Toy*> toys;
    holder->GetGameObject().GetComponentsInChildren(toys);
    for (Toy* toy : toys) {
        toysInLevel.emplace_back(toy);
        if (tb::Transform* gfx = toy->gfxMain.Get()) gfx->SetLocalScale({0, 0, 0});
    }
}

void AdManager5::ShowToys() {
    StartRoutine(ShowToysCo());
}

tb::Routine AdManager5::ShowToysCo() {
    // The routine walks its own copy, since an Init during one of the waits would clear the member
    // list under the loop.
    const std::vector<tb::Ref<Toy>> toys = toysInLevel;
    for (const tb::Ref<Toy>& ref : toys) {
        Toy* toy = ref.Get();
        tb::Transform* gfx = toy ? toy->gfxMain.Get() : nullptr;
        if (gfx) {
            // The tween outlives this pass of the loop, so its callback holds the reference and
            // looks the toy up again. The tray is taken off and put back in the toy's current
            // colour only once the toy has reached full size.
            tb::Tween::Scale(*gfx, {1, 1, 1}, duration).SetEase(ease).OnComplete([ref] {
                if (Toy* t = ref.Get()) {
                    t->RemoveTray();
                    if (Template::ColorComponent* color = t->colorComponent.Get())
                        t->AddTray(color->currentColor);
                }
            });
        }
        // The wait runs from start to start, not from the end of a growth: with 0.1 and a duration
        // of 1, about ten toys grow at the same time. A toy that has gone still costs its delay.
        co_await tb::WaitSeconds{delayBetween};
    }
}

// --- TestToyFull -------------------------------------------------------------------------------

void TestToyFull::Start() {
    tb::GameObject* model = graphicToyFull.Get();
    if (!model) return;
    std::vector<Template::ColorComponent*> colors;
    model->GetComponentsInChildren(colors);
    for (Template::ColorComponent* c : colors) c->SetColor(colorType);
}

}  // namespace Toybelt
