/*
 * Connects toy and level events to the canvas: a coin and praise for a packaged toy, a panel for
 * the end of a level. Each listener subscribes in Init and removes the same handlers in OnDisable.
 * The canvas is looked up afresh for each event instead of being stored, so a missing one costs
 * only that event.
 */
#include "game/EventListeners/UIEventListeners.h"

#include "game/ObjectConnectionModule/ConnectionComponent.h"
#include "game/ToyModule/Toy.h"
#include "game/ToyModule/ToyEvents.h"
#include "game/UI/CanvasController.h"
#include "platform/core/Log.h"
#include "template/Events/Events.h"

namespace Toybelt {

void SourceEventListener::Init() {
    ToyEvents::OnToyPackaged.Subscribe(this, &SourceEventListener::AddCoin);
}

void SourceEventListener::OnDisable() {
    ToyEvents::OnToyPackaged.Unsubscribe(this, &SourceEventListener::AddCoin);
}

void SourceEventListener::AddCoin(Toy* toy) {
    if (!toy) return;
    CanvasController* canvas = CanvasController::instance();
    if (!canvas) {
        tb::LogWarning("SourceEventListener on '" + GetName() +
                       "': there is no CanvasController; no coin for '" + toy->GetName() + "'");
        return;
    }
    // The toy's position is read now, during the event, while the toy is known to exist.
    canvas->AddCoin(toy->GetTransform().Position());
}

void UIEventListener::Init() {
    Template::GameStateEvents::OnLevelCompleted.Subscribe(this, &UIEventListener::CompletedPanel);
    Template::GameStateEvents::OnLevelFailed.Subscribe(this, &UIEventListener::FailedPanel);
    ToyEvents::OnToyPackaged.Subscribe(this, &UIEventListener::ShowAffirmationText);
}

void UIEventListener::OnDisable() {
    Template::GameStateEvents::OnLevelCompleted.Unsubscribe(this, &UIEventListener::CompletedPanel);
    Template::GameStateEvents::OnLevelFailed.Unsubscribe(this, &UIEventListener::FailedPanel);
    ToyEvents::OnToyPackaged.Unsubscribe(this, &UIEventListener::ShowAffirmationText);
}

void UIEventListener::CompletedPanel() {
    // Without a canvas the panel is skipped silently, unlike the coin and the praise, which log a
    // warning.
    if (CanvasController* canvas = CanvasController::instance())
        canvas->SwitchCanvas(CanvasType::SuccessPanel, 0);
}

void UIEventListener::FailedPanel() {
    if (CanvasController* canvas = CanvasController::instance())
        canvas->SwitchCanvas(CanvasType::FailPanel, 0);
}

void UIEventListener::ShowAffirmationText(Toy* toy) {
    // An inactive or disabled listener drops the event instead of starting a routine.
    if (!IsActiveAndEnabled()) return;
    StartRoutine(ShowAffirmationCoroutine(toy));
}

int UIEventListener::AffirmationIndex(int transferredParts) {
    // Both limits are inclusive: 2 parts give list 0, 3 and 4 give list 1, 5 gives list 2.
    if (transferredParts <= SMALL_DELIVERY_MAX) return 0;
    if (transferredParts <= MEDIUM_DELIVERY_MAX) return 1;
    return 2;
}

tb::Routine UIEventListener::ShowAffirmationCoroutine(tb::Ref<Toy> toy) {
    CanvasController* canvas = CanvasController::instance();
    AffirmationText* words = canvas ? canvas->affirmationText.Get() : nullptr;
    if (!words) {
        tb::LogWarning("UIEventListener on '" + GetName() +
                       "': CanvasController.affirmationText is not set; no praise shown");
        co_return;
    }
    // Off and on again, so whatever plays when it is shown starts over.
    words->GetGameObject().SetActive(false);
    words->GetGameObject().SetActive(true);
    const Toy* t = toy.Get();
    const ConnectionComponent* connection = t ? t->connectionComponent.Get() : nullptr;
    // The toy is optional: if it or its connection component is gone, the count is taken as 0 and
    // list 0 is shown.
    words->Show(AffirmationIndex(connection ? connection->transferredParts : 0));
    // The words are already showing; the routine only ends a frame later.
    co_await tb::WaitFrame{};
}

}  // namespace Toybelt
