/*
 * Turns scene load and unload events into delayed calls of virtual handlers. The three callbacks
 * are all subscribed, and handlerType decides which one acts. That callback hands a member
 * function pointer to After, which starts the delay routine. The derived classes override one
 * handler each and call the base version first.
 */
#include "template/SceneLoading/Handlers/SceneLoadedHandler.h"

#include <algorithm>

#include "template/Core/Modules.h"
#include "template/Events/Events.h"
#include "template/Utility/GeneralUtils.h"

namespace Template {

void SceneLoadedHandler::OnEnable() {
    // handlerType is tested when an event arrives, not here, so all three callbacks are needed
    // whatever its value.
    SceneLoaderEvent::SceneSoLoaded.Subscribe(this, &SceneLoadedHandler::LoadedAll);
    SceneLoaderEvent::SceneSoLoaded.Subscribe(this, &SceneLoadedHandler::LoadedAny);
    SceneLoaderEvent::SceneSoUnloaded.Subscribe(this, &SceneLoadedHandler::UnloadedAny);
}

void SceneLoadedHandler::OnDisable() {
    SceneLoaderEvent::SceneSoLoaded.Unsubscribe(this, &SceneLoadedHandler::LoadedAll);
    SceneLoaderEvent::SceneSoLoaded.Unsubscribe(this, &SceneLoadedHandler::LoadedAny);
    SceneLoaderEvent::SceneSoUnloaded.Unsubscribe(this, &SceneLoadedHandler::UnloadedAny);
}

bool SceneLoadedHandler::Watches(const SceneSo* scene) const {
    // Null is refused first, so an empty entry in scenes can't match a null event.
    return scene && std::find(scenes.begin(), scenes.end(), scene) != scenes.end();
}

void SceneLoadedHandler::After(void (SceneLoadedHandler::*handler)()) {
    // The lambda holds a Ref instead of this, so the call is skipped if the component is gone when
    // the delay ends.
    tb::Ref<SceneLoadedHandler> self = this;
    StartRoutine(GeneralUtils::DelayCo(delay, [self, handler] {
        if (SceneLoadedHandler* h = self.Get()) (h->*handler)();
    }));
}

void SceneLoadedHandler::LoadedAll(SceneSo* scene) {
    if (handlerType != SceneLoadedHandlerType::LoadedAll || !Watches(scene)) return;
    // Watches has just found the scene, so find can't return end() here. With A and B listed, A's
    // load leaves B, and B's load starts the delay.
    scenes.erase(std::find(scenes.begin(), scenes.end(), scene));
    if (scenes.empty()) After(&SceneLoadedHandler::HandleWhenAllLoaded);
}

void SceneLoadedHandler::LoadedAny(SceneSo* scene) {
    if (handlerType != SceneLoadedHandlerType::LoadedAny || !Watches(scene)) return;
    // The list stays whole, so each further load starts a delay of its own.
    After(&SceneLoadedHandler::HandleWhenAnyLoaded);
}

void SceneLoadedHandler::UnloadedAny(SceneSo* scene) {
    if (handlerType != SceneLoadedHandlerType::UnloadedAny || !Watches(scene)) return;
    After(&SceneLoadedHandler::HandleWhenAnyUnloaded);
}

void InitModulesOnSceneLoaded::HandleWhenAnyLoaded() {
    SceneLoadedHandler::HandleWhenAnyLoaded();
    for (const tb::ObjectRef& ref : modules)
        if (tb::GameObject* o = ref.Get())
            if (auto* module = o->GetComponent<IModuleInit>()) module->Init();
}

void RevertModulesOnSceneUnload::HandleWhenAnyUnloaded() {
    SceneLoadedHandler::HandleWhenAnyUnloaded();
    // Modules are reverted front to back, the same order that Init uses.
    for (const tb::ObjectRef& ref : modules)
        if (tb::GameObject* o = ref.Get())
            if (auto* module = o->GetComponent<IModuleInitRevert>()) module->InitRevert();
}

}  // namespace Template
