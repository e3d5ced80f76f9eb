/*
 * Gives the audio and visual-effect modules their content names. The enums come first, then the
 * data assets that carry a soundType or vfxType next to the clip or pool object it goes with, then
 * the components that hold the lists. Components that name BaseMono as their base rely on
 * RegisterTemplateTypes, which registers it before calling this function.
 */
#include "template/Registration/FeedbackTemplateTypes.h"

#include "platform/reflect/TypeRegistry.h"
#include "template/Audio/AudioController.h"
#include "template/Audio/AudioManager.h"
#include "template/Audio/Sound.h"
#include "template/ColorModule/SmoothColorChanger.h"
#include "template/VFXModule/VFXManager.h"

namespace Template {

void RegisterFeedbackTemplateTypes(tb::TypeRegistry& reg) {
    // Each pair ties the text used in content to an enumerator, so "PackageComplete2" gives
    // SoundType::PackageComplete2. The list is kept by hand: a new enumerator compiles without an
    // entry here, but this registration gives it no name until one is added.
    reg.Enum<SoundType>("SoundType", {{"PackageSlide", SoundType::PackageSlide},
                                      {"ToyPlacedOnSlot", SoundType::ToyPlacedOnSlot},
                                      {"PartAttached", SoundType::PartAttached},
                                      {"PackageComplete1", SoundType::PackageComplete1},
                                      {"PackageComplete2", SoundType::PackageComplete2},
                                      {"BGMusic", SoundType::BGMusic},
                                      {"LevelWin", SoundType::LevelWin},
                                      {"LevelFail", SoundType::LevelFail},
                                      {"ToyRefused", SoundType::ToyRefused}});
    reg.Asset<Sound>("Sound")
        .Field("soundType", &Sound::soundType)
        .Field("clip", &Sound::clip)
        .Field("volume", &Sound::volume)
        .Field("basePitch", &Sound::basePitch)
        .Field("isLooping", &Sound::isLooping);
    reg.Component<AudioController>("AudioController")
        .Base<BaseMono>()
        .Field("loopSounds", &AudioController::loopSounds)
        .Field("oneShotSounds", &AudioController::oneShotSounds);
    reg.Component<AudioManager>("AudioManager")
        .Base<BaseMono>()
        .Field("audioControllerPuzzle", &AudioManager::audioControllerPuzzle);

    // Kept by hand like SoundType above, so a new effect kind needs a pair here before a VFXDataSo
    // can name it.
    reg.Enum<VFXType>("VFXType", {{"PartConnected", VFXType::PartConnected},
                                  {"ToyCompleted", VFXType::ToyCompleted},
                                  {"PackageDone", VFXType::PackageDone}});
    reg.Asset<VFXDataSo>("VFXDataSo")
        .Field("vfxType", &VFXDataSo::vfxType)
        .Field("poolObject", &VFXDataSo::poolObject)
        .Field("stayDuration", &VFXDataSo::stayDuration);
    reg.Component<VFXManager>("VFXManager").Base<BaseMono>().Field("allVFX", &VFXManager::allVFX);
    // Both materials and the index list are plain fields; no Range or entry count is attached, so
    // this entry puts no limit on the values in materialIndexes.
    reg.Component<SmoothColorChanger>("SmoothColorChanger")
        .Base<BaseMono>()
        .Field("meshRenderer", &SmoothColorChanger::meshRenderer)
        .Field("fadedColorMaterial", &SmoothColorChanger::fadedColorMaterial)
        .Field("vibrantColorMaterial", &SmoothColorChanger::vibrantColorMaterial)
        .Field("materialIndexes", &SmoothColorChanger::materialIndexes)
        .Field("fadeOnStart", &SmoothColorChanger::fadeOnStart);
}

}  // namespace Template
