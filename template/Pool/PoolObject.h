#pragma once
// Object pools: stacks of inactive copies of one template, for everything the game makes and
// removes again and again during a level. A PoolObject data asset describes one pool; PoolManager
// builds the pools at module start and stores each one back into its PoolObject, through which
// every user reaches it (poolObject->poolingPattern). Pools never shrink; an empty pool makes a
// new copy.
//
//   Box* box = boxes->poolingPattern->PullObjFromPool<Box>();   // first BaseMono must be a Box
//   boxes->poolingPattern->AddObjToPool(&box->GetGameObject());
#include <memory>
#include <string>

#include "platform/assets/Asset.h"
#include "platform/assets/Prefab.h"

namespace Template {

class PoolingPattern;

class PoolObject : public tb::Asset {
public:
    tb::Prefab* obj = nullptr;                   // the template the pool copies
    std::string poolName;                        // the name TryGetPool finds it by
    static constexpr int MAX_POOL_COUNT = 1000;  // the most copies content may ask for
    int poolCount = 0;                           // copies made when the pool is built (0 to MAX)
    // Set by PoolManager::Init; empty before. Shared with the manager, so a user that holds it
    // never sees a freed pool.
    std::shared_ptr<PoolingPattern> poolingPattern;
};

}  // namespace Template
