#pragma once
// PackageComponent: a toy's packaging anchor. PackageObject builds the package box of a colour
// around the toy and folds it; Init hands a box built before back to its pool.
#include "game/ObjectPackage/PackageBox.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "template/ColorModule/ColorType.h"
#include "template/Core/BaseMono.h"
#include "template/Core/Callbacks.h"
#include "template/Core/Modules.h"

namespace Toybelt {

class PackageComponent : public Template::BaseMono, public Template::IModuleInit {
public:
    tb::Ref<tb::Transform> pointPackage;  // anchor: a direct child whose local pose the box copies

    // Hands the box built for this toy (if it still exists) back to the package-box pool.
    void Init() override;
    // Pulls a package box, scales, colours and places it at pointPackage under this object, and
    // folds the cards of its shown variant; `onPackageDone` runs when the fold has ended.
    void PackageObject(const PackageBoxData& data, Template::ColorType packageColor,
                       Template::Action onPackageDone);
    ColoredPackageBox* Box() const { return _coloredPackageBox.Get(); }

protected:
    // Room under the toy for its package box, made when it is built.
    void Awake() override;

private:
    tb::Ref<ColoredPackageBox> _coloredPackageBox;
};

}  // namespace Toybelt
