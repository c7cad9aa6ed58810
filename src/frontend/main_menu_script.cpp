// SPDX-License-Identifier: MIT
#include "frontend/main_menu_script.h"

#include <stdexcept>

#include "ads/admob_manager.h"
#include "ads/ads_manager.h"
#include "game/game_constants.h"
#include "game/loading_caller.h"
#include "game/sound_manager.h"
#include "platform/app_services.h"
#include "platform/audio.h"
#include "platform/game_time.h"
#include "platform/number_text.h"
#include "platform/preference_store.h"
#include "platform/scenes.h"
#include "platform/type_registry.h"

namespace curbside {

// Runs the menu scene from button presses, which reach it through the operations described here.
// Awake claims the shared instance, then Start stores the first-run values if needed and brings
// the saved state on screen. The panel methods each switch a fixed group of objects on and off.
// The way into play passes its choices through GameConstants: a mode method sets gameMode,
// OpenLevel fills the level list for that mode, and SelectLevel stores the level and opens the
// garage. Update keeps the cash and experience texts in step with the saved figures.
CURBSIDE_DESCRIBE(MainMenuScript, t) {
    CURBSIDE_FIELD(t, cashText);
    CURBSIDE_FIELD(t, xpText);
    CURBSIDE_FIELD(t, cash);
    CURBSIDE_FIELD(t, mainMenu);
    CURBSIDE_FIELD(t, garage);
    CURBSIDE_FIELD(t, settings);
    CURBSIDE_FIELD(t, exit);
    CURBSIDE_FIELD(t, freeCash);
    CURBSIDE_FIELD(t, noVideo);
    CURBSIDE_FIELD(t, soundOn);
    CURBSIDE_FIELD(t, soundOff);
    CURBSIDE_FIELD(t, musicOn);
    CURBSIDE_FIELD(t, musicOff);
    CURBSIDE_FIELD(t, qualityImages);
    CURBSIDE_FIELD(t, totalParkingLevels);
    CURBSIDE_FIELD(t, totalstuntLevels);
    CURBSIDE_FIELD(t, levels);
    CURBSIDE_FIELD(t, modeselection);
    CURBSIDE_FIELD(t, levelselection);
    CURBSIDE_OPERATION(t, UpdateStats);
    CURBSIDE_OPERATION(t, MainMenu);
    CURBSIDE_OPERATION(t, Garage);
    CURBSIDE_OPERATION(t, OpenSetting);
    CURBSIDE_OPERATION(t, Back);
    CURBSIDE_OPERATION(t, OpenExit);
    CURBSIDE_OPERATION(t, ExitGame);
    CURBSIDE_OPERATION(t, RateUs);
    CURBSIDE_OPERATION(t, MoreGames);
    CURBSIDE_OPERATION(t, Privacy);
    CURBSIDE_OPERATION(t, NextSetting);
    CURBSIDE_OPERATION(t, PrevSetting);
    CURBSIDE_OPERATION(t, SetQualityLevel);
    CURBSIDE_OPERATION(t, Sound);
    CURBSIDE_OPERATION(t, Music);
    CURBSIDE_OPERATION(t, SoundOn);
    CURBSIDE_OPERATION(t, SoundOff);
    CURBSIDE_OPERATION(t, MusicOn);
    CURBSIDE_OPERATION(t, MusicOff);
    CURBSIDE_OPERATION(t, GetFreeCahs_Dialoge);
    CURBSIDE_OPERATION(t, WatchVideo);
    CURBSIDE_OPERATION(t, ButtonClick);
    CURBSIDE_OPERATION(t, OpenModes);
    CURBSIDE_OPERATION(t, ParkingMode);
    CURBSIDE_OPERATION(t, ImpossibleTrack);
    CURBSIDE_OPERATION(t, DragRace);
    CURBSIDE_OPERATION(t, FreeRoamMode);
    CURBSIDE_OPERATION(t, OpenLevel);
    CURBSIDE_OPERATION(t, SelectLevel);
    CURBSIDE_OPERATION(t, FreeRaom);
}

namespace {

constexpr const char* kGameScene = "Game";

// Silent when no sound manager exists, so the menu also works without one.
void Click() {
    if (SoundManager* player = SoundManager::instance.TryGet())
        player->PlayAudioClip(AudioClp::ButtonClick);
}

// The reference is used unchecked, so a panel or icon field must be assigned before its method
// runs.
void SetActive(const Ref<SceneObject>& object, bool on) { object->SetActive(on); }

}  // namespace

void StartGameplayScene() {
    Click();
    // The overlay goes up before the load is requested, so it can cover the wait; without an
    // overlay the scene still loads.
    if (loadingCaller* overlay = loadingCaller::Instance.TryGet()) overlay->LoadingActive();
    SceneManager::LoadScene(kGameScene);
}

// ---------------------------------------------------------------- lifecycle

void MainMenuScript::Awake() {
    // A later controller leaves before touching instance or gameMode, so both stay as the first
    // one set them.
    if (instance && instance.TryGet() != this) {
        RemoveSelf();
        return;
    }
    instance = Ref<MainMenuScript>(this);
    // A mode is set from the outset, so OpenLevel shows the ramp list if it runs before any mode
    // has been chosen.
    GameConstants::gameMode = GameMode::MegaRamp;
}

// The starting values must be stored before UpdateStats, Sound and Music run, since those bring
// the saved state on screen. Play1 becomes 1 in the same write, so later starts skip the block and
// keep the player's progress.
void MainMenuScript::Start() {
    // Together: a game killed half way must not keep the mark without the rest.
    if (PreferenceStore::GetInt(keys::Play1) == 0)
        PreferenceStore::SetTogether({{std::string(keys::Play1), 1},
                                      {std::string(keys::XPPoints), 0},
                                      {std::string(keys::Cash), kFirstRunCash},
                                      {keys::CarOwnership(0), 1},
                                      {std::string(keys::Sound), 1.0f},
                                      {std::string(keys::Music), 1.0f}});
    // Time scale and listener volume are program-wide, so both are set here whatever an earlier
    // scene left in them.
    Time::SetTimeScale(1);
    AudioListener::SetVolume(1);
    UpdateStats();
    Sound();
    Music();
    if (SoundManager* player = SoundManager::instance.TryGet()) player->Play_BG(AudioClp::MainMenu);
    MainMenu();
    if (AdmobManager* admob = AdmobManager::Instance.TryGet()) admob->ShowAllBanner();
}

// ---------------------------------------------------------------- panels and settings

void MainMenuScript::UpdateStats() {
    // These copies record what the texts show; Update compares against them. A cash figure of 150
    // is shown as "150 $".
    shownCash_ = GameConstants::cash();
    shownXP_ = PreferenceStore::GetInt(keys::XPPoints);
    cash = IntegerText(shownCash_) + " $";
    cashText->text = cash;
    xpText->text = IntegerText(shownXP_);
}

void MainMenuScript::Update() {
    // Both figures are read every frame, but the texts are rebuilt only when one differs from what
    // is shown.
    if (GameConstants::cash() != shownCash_ || PreferenceStore::GetInt(keys::XPPoints) != shownXP_)
        UpdateStats();
}

// Switches the five main panels only: the exit question, the free-cash offer and the no-video
// notice keep their state.
void MainMenuScript::MainMenu() {
    Click();
    SetActive(settings, false);
    SetActive(mainMenu, true);
    SetActive(garage, false);
    SetActive(modeselection, false);
    SetActive(levelselection, false);
}

void MainMenuScript::Garage() {
    Click();
    SetActive(settings, false);
    SetActive(mainMenu, false);
    SetActive(garage, true);
    SetActive(modeselection, false);
    SetActive(levelselection, false);
    // DragRace, FreeRoamMode and SelectLevel all end in Garage, so choosing a mode or level that
    // way asks for this ad too.
    ShowAD();
}

void MainMenuScript::ShowAD() {
    if (AdsManager* ads = AdsManager::Instance.TryGet()) ads->ShowStaticAd();
}

void MainMenuScript::OpenSetting(bool _on) {
    Click();
    if (_on) {
        ShowAD();
        SetActive(settings, true);
        SetActive(mainMenu, false);
    } else {
        SetActive(settings, false);
        SetActive(mainMenu, true);
    }
}

// MenuNavigation calls this only when no open layer offers a cancel button of its own.
void MainMenuScript::Back() {
    Click();
    if (mainMenu->ActiveInHierarchy())
        OpenExit(true);
    else
        MainMenu();
}

void MainMenuScript::OpenExit(bool on) {
    Click();
    if (on) {
        ShowAD();
        SetActive(exit, true);
    } else {
        SetActive(exit, false);
    }
}

void MainMenuScript::ExitGame() {
    Click();
    Application::Quit();
}

void MainMenuScript::OpenLink(const std::string& link) {
    Click();
    Application::OpenURL(link);  // the opener refuses anything but http, https and mailto
}

void MainMenuScript::RateUs(const std::string& _link) { OpenLink(_link); }
void MainMenuScript::MoreGames(const std::string& _link) { OpenLink(_link); }
void MainMenuScript::Privacy(const std::string& _link) { OpenLink(_link); }

void MainMenuScript::NextSetting() {
    int q = GameConstants::qualityIndex();
    // The last step up is from 2 to 3. At 3 the press does nothing, not even a click.
    if (q <= 2) {
        Click();
        SetQualityLevel(q + 1);
    }
}

void MainMenuScript::PrevSetting() {
    int q = GameConstants::qualityIndex();
    // The last step down is from 2 to 1, which keeps the level at 1 or above as SetQualityLevel
    // needs.
    if (q >= 2) {
        Click();
        SetQualityLevel(q - 1);
    }
}

// Levels count from 1 and images from 0, so level 3 lights qualityImages[2]. A level without an
// image makes at() throw std::out_of_range, by which time the level has been applied and stored
// and the images are all off.
void MainMenuScript::SetQualityLevel(int x) {
    Application::SetQualityLevel(x);
    GameConstants::qualityIndex(x);
    for (auto& image : qualityImages) image->SetActive(false);
    qualityImages.at(static_cast<size_t>(x - 1))->SetActive(true);
}

// Only mirrors the stored switch in the two icons, one of which shows at a time. SoundOn and
// SoundOff therefore store the new value first and then call this; Music works the same way.
void MainMenuScript::Sound() {
    bool on = GameConstants::SwitchIsOn(GameConstants::sound());
    SetActive(soundOff, !on);
    SetActive(soundOn, on);
}

void MainMenuScript::Music() {
    bool on = GameConstants::SwitchIsOn(GameConstants::music());
    SetActive(musicOff, !on);
    SetActive(musicOn, on);
}

void MainMenuScript::SoundOn() {
    Click();
    GameConstants::sound(1.0f);
    Sound();
}

// Plays no click, unlike the other three switch methods.
void MainMenuScript::SoundOff() {
    GameConstants::sound(0.0f);
    Sound();
}

void MainMenuScript::MusicOn() {
    Click();
    GameConstants::music(1.0f);
    Music();
}

void MainMenuScript::MusicOff() {
    Click();
    GameConstants::music(0.0f);
    Music();
}

void MainMenuScript::GetFreeCahs_Dialoge(bool _on) {
    Click();
    SetActive(freeCash, _on);
}

void MainMenuScript::WatchVideo() {
    AdmobManager* admob = AdmobManager::Instance.TryGet();
    // Without a loaded video the notice appears and the offer stays open behind it. Nothing is
    // paid in this method; Update shows new cash once the saved figure changes.
    if (!admob || !admob->IsVideoLoaded()) {
        SetActive(noVideo, true);
        return;
    }
    if (AdsManager* ads = AdsManager::Instance.TryGet()) ads->WatchRewardedVideo();
    GetFreeCahs_Dialoge(false);
}

void MainMenuScript::ButtonClick() { Click(); }

// ---------------------------------------------------------------- into play

void MainMenuScript::OpenModes() {
    SetActive(settings, false);
    SetActive(mainMenu, false);
    SetActive(garage, false);
    SetActive(modeselection, true);
    SetActive(levelselection, false);
}

void MainMenuScript::ParkingMode() {
    Click();
    // The mode must be set before OpenLevel, which reads it to pick the list and the unlock mark.
    GameConstants::gameMode = GameMode::Parking;
    OpenLevel();
}

void MainMenuScript::ImpossibleTrack() {
    Click();
    GameConstants::gameMode = GameMode::MegaRamp;
    OpenLevel();
}

void MainMenuScript::DragRace() {
    Click();
    // This mode goes straight to the garage, with no level to choose; FreeRoamMode does the same.
    GameConstants::gameMode = GameMode::DragRace;
    Garage();
}

void MainMenuScript::FreeRoamMode() {
    Click();
    GameConstants::gameMode = GameMode::FreeRoam;
    Garage();
}

void MainMenuScript::ShowLevelButtons(int total, std::string_view unlockKey) {
    for (size_t i = 0; i < levels.size(); ++i) {
        int a = static_cast<int>(i);
        SceneObject& button = *levels[i];
        // total is compared with an index from 0, so it is the highest index shown: a total of 9
        // keeps ten buttons and hides the rest.
        if (a > total) {
            button.SetActive(false);
            continue;
        }
        button.SetActive(true);
        int unlocked = PreferenceStore::GetInt(unlockKey);
        // The unlock mark is also an index from 0. A mark of 3 opens buttons 0 to 3, numbered 1 to
        // 4, and locks those after them; a mark of 0 opens the first alone.
        if (a > unlocked) {
            // The lock alone: no faint number under its word.
            button.Child(0).SetActive(false);
            button.Child(1).SetActive(true);
        } else {
            // Child 0 must be the number and child 1 the lock, in that order. Both are set on each
            // pass, so a button locked in one mode's list comes out right in the other's.
            button.Child(0).SetActive(true);
            Text* number = button.Child(0).GetComponent<Text>();
            // A missing number text counts as a scene error, and the path in the message tells
            // which button to mend.
            if (!number)
                throw std::runtime_error("level button " + button.Path() + " has no number text");
            number->text = IntegerText(a + 1);
            button.Child(1).SetActive(false);
        }
    }
}

void MainMenuScript::OpenLevel() {
    switch (GameConstants::gameMode) {
        case GameMode::Parking:
            ShowLevelButtons(totalParkingLevels, keys::ParkingLevelUnlocked);
            break;
        case GameMode::MegaRamp:
            ShowLevelButtons(totalstuntLevels, keys::RampLevel);
            break;
        case GameMode::DragRace:
            Garage();
            break;
        default:
            break;
    }
    SetActive(modeselection, false);
    SetActive(levelselection, true);
}

void MainMenuScript::SelectLevel(int lvlIndx) {
    // The two modes with levels keep their choice in separate variables. In any other mode the
    // index is dropped and only the garage opens.
    if (GameConstants::gameMode == GameMode::Parking)
        GameConstants::currentParkingLevel = lvlIndx;
    else if (GameConstants::gameMode == GameMode::MegaRamp)
        GameConstants::currentRampMission = lvlIndx;
    Garage();
}

// Sets no mode itself, so play starts in whatever gameMode holds at that moment.
void MainMenuScript::FreeRaom() { StartGameplayScene(); }

}  // namespace curbside
