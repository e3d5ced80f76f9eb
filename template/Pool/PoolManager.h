#pragma once
// PoolManager: builds one PoolingPattern per listed PoolObject at module start, fills it, and
// stores it into the PoolObject. Must start before anything pulls (module order).
#include <memory>
#include <string_view>
#include <vector>

#include "template/Core/Modules.h"
#include "template/Core/Singleton.h"
#include "template/Pool/PoolObject.h"
#include "template/Pool/PoolingPattern.h"

namespace Template {

class PoolManager : public Singleton<PoolManager>, public IModuleInit {
public:
    std::vector<PoolObject*> otherPoolObjects;                     // the pools to build; set in the editor
    std::vector<PoolObject*> allPoolObjects;                       // filled by Init
    std::vector<std::shared_ptr<PoolingPattern>> poolingPatterns;  // same order and length as allPoolObjects

    // Builds every pool once; a later call changes nothing.
    void Init() override;
    // True with `pool` = `cashedPool` when one is given (no search); otherwise the pool of the first
    // entry named exactly `poolName`. False with the warning "No Pool found with given name => <name>".
    bool TryGetPool(std::string_view poolName, const std::shared_ptr<PoolingPattern>& cashedPool,
                    std::shared_ptr<PoolingPattern>& pool) const;
    // Every pool puts back its copies that hang under objects passed to Destroy (PoolingPattern::
    // ReclaimFromDestroyed): called when a level is replaced, so its pieces still out are kept.
    void ReclaimFromDestroyed();

private:
    bool _built = false;
};

}  // namespace Template
