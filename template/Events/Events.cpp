/*
 * Empties the static signals one by one; a channel added to the header needs its own line here, or
 * its subscribers survive.
 */
#include "template/Events/Events.h"

namespace Template {

void ClearTemplateChannels() {
    GameStateEvents::OnLevelStarted.Clear();
    GameStateEvents::OnLevelCompleted.Clear();
    GameStateEvents::OnLevelFailed.Clear();
    LevelEvents::OnLevelLoaded.Clear();
    SourceEvents::OnUpdatedSource.Clear();
    CameraEvents::OnAngleChanged.Clear();
    SceneLoaderEvent::SceneSoLoaded.Clear();
    SceneLoaderEvent::SceneSoUnloaded.Clear();
}

}  // namespace Template
