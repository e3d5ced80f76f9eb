#pragma once
// The settings-asset rule: a settings type T has one asset at "GameSettings/<T>", loaded on first use
// of T::Instance() and cached. A missing asset logs "not found in resources" and gives nothing; the
// failure is not remembered, so every later access tries (and logs) again.
#include <cstdint>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"

namespace Template {

// Usage, inside a settings class:  static ToySettings* Instance() { return SettingsInstance(_cache, Path); }
template <class T>
struct SettingsCache {
    T* asset = nullptr;
    uint64_t epoch = 0;
};

template <class T>
T* SettingsInstance(SettingsCache<T>& cache, const char* path) {
    if (cache.asset && cache.epoch == tb::Resources::Epoch()) return cache.asset;
    cache.asset = tb::Resources::Load<T>(path);
    cache.epoch = tb::Resources::Epoch();
    if (!cache.asset) tb::LogError("not found in resources");
    return cache.asset;
}

}  // namespace Template
