/*
 * Looks up the data for an effect type, pulls an object from that entry's pool for a limited time
 * and places it. The checks run in order of dependency: entry, pool asset, built pool. Each one
 * guards the pointer that the next step dereferences.
 */
#include "template/VFXModule/VFXManager.h"

#include "platform/core/Log.h"
#include "template/Pool/PoolingPattern.h"

namespace Template {

std::string ToString(VFXType type) {
    switch (type) {
        case VFXType::PartConnected:
            return "PartConnected";
        case VFXType::ToyCompleted:
            return "ToyCompleted";
        case VFXType::PackageDone:
            return "PackageDone";
    }
    // Reached only for a value that matches no case, since each case returns.
    return std::to_string(static_cast<int>(type));
}

VFXDataSo* VFXManager::GetVFX(VFXType vfxType) const {
    for (VFXDataSo* data : allVFX)
        if (data && data->vfxType == vfxType) return data;
    return nullptr;
}

tb::GameObject* VFXManager::Spawn(VFXType vfxType, tb::Vec3 spawnPosition, tb::Vec3 eulerAngles) {
    VFXDataSo* data = GetVFX(vfxType);
    // Stored before the checks, so a failed lookup resets it to null, while _vfxObject keeps its
    // old value until a pull is made.
    _currentVFX = data;
    if (!data) {
        tb::LogWarning("VFXManager: no effect data for type " + ToString(vfxType) +
                       " in allVFX; nothing spawned");
        return nullptr;
    }
    if (!data->poolObject) {
        tb::LogWarning("VFXDataSo '" + data->ResourcePath() +
                       "': field 'poolObject' is not set; nothing spawned");
        return nullptr;
    }
    PoolingPattern* pool = data->poolObject->poolingPattern.get();
    if (!pool) {
        tb::LogWarning("VFXDataSo '" + data->ResourcePath() + "': the pool '" +
                       data->poolObject->ResourcePath() +
                       "' is not built (is it listed by the PoolManager?); nothing spawned");
        return nullptr;
    }
    tb::GameObject* object = pool->PullForDuration(data->stayDuration);
    _vfxObject = object;
    if (!object) return nullptr;
    tb::Transform& t = object->GetTransform();
    t.SetPosition(spawnPosition);
    t.SetEulerAngles(eulerAngles);
    return object;
}

}  // namespace Template
