// SPDX-License-Identifier: MIT
// The menu scene's controller: cash and experience on screen, the panels of the
// menu, the three settings (graphics quality, sound, music), the outside links,
// the free-cash offer and the first-run values of a new installation. It also
// carries the way into play: mode selection, the level list and the start of
// the gameplay scene. One controller at a time: a second one created while the
// first still exists removes itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/behaviour.h"
#include "platform/ref.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace curbside {

class MainMenuScript : public Behaviour {
public:
    static constexpr int kFirstRunCash = 150;
    static inline Ref<MainMenuScript> instance;

    Ref<Text> cashText;
    Ref<Text> xpText;
    std::string cash;
    Ref<SceneObject> mainMenu;
    Ref<SceneObject> garage;
    Ref<SceneObject> settings;
    Ref<SceneObject> exit;
    Ref<SceneObject> freeCash;
    Ref<SceneObject> noVideo;
    Ref<SceneObject> soundOn;
    Ref<SceneObject> soundOff;
    Ref<SceneObject> musicOn;
    Ref<SceneObject> musicOff;
    std::vector<Ref<SceneObject>> qualityImages;
    int totalParkingLevels = 0;
    int totalstuntLevels = 0;
    std::vector<Ref<SceneObject>> levels;
    Ref<SceneObject> modeselection;
    Ref<SceneObject> levelselection;

    // Panels and settings.
    void UpdateStats();
    void MainMenu();
    void Garage();
    void OpenSetting(bool _on);
    // The menu's back action: the exit question on the main panel, else the main panel.
    void Back();
    void OpenExit(bool on);
    void ExitGame();
    void RateUs(const std::string& _link);
    void MoreGames(const std::string& _link);
    void Privacy(const std::string& _link);
    void NextSetting();
    void PrevSetting();
    void SetQualityLevel(int x);
    void Sound();
    void Music();
    void SoundOn();
    void SoundOff();
    void MusicOn();
    void MusicOff();
    void GetFreeCahs_Dialoge(bool _on);
    void WatchVideo();
    void ButtonClick();

    // Into play.
    void OpenModes();
    void ParkingMode();
    void ImpossibleTrack();
    void DragRace();
    // Free roam among the traffic: the mode, then the garage to pick the car.
    void FreeRoamMode();
    void OpenLevel();
    void SelectLevel(int lvlIndx);
    void FreeRaom();

    void Awake() override;
    void Start() override;
    // The cash and experience on screen follow the saved figures whenever
    // they change (a rewarded video pays while the menu shows, for one).
    void Update() override;

private:
    void ShowAD();
    void OpenLink(const std::string& link);
    // Shows the buttons of one level list against its unlock mark.
    void ShowLevelButtons(int total, std::string_view unlockKey);
    int shownCash_ = 0;
    int shownXP_ = 0;
};

// What starts play from the menu: the click, the loading overlay, the gameplay scene.
void StartGameplayScene();

}  // namespace curbside
