/*
 * Drives the game's UI from the runner and reports what it shows. A click starts from a UI
 * element, found by name or passed in, and becomes a tap at its centre in screen pixels on the
 * InputFeed, so it goes in as touch input and no button handler is called here. Wins and losses
 * are counted through event subscriptions held for the counter's lifetime. The state writer adds
 * these counts to values read from the live scene, as JSON fields.
 */
#include "UIRunner.h"

#include "Replay.h"

#include <cstdint>

#include "game/ToyModule/Toy.h"
#include "game/UI/CanvasController.h"
#include "game/UI/SettingsPanel.h"
#include "game/UI/TutorialHints.h"
#include "platform/physics/Taps.h"
#include "platform/scene/Trace.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransformUtility.h"
#include "template/Events/Events.h"
#include "template/Source/SourceManager.h"
#include "template/UI/BaseUI.h"
#include "template/UI/Texts/TextBase.h"

namespace Toybelt {

tb::Vec2 ScreenCenterOf(const tb::RectTransform& rect) {
    const tb::Canvas* canvas = rect.GetGameObject().GetComponentInParent<tb::Canvas>();
    const tb::Camera* camera = canvas ? canvas->RenderCamera() : nullptr;
    return tb::RectTransformUtility::WorldToScreenPoint(camera, rect.WorldCenter());
}

// The point is worked out now, so a tap does not follow an element that moves after this call.
void QueueClickOn(InputFeed& feed, const tb::RectTransform& rect) {
    feed.Tap(ScreenCenterOf(rect));
}

// Taps the first active, not yet destroyed object of this name that has a RectTransform. `why` is
// written only when the result is false.
bool QueueClickOn(tb::Engine& engine, InputFeed& feed, const std::string& name, std::string& why) {
    const tb::RectTransform* found = nullptr;
    bool inactive = false;
    engine.ForEachObject([&](tb::GameObject& o) {
        if (o.name != name || o.IsPendingDestroy()) return true;
        auto* rect = o.GetComponent<tb::RectTransform>();
        if (!rect) return true;
        // A hidden match does not end the search, since names can repeat: with a hidden "Close"
        // ahead of a shown one, the shown one is tapped. The flag only selects the message when
        // nothing was found.
        if (!o.ActiveInHierarchy()) {
            inactive = true;
            return true;
        }
        found = rect;
        return false;
    });
    if (!found) {
        why = inactive ? "the UI element is not shown" : "no UI element of that name";
        return false;
    }
    QueueClickOn(feed, *found);
    return true;
}

bool OpenOnGamePanel(tb::Engine& /*engine*/) {
    CanvasController* canvas = CanvasController::instance();
    if (!canvas) return false;
    canvas->ShowPanelNow(CanvasType::GamePanel);
    return true;
}

namespace {
// Tokens of the counter's subscriptions (any address that stays unique while it lives).
uintptr_t Token(const OutcomeCounter* c, int which) {
    // Adding `which` to the address gives the two subscriptions of one counter different tokens.
    return reinterpret_cast<uintptr_t>(c) + static_cast<uintptr_t>(which);
}
}  // namespace

OutcomeCounter::OutcomeCounter() {
    Template::GameStateEvents::OnLevelCompleted.Subscribe(Token(this, 0), [this] { ++won; });
    Template::GameStateEvents::OnLevelFailed.Subscribe(Token(this, 1), [this] { ++failed; });
}

// The handlers capture `this`, so they must be gone before the counter is. The tokens have to
// match those of the constructor.
OutcomeCounter::~OutcomeCounter() {
    Template::GameStateEvents::OnLevelCompleted.Unsubscribe(Token(this, 0));
    Template::GameStateEvents::OnLevelFailed.Unsubscribe(Token(this, 1));
}

// Each field begins with a comma, so the caller must already have opened the JSON object and
// written a field. Panel, gold and levelText are always present, null when there is nothing to
// read; the counts, settings and hint are left out when their source is absent.
void DescribeUIState(tb::Engine& engine, const OutcomeCounter* outcomes, std::ostream& s) {
    const CanvasController* canvas = CanvasController::instance();
    const auto panel = canvas ? canvas->ShownPanel() : std::nullopt;
    s << ",\"panel\":" << (panel ? tb::JsonQuote(ToString(*panel)) : "null");
    const Template::SourceManager* sources = Template::SourceManager::instance();
    const Template::Source* gold = nullptr;
    if (sources)
        for (const Template::Source* source : sources->sources)
            if (source && source->sourceType == Template::SourceType::Gold) {
                gold = source;
                break;
            }
    s << ",\"gold\":" << (gold ? Template::DefaultFloatText(gold->currentValue) : "null");
    // The level label of the in-game panel, shown or not.
    std::vector<Template::Text_LevelCount*> labels;
    engine.FindAll(labels);
    const tb::Text* text = labels.empty() ? nullptr : labels.front()->Label();
    s << ",\"levelText\":" << (text ? tb::JsonQuote(text->text) : "null");
    if (outcomes) s << ",\"levelsWon\":" << outcomes->won << ",\"levelsFailed\":" << outcomes->failed;
    // The settings: sound, vibration, colour symbols, and the extra slots bought for the level in play.
    if (const SettingsPanel* settings = engine.FindFirstActive<SettingsPanel>())
        s << ",\"sound\":" << (settings->SoundOn() ? "true" : "false")
          << ",\"vibration\":" << (settings->VibrationOn() ? "true" : "false")
          << ",\"symbols\":" << (settings->ColorSymbolsOn() ? "true" : "false")
          << ",\"slotsBought\":" << settings->SlotsBought();
    // The tutorial hint on screen: its place in the list, its words and the toy its hand points at.
    if (const TutorialHints* hints = engine.FindFirstActive<TutorialHints>()) {
        s << ",\"hint\":";
        // A negative index means no hint is on screen: the key is then null, whereas without an
        // active TutorialHints it is missing.
        if (hints->Showing() < 0) {
            s << "null";
        } else {
            const Toy* toy = hints->Target();
            const tb::Text* words = hints->text.Get();
            s << "{\"index\":" << hints->Showing() << ",\"text\":" << tb::JsonQuote(words ? words->text : "")
              << ",\"hand\":" << (toy ? tb::JsonQuote(toy->GetName()) : "null") << "}";
        }
    }
}

}  // namespace Toybelt
