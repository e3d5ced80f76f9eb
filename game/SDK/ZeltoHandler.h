#pragma once
// Starts the publisher SDK once, on creation; the game needs nothing back from it.
#include "platform/app/PublisherSdk.h"
#include "template/Core/BaseMono.h"

namespace Toybelt {

class ZeltoHandler : public Template::BaseMono {
protected:
    void Awake() override { tb::PublisherSdk::Setup(); }
};

}  // namespace Toybelt
