#pragma once
// The listeners that turn game events into UI: SourceEventListener pays a coin for every packaged
// toy (the flight of CanvasController); UIEventListener shows the success or fail panel when a level
// ends and praise words for every packaged toy. Both listen from their Init until disabled.
#include "platform/scene/Ref.h"
#include "platform/scene/Routine.h"
#include "template/Core/BaseMono.h"
#include "template/Core/Modules.h"

namespace Toybelt {

class Toy;

class SourceEventListener : public Template::BaseMono, public Template::IModuleInit {
public:
    void Init() override;

protected:
    void OnDisable() override;

private:
    void AddCoin(Toy* toy);
};

class UIEventListener : public Template::BaseMono, public Template::IModuleInit {
public:
    // Delivered parts up to these counts choose praise list 0, then 1; more choose list 2.
    static constexpr int SMALL_DELIVERY_MAX = 2;
    static constexpr int MEDIUM_DELIVERY_MAX = 4;

    void Init() override;
    void CompletedPanel();
    void FailedPanel();
    void ShowAffirmationText(Toy* toy);
    // The praise list for a toy that got `transferredParts` parts from the conveyor.
    static int AffirmationIndex(int transferredParts);

protected:
    void OnDisable() override;

private:
    tb::Routine ShowAffirmationCoroutine(tb::Ref<Toy> toy);
};

}  // namespace Toybelt
