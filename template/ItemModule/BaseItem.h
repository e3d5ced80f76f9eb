#pragma once
// Bases for pickable items: an item's data asset (icon, name, the pool its objects come from) and
// the item component that is started from it.
#include <string>

#include "platform/assets/Asset.h"
#include "template/Core/BaseMono.h"

namespace Template {

class PoolObject;

class BaseItemDataSo : public tb::Asset {
public:
    std::string icon;  // sprite name
    std::string itemName;
    PoolObject* poolObject = nullptr;
};

class BaseItem : public BaseMono {
public:
    BaseItemDataSo* dataSo = nullptr;
    virtual void Init(BaseItemDataSo* initDataSo) = 0;
};

}  // namespace Template
