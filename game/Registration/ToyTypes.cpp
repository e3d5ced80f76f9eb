/*
 * Registers the types a toy is built from: parts, connection points, packaging, slots, visual cues
 * and the toy itself, along with the pools of the ObjectCreator. Small value types are entered
 * ahead of the components and assets that hold them, and the ToyPartType enum comes first because
 * several later entries have a field of that kind. Members that only track running state, such as
 * the box a PackageComponent currently holds or a PackageBox's fold counters, are not registered
 * and so cannot be set from content.
 */
#include "game/Registration/ToyTypes.h"
#include "game/ToyModule/ToyCues.h"

#include "game/GameSettings/PackageSettings.h"
#include "game/HandleArmModule/HandleArm.h"
#include "game/ObjectConnectionModule/ConnectionComponent.h"
#include "game/ObjectCreation/ObjectCreator.h"
#include "game/ObjectPackage/PackageBox.h"
#include "game/ObjectPackage/PackageComponent.h"
#include "game/ToyModule/GraphicToyFull.h"
#include "game/ToyModule/Toy.h"
#include "game/ToyModule/ToyParts/ToyPart.h"
#include "game/ToySlots/ToySlotHandler.h"
#include "platform/reflect/TypeRegistry.h"

namespace Toybelt {

void RegisterToyTypes(tb::TypeRegistry& reg) {
    // Parts
    reg.Enum<ToyPartType>("ToyPartType", {{"Head", ToyPartType::Head},
                                          {"LeftArm", ToyPartType::LeftArm},
                                          {"RightArm", ToyPartType::RightArm},
                                          {"LeftLeg", ToyPartType::LeftLeg},
                                          {"RightLeg", ToyPartType::RightLeg}});
    // The five enum names above are the spelling content uses for part types. A new part type
    // needs an entry there and also a case in PartBoxIcons::IconFor, where it would otherwise show
    // the generic mark.
    reg.Component<ToyPart>("ToyPart")
        .Base<Template::BaseMono>()
        .Field("toyPartType", &ToyPart::toyPartType)
        .Field("mainGFX", &ToyPart::mainGFX)
        .Field("colorComponent", &ToyPart::colorComponent);
    reg.Asset<ToyPartData>("ToyPartData")
        .Field("toyPartType", &ToyPartData::toyPartType)
        .Field("poolObject", &ToyPartData::poolObject);
    // Pairs a part type with a prefab; it is registered before ToyPartStorage, whose parts are set
    // from content.
    reg.Record<PartData>("PartData").Field("type", &PartData::type).Field("prefab", &PartData::prefab);
    reg.Asset<ToyPartStorage>("ToyPartStorage").Field("parts", &ToyPartStorage::parts);
    reg.Component<GraphicToyFull>("GraphicToyFull")
        .Base<Template::BaseMono>()
        .Field("colorComponents", &GraphicToyFull::colorComponents);

    // Factory
    reg.Component<ObjectCreator>("ObjectCreator")
        .Base<Template::BaseMono>()
        .Field("toyParts", &ObjectCreator::toyParts)
        .Field("poolBox", &ObjectCreator::poolBox)
        .Field("poolPackageBox", &ObjectCreator::poolPackageBox)
        .Field("poolCoinUI", &ObjectCreator::poolCoinUI)
        .Field("poolTray", &ObjectCreator::poolTray);

    // Connection
    reg.Record<ConnectionPoint>("ConnectionPoint")
        .Field("toyPartType", &ConnectionPoint::toyPartType)
        .Field("point", &ConnectionPoint::point)
        .Field("attachedCotton", &ConnectionPoint::attachedCotton)
        .Field("isConnected", &ConnectionPoint::isConnected);
    // The number of connectionPoints is also the number of parts a toy can take. PartBoxIcons
    // counts a toy as full when its connected and booked parts reach that size, so a toy with 5
    // entries takes no sixth box.
    reg.Component<ConnectionComponent>("ConnectionComponent")
        .Base<Template::BaseMono>()
        .Field("connectionPoints", &ConnectionComponent::connectionPoints)
        .Field("partHolder", &ConnectionComponent::partHolder);

    // Packaging
    reg.Record<PackageCard>("PackageCard")
        .Field("obj", &PackageCard::obj)
        .Field("initRotation", &PackageCard::initRotation)
        .Field("targetRotation", &PackageCard::targetRotation);
    // The struct's own initialisers give the starting values, for example a scale of 1, a
    // rotateDuration of 0.5 s and a scaleDuration of 0.3 s.
    reg.Record<PackageBoxData>("PackageBoxData")
        .Field("scale", &PackageBoxData::scale)
        .Field("rotateDuration", &PackageBoxData::rotateDuration)
        .Field("scaleDuration", &PackageBoxData::scaleDuration)
        .Field("easeRotation", &PackageBoxData::easeRotation)
        .Field("delayBetweenCards", &PackageBoxData::delayBetweenCards)
        .Field("delayForLastCard", &PackageBoxData::delayForLastCard);
    // The order of cards matters: it is the folding order, so rearranging the list in content
    // changes the animation.
    reg.Component<PackageBox>("PackageBox")
        .Base<Template::BaseMono>()
        .Field("cards", &PackageBox::cards)
        .Field("vfxPackageDone", &PackageBox::vfxPackageDone);
    // Each colour variant reached through colorComponent needs a PackageBox as its first
    // component. Otherwise PackageObject logs a warning, folds nothing and reports the toy as
    // packaged at once.
    reg.Component<ColoredPackageBox>("ColoredPackageBox")
        .Base<Template::BaseMono>()
        .Field("colorComponent", &ColoredPackageBox::colorComponent);
    // pointPackage has to be a direct child of the toy, because the box copies its local position
    // and rotation; deeper in the hierarchy those numbers would refer to another parent.
    reg.Component<PackageComponent>("PackageComponent")
        .Base<Template::BaseMono>()
        .Field("pointPackage", &PackageComponent::pointPackage);
    reg.Asset<PackageSettings>("PackageSettings")
        .Field("packageLocalPosition", &PackageSettings::packageLocalPosition);

    // Slots and arms
    reg.Component<HandleArm>("HandleArm")
        .Base<Template::BaseMono>()
        .Field("connector", &HandleArm::connector)
        .Field("animator", &HandleArm::animator)
        .Field("handleArmData", &HandleArm::handleArmData);
    // The base is the template's Slot, so only what a toy slot adds to it is listed;
    // ToySlotHandler below extends SlotHandler and adds no fields.
    reg.Component<ToySlot>("ToySlot")
        .Base<Template::Slot>()
        .Field("handleArm", &ToySlot::handleArm)
        .Field("toyHoldPoint", &ToySlot::toyHoldPoint);
    reg.Component<ToySlotHandler>("ToySlotHandler").Base<Template::SlotHandler>();

    // Toy
    reg.Component<ToyCues>("ToyCues")
        .Base<Template::BaseMono>()
        .Field("toy", &ToyCues::toy)
        .Field("graphic", &ToyCues::graphic)
        .Field("cross", &ToyCues::cross)
        .Field("blockedBrightness", &ToyCues::blockedBrightness)
        .Field("blockedSaturation", &ToyCues::blockedSaturation)
        .Field("crossTime", &ToyCues::crossTime)
        .Field("crossPop", &ToyCues::crossPop);
    // The conveyor depends on two of these references. PartBoxIcons passes over a toy that lacks
    // its colorComponent or connectionComponent, and BoxTrail::TransferObject uses up the box
    // without a delivery if the connectionComponent is not there.
    reg.Component<Toy>("Toy")
        .Base<Template::BaseMono>()
        .Field("colorComponent", &Toy::colorComponent)
        .Field("packageComponent", &Toy::packageComponent)
        .Field("inputBlockCollider", &Toy::inputBlockCollider)
        .Field("connectionComponent", &Toy::connectionComponent)
        .Field("objectAnimator", &Toy::objectAnimator)
        .Field("gfxMain", &Toy::gfxMain)
        .Field("graphicToyFull", &Toy::graphicToyFull);
}

}  // namespace Toybelt
