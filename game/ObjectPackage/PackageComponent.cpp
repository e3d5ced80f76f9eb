/*
 * Wraps a toy in a pooled box of a chosen colour and gives the box back later. PackageObject pulls
 * a box from ObjectCreator, remembers it in _coloredPackageBox, dresses and places it, then leaves
 * the folding to the PackageBox of the shown variant. Init returns the remembered box, so it
 * belongs before the next PackageObject, which simply overwrites the reference.
 */
#include "game/ObjectPackage/PackageComponent.h"

#include <utility>

#include "game/ObjectCreation/ObjectCreator.h"
#include "platform/core/Log.h"

namespace Toybelt {

void PackageComponent::Awake() {
    GetTransform().ReserveMoreChildren(1);
}

void PackageComponent::Init() {
    ColoredPackageBox* box = _coloredPackageBox.Get();
    // Forgotten once handed back: a later Init must not take a box another toy pulled meanwhile.
    _coloredPackageBox.Reset();
    if (!box) return;
    if (ObjectCreator* creator = ObjectCreator::instance())
        creator->RemovePackageBox(box);
    else
        tb::LogWarning("PackageComponent on '" + GetName() + "': no ObjectCreator; the old box stays");
}

void PackageComponent::PackageObject(const PackageBoxData& data, Template::ColorType packageColor,
                                     Template::Action onPackageDone) {
    ObjectCreator* creator = ObjectCreator::instance();
    ColoredPackageBox* box = creator ? creator->CreatePackageBox() : nullptr;
    if (!box) {
        tb::LogWarning("PackageComponent on '" + GetName() +
                       "': no package box could be made; the toy counts as packaged");
        // The callback still runs when no box can be made, so a caller waiting for the packaging
        // to end is not held up.
        if (onPackageDone) onPackageDone();
        return;
    }
    _coloredPackageBox = box;
    tb::Transform& t = box->GetTransform();
    t.SetLocalScale({data.scale, data.scale, data.scale});
    Template::ColorComponent* colors = box->colorComponent.Get();
    // The colour is set before the PackageBox is looked up below, because the lookup goes to the
    // variant now shown.
    if (colors) colors->SetColor(packageColor);
    t.SetParent(&GetTransform(), true);
    // The local pose is written after SetParent, since it is relative to the toy; the anchor's
    // values fit because it is the toy's direct child.
    if (const tb::Transform* anchor = pointPackage.Get()) {
        t.SetLocalEulerAngles(anchor->LocalEulerAngles());
        t.SetLocalPosition(anchor->LocalPosition());
    } else {
        tb::LogWarning("PackageComponent on '" + GetName() +
                       "': pointPackage is not set; the box sits at the toy");
        t.SetLocalEulerAngles({0, 0, 0});
        t.SetLocalPosition({0, 0, 0});
    }
    PackageBox* folding = colors ? colors->GetComponentOnUnit<PackageBox>() : nullptr;
    if (!folding) {
        tb::LogWarning(
            "ColoredPackageBox on '" + box->GetName() + "': the " + Template::ColorName(packageColor) +
            " variant has no PackageBox as its first component (colorComponent.units); nothing folds");
        if (onPackageDone) onPackageDone();
        return;
    }
    folding->AnimateCards(data, std::move(onPackageDone));
}

}  // namespace Toybelt
