// SPDX-License-Identifier: MIT
#include "game/sound_manager.h"

#include "game/game_constants.h"
#include "platform/scene_object.h"

namespace curbside {

// Plays sound through two sources, bg for music and effects for cues, and keeps one player alive
// across scene loads. Callers reach it through instance; a play method maps the cue number to a
// clip, puts it on the source and starts it, while Update copies the saved settings into the
// volumes. A number the method does not handle is dropped without disturbing what sounds.
CURBSIDE_DESCRIBE(SoundManager, t) {
    CURBSIDE_FIELD(t, bg);
    CURBSIDE_FIELD(t, effects);
    CURBSIDE_FIELD(t, mainMenu);
    CURBSIDE_FIELD(t, gamePlay);
    CURBSIDE_FIELD(t, levelComplete);
    CURBSIDE_FIELD(t, levelFail);
    CURBSIDE_FIELD(t, buttonClick);
    CURBSIDE_FIELD(t, purchased);
    CURBSIDE_FIELD(t, letsGo);
    CURBSIDE_FIELD(t, checkPoint);
    CURBSIDE_FIELD(t, coin);
    CURBSIDE_FIELD(t, parked);
    CURBSIDE_FIELD(t, noMoney);
    CURBSIDE_FIELD(t, carChange);
    CURBSIDE_FIELD(t, three);
    CURBSIDE_FIELD(t, two);
    CURBSIDE_FIELD(t, one);
    CURBSIDE_FIELD(t, go);
    CURBSIDE_FIELD(t, acceptMission);
    CURBSIDE_FIELD(t, selectCar);
    // Both play methods are overloaded, so the cast names the int version for the scene's buttons.
    t.Operation("PlayAudioClip",
                static_cast<void (SoundManager::*)(int)>(&SoundManager::PlayAudioClip));
    t.Operation("Play_BG", static_cast<void (SoundManager::*)(int)>(&SoundManager::Play_BG));
    CURBSIDE_OPERATION(t, SetSound);
    CURBSIDE_OPERATION(t, SetMusic);
}

void SoundManager::Awake() {
    // When a later scene brings another SoundManager, the newcomer removes itself and returns
    // before touching instance, so the first keeps its place and its sources play on.
    if (instance && instance.TryGet() != this) {
        RemoveSelf();
        return;
    }
    instance = Ref<SoundManager>(this);
    Owner().DontDestroyOnLoad();
}

void SoundManager::Update() {
    SetSound();
    SetMusic();
}

void SoundManager::SetSound() { effects->SetVolume(GameConstants::sound()); }

void SoundManager::SetMusic() { bg->SetVolume(GameConstants::music()); }

// Points at the member rather than copying the clip, so the result is valid only as long as this
// object.
const AudioClip* SoundManager::EffectClip(AudioClp clp) const {
    switch (clp) {
        case AudioClp::LevelComplete:
            return &levelComplete;
        case AudioClp::LevelFail:
            return &levelFail;
        case AudioClp::ButtonClick:
            return &buttonClick;
        case AudioClp::AcceptMission:
            return &acceptMission;
        case AudioClp::SelectCar:
            return &selectCar;
        case AudioClp::Purchased:
            return &purchased;
        case AudioClp::LetsGo:
            return &letsGo;
        case AudioClp::CheckPoint:
            return &checkPoint;
        case AudioClp::Coin:
            return &coin;
        case AudioClp::Parked:
            return &parked;
        case AudioClp::NoMoney:
            return &noMoney;
        case AudioClp::CarChange:
            return &carChange;
        case AudioClp::Three:
            return &three;
        case AudioClp::Two:
            return &two;
        case AudioClp::One:
            return &one;
        case AudioClp::GO:
            return &go;
        default:
            return nullptr;  // the music cues, and numbers outside the list
    }
}

void SoundManager::PlayAudioClip(AudioClp clp) {
    const AudioClip* c = EffectClip(clp);
    // Leaves before the source is touched: cue 0, MainMenu, or an unknown number such as 99 does
    // not cut off the cue that is sounding.
    if (!c) return;
    AudioSource& source = *effects;
    source.clip = *c;
    source.Play();
}

// The result cues go to effects, so the music clip on bg is left as it is; a cue other than these
// four does nothing here.
void SoundManager::Play_BG(AudioClp cpl) {
    switch (cpl) {
        case AudioClp::MainMenu:
        case AudioClp::GamePlay: {
            AudioSource& source = *bg;
            source.clip = cpl == AudioClp::MainMenu ? mainMenu : gamePlay;
            source.Play();
            break;
        }
        case AudioClp::LevelComplete:
        case AudioClp::LevelFail: {
            AudioSource& source = *effects;
            source.clip = cpl == AudioClp::LevelComplete ? levelComplete : levelFail;
            source.Play();
            break;
        }
        default:
            break;
    }
}

}  // namespace curbside
