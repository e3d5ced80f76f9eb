#pragma once
// The base of a per-engine service (tweens, physics, input, audio...) and the frame phases in which
// the engine calls services (the frame order is written at the top of Engine.h). A service header
// needs only this and a forward declaration of Engine; Engine::Service<T>() makes and finds them.
namespace tb {

enum class FramePhase { Input, Update, Physics, LateUpdate };

// A per-engine service: made on first use, destroyed after all objects.
class IEngineService {
public:
    virtual ~IEngineService() = default;
    virtual void OnFramePhase(FramePhase /*phase*/) {}
};

}  // namespace tb
