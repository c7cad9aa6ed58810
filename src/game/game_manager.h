// SPDX-License-Identifier: MIT
// The controller of the gameplay scene "Game". Its start puts the scene into the
// mode the menu stored in GameConstants: it takes the chosen car, applies the
// saved control layout and switch faces, points the minimap at the car and
// activates the mission driver of the mode. During play it keeps the cash and
// XP labels and the nitro bar current and counts the play time. The mission
// drivers report the end of a mission to it: it pays, shows the result screen
// and asks for an interstitial. It also runs the drag race's count-down, pause
// and resume, navigation out of the scene, the rewards, the control-layout
// buttons and the sound and music switches of the play screen.
//
// Everything else reaches it through `instance`, and the mission drivers reach
// each other only through its fields.
//
// The smallest scene it runs in (a fixture):
//   - an object with GameManager whose references are all set: uI_Manager (a
//     UI_Manager with every text and object it names), distanceCalculator,
//     parking_Manager, impossibleTrack and dragRace (each on an object of its
//     own, inactive until the mode activates it), miniMapCamera, traffic,
//     controlOutline, soundOn/soundOff/musicOn/musicOff and nos_Fillbar;
//     miniMap and drivingControls too, though without them the mission still
//     runs (a log line each; the keyboard and scripts still drive);
//   - a MapMarker on each parking bay;
//   - `vehicles`: one car object per car index, each with a VehicleController,
//     with an entry for the saved "CurrentCar" (0 when absent);
//   - `controlButtons` with three objects, `cam` with three camera objects;
//   - somewhere surviving loads: a SoundManager (the cues; without it play is
//     silent) and a loadingCaller (Home shows it); an AdsManager and an
//     AdmobManager for the interstitials (without the facade nothing is asked,
//     without the ad manager each request is one log line).
#pragma once

#include <climits>
#include <string>
#include <vector>

#include "game/ui_manager.h"
#include "platform/behaviour.h"
#include "platform/ref.h"
#include "platform/scene_object.h"
#include "platform/timed_routine.h"
#include "platform/ui.h"

namespace curbside {

class IntelligentDistanceCalculator;
class ParkingManager;
class ImpossibleTrack;
class DragRace;
class MiniMap;
class DrivingControls;
class VehicleController;

class GameManager : public Behaviour {
public:
    static constexpr int kCountDownFrom = 3;
    static constexpr float kCountDownStepSeconds = 1.2f;
    static constexpr float kGoSeconds = 1.0f;
    static constexpr int kCompletionXP = 10;
    static constexpr int kFreeCash = 500;

    static inline Ref<GameManager> instance;

    Ref<UI_Manager> uI_Manager;
    Ref<IntelligentDistanceCalculator> distanceCalculator;
    Ref<ParkingManager> parking_Manager;
    Ref<ImpossibleTrack> impossibleTrack;
    // Qualified: the manager has an operation of the same name.
    Ref<curbside::DragRace> dragRace;
    Ref<MiniMap> miniMap;
    Ref<SceneObject> miniMapCamera;
    Ref<SceneObject> traffic;
    std::vector<Ref<SceneObject>> vehicles;
    int earnedCash = 0;
    int counter = kCountDownFrom;
    Ref<SceneObject> controlOutline;
    std::vector<Ref<SceneObject>> controlButtons;
    Ref<SceneObject> soundOn;
    Ref<SceneObject> soundOff;
    Ref<SceneObject> musicOn;
    Ref<SceneObject> musicOff;
    Ref<DrivingControls> drivingControls;
    Ref<VehicleController> playerCar;
    Ref<SceneObject> ownCar;
    std::vector<Ref<SceneObject>> cam;
    float _time = 0;
    Ref<Image> nos_Fillbar;

    // Scene set-up by mode.
    void GetGameMode();
    // 3, 2, 1, GO! then both drag race cars are released. The caller runs it.
    TimedRoutine CountDown();

    // Display operations for the scene's controls.
    void UpdateMissionInfo(std::string _txt);
    void UpdateDialogeBox(std::string _heading, std::string _summary);
    void UpdateMinimapCamera(SceneObject* _obj);
    void FadeScreen();

    // End of a mission.
    void LevelComplete(int reward);
    void LevelFail();

    // Navigation, pause and resume.
    void Next();
    void Restart();
    void Home();
    // The result screen plays the level just completed back, then the menu comes.
    void WatchReplay();
    void ExitApplication();
    void Pause();
    // The pause without its interstitial: play stops under the panel, as when
    // the window loses the focus.
    void OpenPausePanel();
    void Resume();

    // Rewards.
    void AddCash(int _Cash);
    void Add_XPpoints(int xp);
    void FreeReward_Cash();
    void FreeCash();
    void Get500_Cash();
    void ButtonClick();

    // Driving-control layouts: 0 touch buttons, 1 tilt, 2 steering wheel.
    void SetControls();
    void Buttons();
    void Gyro();
    void Steering();

    // Sound and music switches.
    void Sound();
    void Music();
    void SoundOn();
    void SoundOff();
    void MusicOn();
    void MusicOff();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void ParkingMission();
    // Free roam drives the chosen car from where the scene's first car stands.
    void FreeRoamCar();
    // Only the chosen car is out: the others, the scene's first car at the
    // free-roam start among them, would idle in the city, engines sounding.
    void PutAwayOtherCars();
    void DragRace();
    void ImpossibleTracks();
    void ShowAD();
    void SaveCash(int cash);
    void SavePoints(int points);
    void ChooseLayout(int layout);
    DrivingControls* Controls();
    MiniMap* Map();
    // Shows the text of the count-down and makes sure its object is active.
    void ShowCountDownText(const std::string& text);
    // The saved figures the top bars show, so they are written out only when they change.
    int shownCash_ = INT_MIN;
    int shownPoints_ = INT_MIN;
    unsigned figuresRead_ = 0;  // the store's revision they were read at
    // The tank mostly stands full: its bar is set only when the figure moves.
    float shownNitro_ = -1;
    Ref<Image> shownNitroOn_;
};

}  // namespace curbside
