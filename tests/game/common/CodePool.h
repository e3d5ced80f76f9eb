#pragma once
// A pool filled in code behind a PoolObject (no template, so it must not run dry), shared by the
// game's test worlds.
#include <memory>

#include "platform/scene/GameObject.h"
#include "template/Pool/PoolObject.h"
#include "template/Pool/PoolingPattern.h"

namespace Toybelt::test {

struct CodePool {
    Template::PoolObject asset;
    CodePool() { asset.poolingPattern = std::make_shared<Template::PoolingPattern>(nullptr); }
    void Add(tb::GameObject* o) { asset.poolingPattern->AddObjToPool(o); }
    size_t Size() const { return asset.poolingPattern->ObjPool().size(); }
};

}  // namespace Toybelt::test
