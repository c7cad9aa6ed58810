// SPDX-License-Identifier: MIT
// The game's audio player: one for the whole run, surviving scene loads, with a
// music source and an effects source. Cues are played by their AudioClp number;
// the two volumes follow the saved "Sound" and "Music" settings every frame, so
// a switch pressed anywhere is heard on the next frame.
#pragma once

#include <string_view>

#include "platform/audio.h"
#include "platform/behaviour.h"
#include "platform/ref.h"
#include "platform/type_registry.h"

namespace curbside {

enum class AudioClp : int {
    MainMenu = 0,
    GamePlay = 1,
    LevelComplete = 2,
    LevelFail = 3,
    ButtonClick = 4,
    AcceptMission = 5,
    SelectCar = 6,
    Purchased = 7,
    LetsGo = 8,
    CheckPoint = 9,
    Coin = 10,
    Parked = 11,
    NoMoney = 12,
    CarChange = 13,
    Three = 14,
    Two = 15,
    One = 16,
    GO = 17,
};

template <>
struct EnumNames<AudioClp> {
    static constexpr std::string_view values[] = {
        "MainMenu",  "GamePlay",  "LevelComplete", "LevelFail",  "ButtonClick", "AcceptMission",
        "SelectCar", "Purchased", "LetsGo",        "CheckPoint", "Coin",        "Parked",
        "NoMoney",   "CarChange", "Three",         "Two",        "One",         "GO"};
};

class SoundManager : public Behaviour {
public:
    static inline Ref<SoundManager> instance;

    Ref<AudioSource> bg;
    Ref<AudioSource> effects;
    AudioClip mainMenu;
    AudioClip gamePlay;
    AudioClip levelComplete;
    AudioClip levelFail;
    AudioClip buttonClick;
    AudioClip purchased;
    AudioClip letsGo;
    AudioClip checkPoint;
    AudioClip coin;
    AudioClip parked;
    AudioClip noMoney;
    AudioClip carChange;
    AudioClip three;
    AudioClip two;
    AudioClip one;
    AudioClip go;
    AudioClip acceptMission;
    AudioClip selectCar;

    // A cue on the effects source; it cuts off the cue that was sounding.
    void PlayAudioClip(AudioClp clp);
    // Music on the music source, or one of the two result cues on the effects source.
    void Play_BG(AudioClp cpl);
    // Scene buttons pass the cue by its number.
    void PlayAudioClip(int clp) { PlayAudioClip(static_cast<AudioClp>(clp)); }
    void Play_BG(int cpl) { Play_BG(static_cast<AudioClp>(cpl)); }
    void SetSound();
    void SetMusic();

    void Awake() override;
    void Update() override;

private:
    // The clip a cue plays on the effects source, or nullptr for none.
    const AudioClip* EffectClip(AudioClp clp) const;
};

}  // namespace curbside
