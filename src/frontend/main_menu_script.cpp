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

CURBSIDE_DESCRIBE(MainMenuScript, t) {
    t.Field("cashText", &MainMenuScript::cashText);
    t.Field("xpText", &MainMenuScript::xpText);
    t.Field("cash", &MainMenuScript::cash);
    t.Field("mainMenu", &MainMenuScript::mainMenu);
    t.Field("garage", &MainMenuScript::garage);
    t.Field("settings", &MainMenuScript::settings);
    t.Field("exit", &MainMenuScript::exit);
    t.Field("freeCash", &MainMenuScript::freeCash);
    t.Field("noVideo", &MainMenuScript::noVideo);
    t.Field("soundOn", &MainMenuScript::soundOn);
    t.Field("soundOff", &MainMenuScript::soundOff);
    t.Field("musicOn", &MainMenuScript::musicOn);
    t.Field("musicOff", &MainMenuScript::musicOff);
    t.Field("qualityImages", &MainMenuScript::qualityImages);
    t.Field("totalParkingLevels", &MainMenuScript::totalParkingLevels);
    t.Field("totalstuntLevels", &MainMenuScript::totalstuntLevels);
    t.Field("levels", &MainMenuScript::levels);
    t.Field("modeselection", &MainMenuScript::modeselection);
    t.Field("levelselection", &MainMenuScript::levelselection);
    t.Operation("UpdateStats", &MainMenuScript::UpdateStats);
    t.Operation("MainMenu", &MainMenuScript::MainMenu);
    t.Operation("Garage", &MainMenuScript::Garage);
    t.Operation("OpenSetting", &MainMenuScript::OpenSetting);
    t.Operation("Back", &MainMenuScript::Back);
    t.Operation("OpenExit", &MainMenuScript::OpenExit);
    t.Operation("ExitGame", &MainMenuScript::ExitGame);
    t.Operation("RateUs", &MainMenuScript::RateUs);
    t.Operation("MoreGames", &MainMenuScript::MoreGames);
    t.Operation("Privacy", &MainMenuScript::Privacy);
    t.Operation("NextSetting", &MainMenuScript::NextSetting);
    t.Operation("PrevSetting", &MainMenuScript::PrevSetting);
    t.Operation("SetQualityLevel", &MainMenuScript::SetQualityLevel);
    t.Operation("Sound", &MainMenuScript::Sound);
    t.Operation("Music", &MainMenuScript::Music);
    t.Operation("SoundOn", &MainMenuScript::SoundOn);
    t.Operation("SoundOff", &MainMenuScript::SoundOff);
    t.Operation("MusicOn", &MainMenuScript::MusicOn);
    t.Operation("MusicOff", &MainMenuScript::MusicOff);
    t.Operation("GetFreeCahs_Dialoge", &MainMenuScript::GetFreeCahs_Dialoge);
    t.Operation("WatchVideo", &MainMenuScript::WatchVideo);
    t.Operation("ButtonClick", &MainMenuScript::ButtonClick);
    t.Operation("OpenModes", &MainMenuScript::OpenModes);
    t.Operation("ParkingMode", &MainMenuScript::ParkingMode);
    t.Operation("ImpossibleTrack", &MainMenuScript::ImpossibleTrack);
    t.Operation("DragRace", &MainMenuScript::DragRace);
    t.Operation("FreeRoamMode", &MainMenuScript::FreeRoamMode);
    t.Operation("OpenLevel", &MainMenuScript::OpenLevel);
    t.Operation("SelectLevel", &MainMenuScript::SelectLevel);
    t.Operation("FreeRaom", &MainMenuScript::FreeRaom);
}

namespace {

constexpr const char* kGameScene = "Game";

void Click() {
    if (SoundManager* player = SoundManager::instance.TryGet()) player->PlayAudioClip(AudioClp::ButtonClick);
}

void SetActive(const Ref<SceneObject>& object, bool on) { object->SetActive(on); }

}  // namespace

void StartGameplayScene() {
    Click();
    if (loadingCaller* overlay = loadingCaller::Instance.TryGet()) overlay->LoadingActive();
    SceneManager::LoadScene(kGameScene);
}

// ---------------------------------------------------------------- lifecycle

void MainMenuScript::Awake() {
    if (instance && instance.TryGet() != this) {
        RemoveSelf();
        return;
    }
    instance = Ref<MainMenuScript>(this);
    GameConstants::gameMode = GameMode::MegaRamp;
}

void MainMenuScript::Start() {
    if (PreferenceStore::GetInt(keys::Play1) == 0) {
        PreferenceStore::SetInt(keys::Play1, 1);
        PreferenceStore::SetInt(keys::XPPoints, 0);
        PreferenceStore::SetInt(keys::Cash, kFirstRunCash);
        PreferenceStore::SetInt(keys::CarOwnership(0), 1);
        PreferenceStore::SetFloat(keys::Sound, 1.0f);
        PreferenceStore::SetFloat(keys::Music, 1.0f);
    }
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
    cash = IntegerText(GameConstants::cash()) + " $";
    cashText->text = cash;
    xpText->text = IntegerText(PreferenceStore::GetInt(keys::XPPoints));
}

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

void MainMenuScript::RateUs(std::string _link) { OpenLink(_link); }
void MainMenuScript::MoreGames(std::string _link) { OpenLink(_link); }
void MainMenuScript::Privacy(std::string _link) { OpenLink(_link); }

void MainMenuScript::NextSetting() {
    int q = GameConstants::qualityIndex();
    if (q <= 2) {
        Click();
        SetQualityLevel(q + 1);
    }
}

void MainMenuScript::PrevSetting() {
    int q = GameConstants::qualityIndex();
    if (q >= 2) {
        Click();
        SetQualityLevel(q - 1);
    }
}

void MainMenuScript::SetQualityLevel(int x) {
    Application::SetQualityLevel(x);
    GameConstants::qualityIndex(x);
    for (auto& image : qualityImages) image->SetActive(false);
    qualityImages.at(static_cast<size_t>(x - 1))->SetActive(true);
}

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
        if (a > total) {
            button.SetActive(false);
            continue;
        }
        button.SetActive(true);
        int unlocked = PreferenceStore::GetInt(unlockKey);
        if (a > unlocked) {
            button.Child(1).SetActive(true);
        } else {
            Text* number = button.Child(0).GetComponent<Text>();
            if (!number) throw std::runtime_error("level button " + button.Path() + " has no number text");
            number->text = IntegerText(a + 1);
            button.Child(1).SetActive(false);
        }
    }
}

void MainMenuScript::OpenLevel() {
    switch (GameConstants::gameMode) {
        case GameMode::Parking: ShowLevelButtons(totalParkingLevels, keys::ParkingLevelUnlocked); break;
        case GameMode::MegaRamp: ShowLevelButtons(totalstuntLevels, keys::RampLevel); break;
        case GameMode::DragRace: Garage(); break;
        default: break;
    }
    SetActive(modeselection, false);
    SetActive(levelselection, true);
}

void MainMenuScript::SelectLevel(int lvlIndx) {
    if (GameConstants::gameMode == GameMode::Parking)
        GameConstants::currentParkingLevel = lvlIndx;
    else if (GameConstants::gameMode == GameMode::MegaRamp)
        GameConstants::currentRampMission = lvlIndx;
    Garage();
}

void MainMenuScript::FreeRaom() { StartGameplayScene(); }

}  // namespace curbside
