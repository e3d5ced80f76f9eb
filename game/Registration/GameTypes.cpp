/*
 * Gathers the registration of everything content can name. RegisterAllTypes fills the shared
 * registry in layers, from the platform through the template modules to the game.
 * RegisterGameTypes registers the camera, board framing and settings types itself and passes the
 * same registry on to one function per area. A component, record or asset that none of these
 * functions registers has no name for content to use.
 */
#include "game/Registration/GameTypes.h"

#include "game/CameraAngles/BoardFraming.h"
#include "game/CameraAngles/LevelCameraDirector.h"
#include "game/ComponentAccess/ComponentFinder.h"
#include "game/Registration/CreativeTypes.h"
#include "game/Registration/FeedbackTypes.h"
#include "game/Registration/ToyTypes.h"
#include "game/Registration/TrailTypes.h"
#include "game/Registration/UITypes.h"
#include "game/SDK/ZeltoHandler.h"
#include "game/ToyModule/ToySettings.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/registry/PlatformTypes.h"
#include "template/Registration/TemplateTypes.h"

namespace Toybelt {

void RegisterGameTypes(tb::TypeRegistry& reg) {
    // Registered without fields: content can place the component by name but has nothing of its
    // own to set on it. ZeltoHandler below is treated the same way.
    reg.Component<ComponentFinder>("ComponentFinder").Base<Template::BaseMono>();
    reg.Component<MainComponents>("MainComponents")
        .Base<Template::BaseMono>()
        .Field("mainCamera", &MainComponents::mainCamera)
        .Field("vfxUICamera", &MainComponents::vfxUICamera);
    reg.Component<ZeltoHandler>("ZeltoHandler").Base<Template::BaseMono>();
    reg.Component<LevelCameraDirector>("LevelCameraDirector")
        .Base<Template::BaseMono>()
        .Field("cameraManager", &LevelCameraDirector::cameraManager)
        .Field("overviewAngle", &LevelCameraDirector::overviewAngle)
        .Field("playAngle", &LevelCameraDirector::playAngle)
        .Field("winAngle", &LevelCameraDirector::winAngle)
        .Field("overviewHold", &LevelCameraDirector::overviewHold);
    // A record is a value kept inside another object, so it has no base and is not placed in a
    // scene. It comes just before BoardFraming, whose views are set from content.
    reg.Record<FramedView>("FramedView")
        .Field("cam", &FramedView::cam)
        .Field("fill", &FramedView::fill)
        .Field("maxPitch", &FramedView::maxPitch)
        .Field("landscapePitch", &FramedView::landscapePitch);
    reg.Component<BoardFraming>("BoardFraming")
        .Base<Template::BaseMono>()
        .Field("views", &BoardFraming::views)
        .Field("topReserve", &BoardFraming::topReserve)
        .Field("topReserveLandscape", &BoardFraming::topReserveLandscape)
        .Field("bottomReserve", &BoardFraming::bottomReserve)
        .Field("sideReserve", &BoardFraming::sideReserve)
        .Field("referenceScale", &BoardFraming::referenceScale);
    reg.Component<BoardTable>("BoardTable")
        .Base<Template::BaseMono>()
        .Field("margin", &BoardTable::margin)
        .Field("minSize", &BoardTable::minSize)
        .Field("maxSize", &BoardTable::maxSize);

    reg.Record<HandleArmData>("HandleArmData")
        .Field("moveDuration", &HandleArmData::moveDuration)
        .Field("easePull", &HandleArmData::easePull);
    // An asset is registered apart from components: it names no BaseMono base, since it is data
    // that scene objects refer to and not a part of one.
    reg.Asset<ToySettings>("ToySettings")
        .Field("jumpOnSlotSettings", &ToySettings::jumpOnSlotSettings)
        .Field("jumpOnSlotRotationSettings", &ToySettings::jumpOnSlotRotationSettings)
        .Field("toyRotationOnSlot", &ToySettings::toyRotationOnSlot)
        .Field("partJumpMovement", &ToySettings::partJumpMovement)
        .Field("partJumpRotation", &ToySettings::partJumpRotation)
        .Field("partMoveSnapSettings", &ToySettings::partMoveSnapSettings)
        .Field("partMoveSnapOffset", &ToySettings::partMoveSnapOffset)
        .Field("handleArmSettings", &ToySettings::handleArmSettings)
        .Field("trayOffsetY", &ToySettings::trayOffsetY)
        .Field("trayOffsetZ1", &ToySettings::trayOffsetZ1)
        .Field("trayOffsetZ2", &ToySettings::trayOffsetZ2)
        .Field("trayScale", &ToySettings::trayScale);
    reg.Asset<AnimationSettings>("AnimationSettings")
        .Field("toyPartJumpPunchScale", &AnimationSettings::toyPartJumpPunchScale);
    // Toy types go before the creative ones because ToyAD2 there names Toy as its base; keep that
    // order when adding an area.
    RegisterToyTypes(reg);
    RegisterTrailTypes(reg);
    RegisterFeedbackTypes(reg);
    // This call also adds entries to tb::Operations, so running RegisterGameTypes on a separate
    // registry still changes state outside it.
    RegisterCreativeTypes(reg);
    RegisterUITypes(reg);
}

void RegisterAllTypes() {
    tb::TypeRegistry& reg = tb::TypeRegistry::Instance();
    // Platform and template types come first because the game's components name Template bases
    // such as BaseMono, ObjectTrail and SlotHandler.
    tb::RegisterPlatformTypes(reg);
    Template::RegisterTemplateTypes(reg);
    RegisterGameTypes(reg);
}

}  // namespace Toybelt
