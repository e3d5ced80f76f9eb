#pragma once
// The moment of a won level on the success card. LevelEarnings (on an object that stays active,
// the canvas root) keeps the gold total at each level start and, while its label is shown, writes
// what this level earned ("+7"), following coins that land late. (The card's confetti are particle
// systems that play whenever the card is shown.)
#include "platform/scene/Ref.h"
#include "platform/ui/Text.h"
#include "template/Core/BaseMono.h"

namespace Toybelt {

class LevelEarnings : public Template::BaseMono {
public:
    tb::Ref<tb::Text> txtEarned;  // "+N" on the success card

    int Earned() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void LevelStarted();
    static float Gold();
    float _atStart = 0;
    bool _subscribed = false;
    int _shown = -1;
};

}  // namespace Toybelt
