/*
 * Builds a child object with its own audio source for each listed sound, then plays or stops those
 * sources by looking a role up in one of two lists. Init has to run before playback, because it
 * fills the source link on each asset; a sound whose link is null is found but not started.
 * PlayLooping leaves its sound in _currentlyLooping, and StopLooping acts on that one alone.
 * Unusable settings are replaced on the source only, so the assets keep the values they were
 * given.
 */
#include "template/Audio/AudioController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/scene/EngineApi.h"

namespace Template {

std::string ToString(SoundType type) {
    switch (type) {
        case SoundType::PackageSlide:
            return "PackageSlide";
        case SoundType::ToyPlacedOnSlot:
            return "ToyPlacedOnSlot";
        case SoundType::PartAttached:
            return "PartAttached";
        case SoundType::PackageComplete1:
            return "PackageComplete1";
        case SoundType::PackageComplete2:
            return "PackageComplete2";
        case SoundType::BGMusic:
            return "BGMusic";
        case SoundType::LevelWin:
            return "LevelWin";
        case SoundType::LevelFail:
            return "LevelFail";
        case SoundType::ToyRefused:
            return "ToyRefused";
    }
    // Reached only by a value that matches no enumerator, such as one read from data: 12 gives
    // "12". With no default label, a compiler can warn when a new role lacks its case.
    return std::to_string(static_cast<int>(type));
}

bool IsKnown(SoundType type) {
    // The upper bound relies on ToyRefused being the last role and on the numbers running from 0
    // without gaps. A role added after it needs this bound moved, or Init will warn about it.
    return static_cast<int>(type) >= 0 && static_cast<int>(type) <= static_cast<int>(SoundType::ToyRefused);
}

namespace {
std::string Describe(const Sound& sound) {
    return "Sound '" + sound.ResourcePath() + "'";
}
std::string Number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}
}  // namespace

void AudioController::Init() {
    auto build = [&](std::vector<Sound*>& list, const char* field) {
        for (size_t i = 0; i < list.size(); ++i) {
            Sound* sound = list[i];
            if (!sound) {
                tb::LogWarning("AudioController '" + GetName() + "': " + field + "[" + std::to_string(i) +
                               "] is empty; passed over");
                continue;
            }
            AddSourceWithSound(*sound);
        }
    };
    build(loopSounds, "loopSounds");
    build(oneShotSounds, "oneShotSounds");
}

void AudioController::AddSourceWithSound(Sound& sound) {
    tb::Engine& engine = GetGameObject().GetEngine();
    tb::GameObject* object = engine.CreateObject("Sound_" + std::string(sound.Name()), &GetTransform());
    auto* source = object->AddComponent<tb::AudioSource>();
    // The link lives on the asset, not in this controller, so the play methods need nothing but
    // the Sound they find.
    sound.source = source;

    if (!IsKnown(sound.soundType))
        tb::LogWarning(Describe(sound) + ": field 'soundType' is " + ToString(sound.soundType) +
                       ", not a sound role; nothing will ask for it");
    float volume = sound.volume;
    // The range test is negated so that NaN, which fails every comparison, is caught too. A volume
    // of 1.5 becomes 1 and -0.2 becomes 0, while NaN and infinity become 0.1, the same value a new
    // Sound starts with.
    if (!(volume >= 0 && volume <= 1)) {
        const float used = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.1f;
        tb::LogWarning(Describe(sound) + ": field 'volume' is " + Number(volume) + ", outside 0..1; using " +
                       Number(used));
        volume = used;
    }
    float pitch = sound.basePitch;
    // NaN fails the first test; positive infinity passes it and is caught by the second.
    if (!(pitch > 0) || !std::isfinite(pitch)) {
        tb::LogWarning(Describe(sound) + ": field 'basePitch' is " + Number(pitch) +
                       ", not above 0; using 1");
        pitch = 1;
    }
    if (sound.clip.empty())
        tb::LogWarning(Describe(sound) + ": field 'clip' is empty; the sound stays silent");

    source->clip = sound.clip;
    source->volume = volume;
    source->pitch = pitch;
    source->loop = sound.isLooping;
}

Sound* AudioController::Find(const std::vector<Sound*>& sounds, SoundType soundType) {
    for (Sound* s : sounds)
        if (s && s->soundType == soundType) return s;
    return nullptr;
}

void AudioController::PlayLooping(SoundType soundType) {
    Sound* sound = Find(loopSounds, soundType);
    if (!sound) {
        tb::LogWarning("sound with name : " + ToString(soundType) + " : not found");
        return;
    }
    if (tb::AudioSource* source = sound->source.Get()) source->Play();
    // The sound is remembered even when it had no source to play, so CurrentlyLooping reports the
    // role last asked for and found, not proof that something is audible.
    _currentlyLooping = sound;
}

void AudioController::PlayOneShot(SoundType soundType) {
    Sound* sound = Find(oneShotSounds, soundType);
    if (!sound) {
        tb::LogWarning("sound with name : " + ToString(soundType) + " : not found");
        return;
    }
    if (tb::AudioSource* source = sound->source.Get()) source->Play();
}

void AudioController::StopLooping() {
    if (!_currentlyLooping) return;
    if (tb::AudioSource* source = _currentlyLooping->source.Get()) source->Stop();
    _currentlyLooping = nullptr;
}

}  // namespace Template
