/*
 * Hands out and takes back the puzzle's pooled objects. Creation and return both go through
 * Pattern, which turns a pool asset into its live pool or logs why it cannot. Toy parts are the
 * exception: their pool is found by part type in a list, and the usual path reaches it directly. A
 * caller must cope with nullptr from every create method and should return each object through the
 * matching remove method, as the object itself is not checked against the pool.
 */
#include "game/ObjectCreation/ObjectCreator.h"

#include <string>

#include "game/ObjectPackage/PackageBox.h"
#include "game/PartBoxModule/PartBox.h"
#include "platform/core/Log.h"
#include "platform/scene/EngineApi.h"
#include "template/Pool/PoolingPattern.h"
#include "template/UI/BaseUI.h"

namespace Toybelt {

// An unset pool and one that was never built get separate warnings, since the first is mended on
// this component and the second in the PoolManager's list. The returned pointer still belongs to
// the pool asset.
Template::PoolingPattern* ObjectCreator::Pattern(Template::PoolObject* pool, const char* field) {
    if (!pool) {
        tb::LogWarning("ObjectCreator on '" + GetName() + "': " + field + " is not set; nothing made");
        return nullptr;
    }
    if (!pool->poolingPattern) {
        tb::LogWarning("ObjectCreator on '" + GetName() + "': the pool " + pool->ResourcePath() + " (" +
                       field + ") is not built; list it in the PoolManager");
        return nullptr;
    }
    return pool->poolingPattern.get();
}

void ObjectCreator::Remove(Template::PoolObject* pool, const char* field, tb::GameObject* object) {
    // Tested before the pool lookup, so returning nothing logs no warning even when the pool is
    // unset.
    if (!object) return;
    if (Template::PoolingPattern* pattern = Pattern(pool, field)) pattern->AddObjToPool(object);
}

ToyPart* ObjectCreator::CreateToyPart(ToyPartType type) {
    for (size_t i = 0; i < toyParts.size(); ++i) {
        const ToyPartData* data = toyParts[i];
        // The first entry of the type settles the result: if its pool is missing, the answer is
        // nullptr and later entries are not tried.
        if (data && data->toyPartType == type) {
            // The field's name is spelled out only for the warning of a pool that is missing.
            Template::PoolObject* pool = data->poolObject;
            ToyPart* part =
                pool && pool->poolingPattern
                    ? pool->poolingPattern->PullObjFromPool<ToyPart>()
                    : Create<ToyPart>(pool, ("toyParts[" + std::to_string(i) + "].poolObject").c_str());
            if (part) part->fromPool = true;
            return part;
        }
    }
    return nullptr;
}

void ObjectCreator::RemoveToyPart(ToyPart* part) {
    // A part already queued for destruction must not enter the pool, which could otherwise hand
    // out an object about to vanish.
    if (!part || part->GetGameObject().IsPendingDestroy()) return;
    for (size_t i = 0; i < toyParts.size(); ++i) {
        const ToyPartData* data = toyParts[i];
        // Having a built pool is part of the match here, so an entry without one is passed over
        // and a later entry of the same type may take the part. If none can, the part is destroyed
        // without a warning.
        if (data && data->toyPartType == part->toyPartType && data->poolObject &&
            data->poolObject->poolingPattern) {
            data->poolObject->poolingPattern->AddObjToPool(&part->GetGameObject());
            return;
        }
    }
    part->GetGameObject().GetEngine().Destroy(&part->GetGameObject());
}

PartBox* ObjectCreator::CreateBox() {
    return Create<PartBox>(poolBox, "poolBox");
}

void ObjectCreator::RemoveBox(PartBox* box) {
    Remove(poolBox, "poolBox", box ? &box->GetGameObject() : nullptr);
}

ColoredPackageBox* ObjectCreator::CreatePackageBox() {
    return Create<ColoredPackageBox>(poolPackageBox, "poolPackageBox");
}

void ObjectCreator::RemovePackageBox(ColoredPackageBox* box) {
    Remove(poolPackageBox, "poolPackageBox", box ? &box->GetGameObject() : nullptr);
}

Template::CoinUI* ObjectCreator::CreateCoinUI() {
    return Create<Template::CoinUI>(poolCoinUI, "poolCoinUI");
}

void ObjectCreator::RemoveCoinUI(Template::CoinUI* coinUI) {
    if (!coinUI || coinUI->IsPendingDestroy()) return;
    Remove(poolCoinUI, "poolCoinUI", &coinUI->GetGameObject());
}

tb::GameObject* ObjectCreator::CreateTray() {
    // Trays are pulled as plain objects, so the typed Create is bypassed and callers fetch the
    // components they need.
    Template::PoolingPattern* pattern = Pattern(poolTray, "poolTray");
    return pattern ? pattern->PullObjFromPool() : nullptr;
}

void ObjectCreator::RemoveTray(tb::GameObject* tray) {
    if (!tray || tray->IsPendingDestroy()) return;
    Remove(poolTray, "poolTray", tray);
}

}  // namespace Toybelt
