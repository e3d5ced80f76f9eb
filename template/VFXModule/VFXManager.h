#pragma once
// VFXManager: spawns pooled effect objects by type at a world position and orientation; the pool
// takes each back by itself stayDuration seconds later (scaled time). The effect (particles) is
// the pooled object's own content and starts when the object becomes active. The manager keeps no
// list of live effects.
// A type with no entry in allVFX, an entry without a pool, or a pool not built by the PoolManager:
// one warning naming the type or the asset, and nothing is spawned.
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Ref.h"
#include "template/Core/Singleton.h"
#include "template/VFXModule/VFXType.h"

namespace Template {

class VFXManager : public Singleton<VFXManager> {
public:
    std::vector<VFXDataSo*> allVFX;  // set in the editor

    // The spawned object, or nullptr (with a warning) when nothing could be spawned.
    tb::GameObject* Spawn(VFXType vfxType, tb::Vec3 spawnPosition, tb::Vec3 eulerAngles);
    // The first entry of allVFX with that type; nullptr when there is none.
    VFXDataSo* GetVFX(VFXType vfxType) const;

private:
    tb::ObjectRef _vfxObject;          // spawned last
    VFXDataSo* _currentVFX = nullptr;  // used last
};

}  // namespace Template
