#pragma once
// Application-wide event channels of the reusable modules. Each channel is a static signal: a raise
// runs every subscriber synchronously in subscription order; a raise without subscribers does nothing.
// Listeners subscribe in Init (or when enabled) and unsubscribe when disabled.
#include "platform/scene/Signal.h"

namespace Template {

class Source;
class SceneSo;
enum class CameraAngleType : int;

struct GameStateEvents {
    GameStateEvents() = delete;
    static inline tb::Signal<> OnLevelStarted{"OnLevelStarted"};
    static inline tb::Signal<> OnLevelCompleted{"OnLevelCompleted"};
    static inline tb::Signal<> OnLevelFailed{"OnLevelFailed"};
};

struct LevelEvents {
    LevelEvents() = delete;
    // The level number shown to the player, counted from 1.
    static inline tb::Signal<int> OnLevelLoaded{"OnLevelLoaded", "level"};
};

struct SourceEvents {
    SourceEvents() = delete;
    static inline tb::Signal<Source*> OnUpdatedSource{"OnUpdatedSource", "source"};
};

struct CameraEvents {
    CameraEvents() = delete;
    static inline tb::Signal<CameraAngleType> OnAngleChanged{"OnAngleChanged", "angle"};
};

struct SceneLoaderEvent {
    SceneLoaderEvent() = delete;
    static inline tb::Signal<SceneSo*> SceneSoLoaded{"SceneSoLoaded", "scene"};
    static inline tb::Signal<SceneSo*> SceneSoUnloaded{"SceneSoUnloaded", "scene"};
};

// Holds no channels.
struct SlotEvents {
    SlotEvents() = delete;
};

// Drops every subscription of the channels above (tests start each case from a clean slate).
void ClearTemplateChannels();

}  // namespace Template
