// SPDX-License-Identifier: MIT
#include "game/game_manager.h"

#include <string>

#include "ads/ads_manager.h"
#include "game/game_constants.h"
#include "game/loading_caller.h"
#include "game/outline_script.h"
#include "game/saturating_sum.h"
#include "game/sound_manager.h"
#include "missions/drag_race.h"
#include "missions/impossible_track.h"
#include "missions/intelligent_distance_calculator.h"
#include "missions/parking_manager.h"
#include "platform/app_services.h"
#include "platform/audio.h"
#include "platform/debug_log.h"
#include "platform/driving_controls.h"
#include "platform/game_time.h"
#include "platform/level_replays.h"
#include "platform/minimap.h"
#include "platform/number_text.h"
#include "platform/preference_store.h"
#include "platform/scenes.h"
#include "platform/type_registry.h"
#include "platform/vehicle.h"

namespace curbside {

// Runs one play of the gameplay scene. Awake picks the saved car, which Start relies on when it
// restores time and volume, applies the saved settings and opens the parts of the chosen mode.
// Update keeps the cash, points and nitro displays current and runs the mission clock while the
// game counts as started. LevelComplete and LevelFail show that clock's time and ask for an ad,
// and only the first pays a reward. Totals pass through the preference store, while mode and level
// come from static run state that outlives a scene load.
CURBSIDE_DESCRIBE(GameManager, t) {
    CURBSIDE_FIELD(t, uI_Manager);
    CURBSIDE_FIELD(t, distanceCalculator);
    CURBSIDE_FIELD(t, parking_Manager);
    CURBSIDE_FIELD(t, impossibleTrack);
    CURBSIDE_FIELD(t, dragRace);
    CURBSIDE_FIELD(t, miniMap);
    CURBSIDE_FIELD(t, miniMapCamera);
    CURBSIDE_FIELD(t, traffic);
    CURBSIDE_FIELD(t, vehicles);
    CURBSIDE_FIELD(t, earnedCash);
    CURBSIDE_FIELD(t, counter);
    CURBSIDE_FIELD(t, controlOutline);
    CURBSIDE_FIELD(t, controlButtons);
    CURBSIDE_FIELD(t, soundOn);
    CURBSIDE_FIELD(t, soundOff);
    CURBSIDE_FIELD(t, musicOn);
    CURBSIDE_FIELD(t, musicOff);
    CURBSIDE_FIELD(t, drivingControls);
    CURBSIDE_FIELD(t, playerCar);
    CURBSIDE_FIELD(t, ownCar);
    CURBSIDE_FIELD(t, cam);
    CURBSIDE_FIELD(t, _time);
    CURBSIDE_FIELD(t, nos_Fillbar);

    CURBSIDE_OPERATION(t, GetGameMode);
    CURBSIDE_OPERATION(t, UpdateMissionInfo);
    CURBSIDE_OPERATION(t, UpdateMinimapCamera);
    CURBSIDE_OPERATION(t, FadeScreen);
    CURBSIDE_OPERATION(t, LevelComplete);
    CURBSIDE_OPERATION(t, LevelFail);
    CURBSIDE_OPERATION(t, Next);
    CURBSIDE_OPERATION(t, Restart);
    CURBSIDE_OPERATION(t, Home);
    CURBSIDE_OPERATION(t, WatchReplay);
    CURBSIDE_OPERATION(t, ExitApplication);
    CURBSIDE_OPERATION(t, Pause);
    CURBSIDE_OPERATION(t, Resume);
    CURBSIDE_OPERATION(t, AddCash);
    CURBSIDE_OPERATION(t, Add_XPpoints);
    CURBSIDE_OPERATION(t, FreeReward_Cash);
    CURBSIDE_OPERATION(t, FreeCash);
    CURBSIDE_OPERATION(t, Get500_Cash);
    CURBSIDE_OPERATION(t, ButtonClick);
    CURBSIDE_OPERATION(t, SetControls);
    CURBSIDE_OPERATION(t, Buttons);
    CURBSIDE_OPERATION(t, Gyro);
    CURBSIDE_OPERATION(t, Steering);
    CURBSIDE_OPERATION(t, Sound);
    CURBSIDE_OPERATION(t, Music);
    CURBSIDE_OPERATION(t, SoundOn);
    CURBSIDE_OPERATION(t, SoundOff);
    CURBSIDE_OPERATION(t, MusicOn);
    CURBSIDE_OPERATION(t, MusicOff);
}

namespace {

constexpr const char* kGameScene = "Game";
constexpr const char* kMenuScene = "MainMenu";

// Cues are for the player only: a scene without the audio player plays on silently.
void Cue(AudioClp clp) {
    if (SoundManager* sound = SoundManager::instance.TryGet()) sound->PlayAudioClip(clp);
}

// The ads facade is scene data; without it a result or a pause still happens.
void RequestInterstitial() {
    if (AdsManager* ads = AdsManager::Instance.TryGet()) ads->ShowStaticAd();
}

// Turns a list that is too short in the scene into an error naming the field and index, instead of
// a read past the end. A negative number cast to size_t becomes huge and is caught as well.
SceneObject& Entry(const std::vector<Ref<SceneObject>>& list, size_t index, const char* field) {
    if (index >= list.size())
        throw MissingReference(std::string("GameManager.") + field + " has no entry " +
                               std::to_string(index));
    return *list[index];
}

// Deactivating first makes the element replay what it does when it becomes active.
void Replay(SceneObject& object) {
    object.SetActive(false);
    object.SetActive(true);
}

}  // namespace

void GameManager::Awake() {
    // The first manager keeps the instance. A later one removes itself and returns before it can
    // replace the instance or choose a car.
    if (instance && instance.TryGet() != this) {
        RemoveSelf();
        return;
    }
    instance = Ref<GameManager>(this);
    if (vehicles.empty()) {
        DebugLog("GameManager: the scene lists no cars");
        return;
    }
    int car = GameConstants::currentCar();
    if (car < 0 || static_cast<size_t>(car) >= vehicles.size()) {
        // Only the garage writes the key, with its own indices; a damaged save
        // still gets a car to drive.
        DebugLog("GameManager: the saved car " + std::to_string(car) + " is not among the " +
                 std::to_string(vehicles.size()) + " cars; playing car 0");
        car = 0;
    }
    // Set here and not in Start, because the minimap, PutAwayOtherCars and FreeRoamCar all work
    // from ownCar.
    ownCar = vehicles[static_cast<size_t>(car)];
    playerCar = Ref<VehicleController>(ownCar->GetComponent<VehicleController>());
}

void GameManager::Start() {
    // OpenPausePanel sets the scale to 0, and neither Next nor Restart sets it back before
    // loading.
    Time::SetTimeScale(1);
    // Leaving a paused scene through Next or Restart keeps the listener silent;
    // the new scene must be heard.
    AudioListener::SetVolume(1);
    SetControls();
    // Sound and Music only make the switch buttons show the saved values; they change no volume.
    Sound();
    Music();
    if (MiniMap* map = Map()) map->SetFollowTarget(ownCar.TryGet());
    // Comes before GetGameMode, so the other cars are already away when the mode sets up its own
    // objects.
    PutAwayOtherCars();
    GetGameMode();
    // Static, and cleared by LevelComplete, so each new scene must set it again for Update's clock
    // to run.
    GameConstants::isGameStarted = true;
}

void GameManager::Update() {
    // The store is read only when its revision has moved, and a text is rebuilt only when its own
    // figure differs. A change to the sound setting thus costs two reads and no new text.
    if (unsigned now = PreferenceStore::Revision(); now != figuresRead_) {
        figuresRead_ = now;
        if (int cash = PreferenceStore::GetInt(keys::Cash, 0); cash != shownCash_) {
            uI_Manager->cashBar->text = IntegerText(cash) + " $";
            shownCash_ = cash;
        }
        if (int points = PreferenceStore::GetInt(keys::XPPoints, 0); points != shownPoints_) {
            uI_Manager->xpBar->text = IntegerText(points);
            shownPoints_ = points;
        }
    }
    // The cash and points above stay current even after the level is complete; the clock and the
    // nitro bar do not.
    if (!GameConstants::isGameStarted) return;
    _time += Time::DeltaTime();
    if (const VehicleController* vehicle = VehicleRegistry::ActivePlayerVehicle().TryGet()) {
        // The bar takes a share from 0 to 1: a nitro of 50 fills half of it.
        const float fill = vehicle->Nitro() / 100.0f;
        // This leaves Update altogether, so a step added below would be skipped while the nitro
        // stands still. Comparing the bar as well makes a replaced bar get its fill at once.
        if (fill == shownNitro_ && shownNitroOn_ == nos_Fillbar) return;
        nos_Fillbar->SetFillAmount(fill);
        shownNitro_ = fill;
        shownNitroOn_ = nos_Fillbar;
    }
}

// Opens what the chosen mode needs. The mode is run state set before the scene loads, so Restart
// comes back to the same one.
void GameManager::GetGameMode() {
    switch (GameConstants::gameMode) {
        case GameMode::FreeRoam:
            miniMapCamera->SetActive(true);
            FreeRoamCar();
            break;
        case GameMode::Parking:
            ParkingMission();
            break;
        case GameMode::DragRace:
            DragRace();
            break;
        case GameMode::MegaRamp:
            ImpossibleTracks();
            break;
        default:
            break;
    }
}

void GameManager::ParkingMission() {
    miniMapCamera->SetActive(true);
    ParkingManager& driver = *parking_Manager;
    driver.Owner().SetActive(true);
    int n = GameConstants::currentParkingLevel;
    // Levels count from 0, so a list of 10 accepts 0 to 9. Any other number is logged and no level
    // object is switched on.
    if (n < 0 || static_cast<size_t>(n) >= driver.levels.size()) {
        DebugLog("GameManager: parking level " + std::to_string(n) + " is not among the " +
                 std::to_string(driver.levels.size()) + " levels");
        return;
    }
    const Levels& level = driver.levels[static_cast<size_t>(n)];
    level.levelObject->SetActive(true);
    // The marker is optional: a bay without one is logged and the level can still be played.
    if (MapMarker* marker = level.parking->GetComponent<MapMarker>())
        marker->Show();
    else
        DebugLog("GameManager: the bay " + level.parking->Path() + " has no map marker");
}

void GameManager::FreeRoamCar() {
    // The scene stands its first car at the free-roam start; the car chosen in
    // the garage takes its place there.
    SceneObject& start = *vehicles.front();
    SceneObject& chosen = *ownCar;
    if (&chosen == &start) return;
    // Placed before it is switched on, so whatever runs on activation finds the car at the start.
    chosen.SetPositionAndRotation(start.Position(), start.Rotation());
    chosen.SetActive(true);
}

void GameManager::PutAwayOtherCars() {
    // Empty entries in the scene's list are skipped.
    for (const Ref<SceneObject>& car : vehicles)
        if (car && car.TryGet() != ownCar.TryGet()) car->SetActive(false);
}

void GameManager::DragRace() {
    miniMapCamera->SetActive(false);
    traffic->SetActive(false);
    dragRace->Owner().SetActive(true);
}

void GameManager::ImpossibleTracks() {
    DebugLog("stunt");
    miniMapCamera->SetActive(false);
    traffic->SetActive(false);
    impossibleTrack->Owner().SetActive(true);
    // Of the four modes, this is the one whose setup switches on the reset button.
    uI_Manager->resetCarButton->SetActive(true);
}

void GameManager::ShowCountDownText(const std::string& text) {
    Text& label = *uI_Manager->countDownTxt;
    label.text = text;
    // Switching on at each step brings the label back if it was hidden since the last one.
    label.Owner().SetActive(true);
}

// Runs as a coroutine that gives up control at each co_await. The cues are fixed as three, two,
// one, while the figures on screen come from counter, so counter must start at 3 for sound and
// text to agree.
TimedRoutine GameManager::CountDown() {
    Entry(cam, 0, "cam").SetActive(true);
    Cue(AudioClp::Three);
    ShowCountDownText(IntegerText(counter));
    co_await WaitForSeconds(kCountDownStepSeconds);

    --counter;
    Cue(AudioClp::Two);
    ShowCountDownText(IntegerText(counter));
    // The next camera goes on before the last goes off, so there is no moment with neither of them
    // active.
    Entry(cam, 1, "cam").SetActive(true);
    Entry(cam, 0, "cam").SetActive(false);
    co_await WaitForSeconds(kCountDownStepSeconds);

    --counter;
    Cue(AudioClp::One);
    ShowCountDownText(IntegerText(counter));
    Entry(cam, 2, "cam").SetActive(true);
    Entry(cam, 1, "cam").SetActive(false);
    co_await WaitForSeconds(kCountDownStepSeconds);

    Entry(cam, 2, "cam").SetActive(false);
    // Put back so that another count-down starts from the full figure.
    counter = kCountDownFrom;
    Cue(AudioClp::GO);
    ShowCountDownText("GO!");
    co_await WaitForSeconds(kGoSeconds);

    // Nothing waits between these steps, so the player and the rival leave neutral in the same
    // frame, before the race is marked as on.
    playerCar->SetNeutralGear(false);
    // Inside this class the bare name DragRace means the method, so the type needs its namespace.
    curbside::DragRace& race = *dragRace;
    race.raceCar_AI->SetNeutralGear(false);
    race.isOn = true;
}

void GameManager::UpdateMissionInfo(std::string _txt) {
    Text& info = *uI_Manager->missionInfo;
    // Switched off and on round the new text so that the element starts afresh even if an earlier
    // message is still showing.
    info.Owner().SetActive(false);
    info.text = std::move(_txt);
    info.Owner().SetActive(true);
}

void GameManager::UpdateDialogeBox(std::string _heading, std::string _summary) {
    UI_Manager& ui = *uI_Manager;
    ui.heading->text = std::move(_heading);
    ui.summary->text = std::move(_summary);
    ui.DialogeBox->SetActive(true);
}

void GameManager::UpdateMinimapCamera(SceneObject* _obj) {
    if (MiniMap* map = Map()) map->SetFollowTarget(_obj);
}

void GameManager::FadeScreen() { Replay(*uI_Manager->fadeScreen); }

void GameManager::LevelComplete(int reward) {
    miniMapCamera->SetActive(false);
    // Stops the clock in Update, so _time stays at the finishing time.
    GameConstants::isGameStarted = false;
    LevelReplays::KeepCompleted();
    Cue(AudioClp::LevelComplete);
    // The reward and points are stored before the ad is asked for, so they do not depend on it.
    AddCash(reward);
    Add_XPpoints(kCompletionXP);
    uI_Manager->MissionComp_UIUpdate(reward, _time);
    ShowAD();
}

// Pays no cash or points and keeps no replay, unlike LevelComplete.
void GameManager::LevelFail() {
    miniMapCamera->SetActive(false);
    Cue(AudioClp::LevelFail);
    uI_Manager->MissionFailUI(_time);
    ShowAD();
}

void GameManager::ShowAD() { RequestInterstitial(); }

// Loads the same scene as Restart; which level opens depends on what GameConstants holds when the
// new scene starts.
void GameManager::Next() { SceneManager::LoadScene(kGameScene); }

void GameManager::Restart() { SceneManager::LoadScene(kGameScene); }

void GameManager::Home() {
    ButtonClick();
    // Leaving from the pause panel would otherwise carry a time scale of 0 into the menu, where
    // this class's Start is not there to reset it.
    Time::SetTimeScale(1);
    if (loadingCaller* overlay = loadingCaller::Instance.TryGet()) overlay->LoadingActive();
    SceneManager::LoadScene(kMenuScene);
}

void GameManager::WatchReplay() {
    ButtonClick();
    LevelReplays::WatchLast();
}

void GameManager::ExitApplication() { Application::Quit(); }

void GameManager::Pause() {
    OpenPausePanel();
    ShowAD();
}

// The pause without the ad, which Pause adds. Resume undoes these steps, so a change here usually
// needs its counterpart there.
void GameManager::OpenPausePanel() {
    AudioListener::SetVolume(0);
    miniMapCamera->SetActive(false);
    SceneObject& indicator = distanceCalculator->Owner();
    if (indicator.ActiveInHierarchy()) indicator.SetActive(false);
    uI_Manager->pause_UI->SetActive(true);
    // With the scale at 0, scaled frame time is 0 too, so the mission clock stands still.
    Time::SetTimeScale(0);
}

void GameManager::Resume() {
    AudioListener::SetVolume(1);
    miniMapCamera->SetActive(true);
    // The indicator comes back by mode, not by whether it was showing before the pause.
    if (GameConstants::gameMode == GameMode::Parking) distanceCalculator->Owner().SetActive(true);
    uI_Manager->pause_UI->SetActive(false);
    Time::SetTimeScale(1);
}

void GameManager::AddCash(int _Cash) {
    Text& popUp = *uI_Manager->cashAdd;
    // Off and on again, so a second reward soon after the first replays the pop-up.
    popUp.Owner().SetActive(false);
    popUp.text = "+" + IntegerText(_Cash);
    popUp.Owner().SetActive(true);
    SaveCash(_Cash);
}

// Adds to the stored total and leaves the cash bar alone: Update redraws it once it sees the
// store's new revision.
void GameManager::SaveCash(int cash) {
    PreferenceStore::SetInt(keys::Cash,
                            SaturatingSum(PreferenceStore::GetInt(keys::Cash, 0), cash));
}

void GameManager::Add_XPpoints(int xp) {
    Text& popUp = *uI_Manager->xpAdds;
    popUp.Owner().SetActive(false);
    popUp.text = "+" + IntegerText(xp);
    popUp.Owner().SetActive(true);
    SavePoints(xp);
}

void GameManager::SavePoints(int points) {
    PreferenceStore::SetInt(keys::XPPoints,
                            SaturatingSum(PreferenceStore::GetInt(keys::XPPoints, 0), points));
}

void GameManager::FreeReward_Cash() {
    ButtonClick();
    Button* button = uI_Manager->reward_2x_button->GetComponent<Button>();
    if (!button) throw MissingReference("reward_2x_button has no Button");
    // Disabled before the video is asked for, so a second press cannot request another. No cash is
    // paid in this method.
    button->interactable = false;
    if (AdsManager* ads = AdsManager::Instance.TryGet()) ads->WatchRewardedVideo();
}

void GameManager::FreeCash() {
    // Records the amount for others to read; the payment itself is made by AddCash.
    earnedCash = kFreeCash;
    AddCash(kFreeCash);
}

void GameManager::Get500_Cash() {}

void GameManager::ButtonClick() { Cue(AudioClp::ButtonClick); }

// The minimap is a guide only; a scene without it still runs its mission.
MiniMap* GameManager::Map() {
    if (MiniMap* map = miniMap.TryGet()) return map;
    DebugLog("GameManager: the scene has no minimap to follow the car");
    return nullptr;
}

// The controls are the player's way to drive; a scene without them still runs
// its mission (keyboard and scripts drive through the vehicle itself).
DrivingControls* GameManager::Controls() {
    if (DrivingControls* controls = drivingControls.TryGet()) return controls;
    DebugLog("GameManager: the scene has no driving controls; the layout stays as it is");
    return nullptr;
}

void GameManager::SetControls() {
    int layout = PreferenceStore::GetInt(keys::Controller, 0);
    // A number outside the known layouts is ignored and the scene's own layout stays.
    if (layout < DrivingControls::kButtons || layout > DrivingControls::kWheel) return;
    if (DrivingControls* controls = Controls()) controls->SetLayout(layout);
}

// The layout number does three jobs: it selects the controls, is saved for SetControls to read in
// the next scene, and indexes controlButtons to place the outline. The buttons in that list must
// therefore stand in the order buttons, gyro, steering. The choice is saved even when the scene
// has no driving controls.
void GameManager::ChooseLayout(int layout) {
    if (DrivingControls* controls = Controls()) controls->SetLayout(layout);
    PreferenceStore::SetInt(keys::Controller, layout);
    CentreOn(*controlOutline, Entry(controlButtons, static_cast<size_t>(layout), "controlButtons"));
}

void GameManager::Buttons() { ChooseLayout(0); }

void GameManager::Gyro() { ChooseLayout(1); }

void GameManager::Steering() { ChooseLayout(2); }

void GameManager::Sound() {
    // Only exactly 1.0 counts as on, so a stored 0.5 shows the off button although CarAudio still
    // plays at half volume.
    if (GameConstants::SwitchIsOn(GameConstants::sound())) {
        soundOff->SetActive(false);
        soundOn->SetActive(true);
    } else {
        soundOff->SetActive(true);
        soundOn->SetActive(false);
    }
}

void GameManager::Music() {
    if (GameConstants::SwitchIsOn(GameConstants::music())) {
        musicOff->SetActive(false);
        musicOn->SetActive(true);
    } else {
        musicOff->SetActive(true);
        musicOn->SetActive(false);
    }
}

void GameManager::SoundOn() {
    ButtonClick();
    GameConstants::sound(1.0f);
    // Reads the value back from the store, so it must follow the write or the old state would be
    // shown.
    Sound();
}

void GameManager::SoundOff() {
    GameConstants::sound(0.0f);
    Sound();
}

void GameManager::MusicOn() {
    ButtonClick();
    GameConstants::music(1.0f);
    // Refreshes the two music buttons from the value just stored.
    Music();
}

void GameManager::MusicOff() {
    ButtonClick();
    GameConstants::music(0.0f);
    Music();
}

}  // namespace curbside
