#pragma once
// The game's screen UI: one canvas split into panels (start, in game, success, fail), exactly one
// kind shown at a time. CanvasController switches panels on request (always from the next frame on;
// every request runs its own wait, and the one that ends last decides), shows praise words after a
// toy is packaged (AffirmationText) and flies each earned coin from the packaged toy's place on
// screen to the gold counter, adding it to the SourceManager when it lands.
#include <optional>
#include <vector>

#include "platform/math/Math.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Routine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "template/Core/BaseMono.h"
#include "template/Core/Singleton.h"
#include "template/UI/BaseUI.h"

namespace Toybelt {

enum class CanvasType : int { StartPanel = 0, GamePanel = 1, SuccessPanel = 2, FailPanel = 3 };

const char* ToString(CanvasType type);

// On the root object of one panel; several objects of one type are shown and hidden together.
class SubCanvas : public Template::BaseMono {
public:
    CanvasType canvasType = CanvasType::StartPanel;
};

// A word object is a ready-made picture or label of one praise word; list 0 holds the words for a
// small delivery, list 1 for a medium one, list 2 for a large one.
struct AffirmationList {
    std::vector<tb::ObjectRef> wordList;
};

class AffirmationText : public Template::BaseMono {
public:
    std::vector<AffirmationList> affirmationLists;

    // Hides every word, then shows one word of list `index`, drawn with tb::Random; no word for an
    // empty list or an index that names none (the latter with a warning).
    void Show(int index);
    // The word shown, or nullptr.
    tb::GameObject* ShownWord() const;
};

// The holder of the burst shown at the gold counter.
class VFXUI : public Template::BaseMono {
public:
    tb::Ref<tb::ParticleSystem> coinEffect;
};

class CanvasController : public Template::Singleton<CanvasController> {
public:
    static constexpr float COIN_PUNCH_SCALE = 1.3f;     // the label grows to this and back...
    static constexpr float COIN_PUNCH_DURATION = 0.3f;  // ...within this many seconds, then flies
    static constexpr float COUNTER_PUNCH_SCALE = 1.2f;  // the counter's punch when a coin lands
    static constexpr float COUNTER_PUNCH_DURATION = 0.15f;

    tb::Ref<tb::Canvas> canvas;           // coin labels are parented to it
    tb::Ref<tb::RectTransform> canvasRT;  // the space of coin flights
    CanvasType startPanel = CanvasType::StartPanel;
    tb::Ref<Template::SourceUI> goldSourceUI;  // coins fly to its icon
    tb::Ref<AffirmationText> affirmationText;

    // Shows the panels of `target` (and hides the rest) after `initDelay` seconds of scaled time, at
    // the earliest on the next frame. A type that no panel has logs a warning and changes nothing.
    void SwitchCanvas(CanvasType target, float initDelay);
    // For tools and the runner: drops every pending switch and shows `target` at once.
    void ShowPanelNow(CanvasType target);
    // A coin from the world point where a toy was packaged to the gold counter; the gold total
    // rises by the label's sourceAmount when it lands. A coin that cannot fly (no label template,
    // no counter) is added after the same time all the same.
    void AddCoin(tb::Vec3 spawnPosition);

    // True while a panel change is waiting to happen.
    bool IsSwitching() const { return _pendingSwitches > 0; }
    // The first request to leave the level of load serial `loadSerial` (BaseLevelManager::LoadSerial)
    // gets true; later ones for the same level get false.
    bool ClaimLevelChange(int loadSerial);

    // The type of the first panel shown, if any.
    std::optional<CanvasType> ShownPanel() const;
    size_t PanelCount() const { return _subCanvases.size(); }

protected:
    void Awake() override;
    void OnDisable() override;

private:
    void Init();
    tb::Routine SwitchCanvasCo(CanvasType target, float initDelay);
    // Shows the panels of `target`, hides the rest; false (with a warning) when no panel has that type.
    bool Show(CanvasType target);
    float FlightDuration() const;

    std::vector<tb::Ref<SubCanvas>> _subCanvases;
    int _pendingSwitches = 0;
    int _claimedLoad = -1;
};

}  // namespace Toybelt
