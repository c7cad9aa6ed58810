#include "game/sound_manager.h"

#include "game/game_constants.h"
#include "platform/scene_object.h"

namespace curbside {

CURBSIDE_DESCRIBE(SoundManager, t) {
    t.Field("bg", &SoundManager::bg);
    t.Field("effects", &SoundManager::effects);
    t.Field("mainMenu", &SoundManager::mainMenu);
    t.Field("gamePlay", &SoundManager::gamePlay);
    t.Field("levelComplete", &SoundManager::levelComplete);
    t.Field("levelFail", &SoundManager::levelFail);
    t.Field("buttonClick", &SoundManager::buttonClick);
    t.Field("purchased", &SoundManager::purchased);
    t.Field("letsGo", &SoundManager::letsGo);
    t.Field("checkPoint", &SoundManager::checkPoint);
    t.Field("coin", &SoundManager::coin);
    t.Field("parked", &SoundManager::parked);
    t.Field("noMoney", &SoundManager::noMoney);
    t.Field("carChange", &SoundManager::carChange);
    t.Field("three", &SoundManager::three);
    t.Field("two", &SoundManager::two);
    t.Field("one", &SoundManager::one);
    t.Field("go", &SoundManager::go);
    t.Field("acceptMission", &SoundManager::acceptMission);
    t.Field("selectCar", &SoundManager::selectCar);
    t.Operation("PlayAudioClip", static_cast<void (SoundManager::*)(int)>(&SoundManager::PlayAudioClip));
    t.Operation("Play_BG", static_cast<void (SoundManager::*)(int)>(&SoundManager::Play_BG));
    t.Operation("SetSound", &SoundManager::SetSound);
    t.Operation("SetMusic", &SoundManager::SetMusic);
}

void SoundManager::Awake() {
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

const AudioClip* SoundManager::EffectClip(AudioClp clp) const {
    switch (clp) {
        case AudioClp::LevelComplete: return &levelComplete;
        case AudioClp::LevelFail: return &levelFail;
        case AudioClp::ButtonClick: return &buttonClick;
        case AudioClp::AcceptMission: return &acceptMission;
        case AudioClp::SelectCar: return &selectCar;
        case AudioClp::Purchased: return &purchased;
        case AudioClp::LetsGo: return &letsGo;
        case AudioClp::CheckPoint: return &checkPoint;
        case AudioClp::Coin: return &coin;
        case AudioClp::Parked: return &parked;
        case AudioClp::NoMoney: return &noMoney;
        case AudioClp::CarChange: return &carChange;
        case AudioClp::Three: return &three;
        case AudioClp::Two: return &two;
        case AudioClp::One: return &one;
        case AudioClp::GO: return &go;
        default: return nullptr;  // the music cues, and numbers outside the list
    }
}

void SoundManager::PlayAudioClip(AudioClp clp) {
    const AudioClip* c = EffectClip(clp);
    if (!c) return;
    AudioSource& source = *effects;
    source.clip = *c;
    source.Play();
}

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
        default: break;
    }
}

}  // namespace curbside
