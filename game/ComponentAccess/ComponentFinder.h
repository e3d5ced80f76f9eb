#pragma once
// Scene-wide lookups that many modules need, found lazily in all loaded scenes and cached; a cached
// component that was destroyed (a replaced level) reads as missing and is found afresh.
// MainComponents holds the cameras set in the scene.
#include "platform/camera/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "template/Core/Singleton.h"
#include "template/LevelModule/LevelManager.h"

namespace Toybelt {

class ToySlotHandler;
class ToyHandler;
class Points;
class VFXUI;

class ComponentFinder : public Template::Singleton<ComponentFinder> {
public:
    Template::BaseLevelManager* LevelManager() { return Lazy(_levelManager); }
    tb::Canvas* Canvas() { return Lazy(_canvas); }
    tb::RectTransform* CanvasRT();
    Toybelt::ToySlotHandler* ToySlotHandler();
    Toybelt::ToyHandler* ToyHandler();
    Toybelt::Points* Points();
    Toybelt::VFXUI* VFXUI();

    // The rule behind every property: a live cached hit, or the first active one in all loaded scenes.
    template <class T>
    // A level being replaced this frame still exists until the destroy point; its components count
    // as missing here, so callers reach the level that replaces it.
    T* Lazy(tb::Ref<T>& slot) {
        if (T* hit = slot.Get(); hit && !hit->GetGameObject().IsPendingDestroyInHierarchy()) return hit;
        T* found = tb::ComponentAs<T>(
            FindFirstLive([](tb::Component* c) { return tb::ComponentAs<T>(c) != nullptr; }));
        slot = found;
        return found;
    }

private:
    // The first enabled component on an active object, not going at this frame's destroy point, that
    // `matches` accepts; scenes in order, each depth first.
    tb::Component* FindFirstLive(bool (*matches)(tb::Component*)) const;

    tb::Ref<Template::BaseLevelManager> _levelManager;
    tb::Ref<tb::Canvas> _canvas;
    tb::Ref<tb::RectTransform> _canvasRT;
    tb::Ref<Toybelt::ToySlotHandler> _toySlotHandler;
    tb::Ref<Toybelt::ToyHandler> _toyHandler;
    tb::Ref<Toybelt::Points> _points;
    tb::Ref<Toybelt::VFXUI> _vfxUI;
};

class MainComponents : public Template::Singleton<MainComponents> {
public:
    tb::Ref<tb::Camera> mainCamera;
    tb::Ref<tb::Camera> vfxUICamera;
};

}  // namespace Toybelt
