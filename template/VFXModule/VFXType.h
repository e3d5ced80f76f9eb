#pragma once
// VFXType: the kinds of pooled visual effect, and VFXDataSo: one effect's pool and how long a
// spawned copy stays out before its pool takes it back.
#include <string>

#include "platform/assets/Asset.h"
#include "template/Pool/PoolObject.h"

namespace Template {

enum class VFXType : int {
    PartConnected = 0,  // a part attaches to a toy
    ToyCompleted = 1,   // a toy has all its parts
    PackageDone = 2,    // a toy has been packaged
};

// The value's name ("PartConnected"), or its number for a value outside the list.
std::string ToString(VFXType type);

class VFXDataSo : public tb::Asset {
public:
    VFXType vfxType = VFXType::PartConnected;  // lookup key
    PoolObject* poolObject = nullptr;          // the pool the effect objects come from
    float stayDuration = 1;                    // seconds out of the pool (scaled time)
};

}  // namespace Template
