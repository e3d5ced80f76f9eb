/*
 * Builds the pools from the listed PoolObjects and looks them up by name. Init creates and fills
 * each pool and shares it between poolingPatterns and its PoolObject; TryGetPool reads it back
 * from the PoolObject, so Init has to run first.
 */
#include "template/Pool/PoolManager.h"

#include <string>

#include "platform/core/Log.h"

namespace Template {

void PoolManager::Init() {
    // A second pass would append otherPoolObjects again and replace pools that already have
    // objects out.
    if (_built) return;
    _built = true;
    // Entries already in allPoolObjects stay in front, so they win a name shared with an appended
    // one.
    allPoolObjects.insert(allPoolObjects.end(), otherPoolObjects.begin(), otherPoolObjects.end());
    // Null slots keep the indexes in step with allPoolObjects when an entry is empty.
    poolingPatterns.assign(allPoolObjects.size(), nullptr);
    for (size_t i = 0; i < allPoolObjects.size(); ++i) {
        PoolObject* entry = allPoolObjects[i];
        if (!entry) {
            tb::LogError("PoolManager '" + GetName() + "': pool entry " + std::to_string(i) +
                         "] is empty; no pool built for it");
            continue;
        }
        if (!entry->obj)
            tb::LogError("PoolObject '" + entry->ResourcePath() +
                         "': field obj is empty; the pool stays empty");
        auto pool = std::make_shared<PoolingPattern>(entry->obj);
        pool->FillPool(entry->poolCount);
        poolingPatterns[i] = pool;
        entry->poolingPattern = pool;
    }
}

bool PoolManager::TryGetPool(std::string_view poolName, const std::shared_ptr<PoolingPattern>& cashedPool,
                             std::shared_ptr<PoolingPattern>& pool) const {
    if (cashedPool) {
        pool = cashedPool;
        return true;
    }
    for (const PoolObject* entry : allPoolObjects) {
        if (entry && entry->poolName == poolName) {
            pool = entry->poolingPattern;
            return true;
        }
    }
    tb::LogWarning("No Pool found with given name => " + std::string(poolName));
    pool = nullptr;
    return false;
}

void PoolManager::ReclaimFromDestroyed() {
    for (const std::shared_ptr<PoolingPattern>& pool : poolingPatterns)
        if (pool) pool->ReclaimFromDestroyed();
}

}  // namespace Template
