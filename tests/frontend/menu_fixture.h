// SPDX-License-Identifier: MIT
// The real generated menu scene with the audio player, the ads facade and an ad
// manager over the scripted network, on a fake device. Sounds are recorded by
// clip name; interstitial requests are read off the network's calls (nothing
// ever loads, so each request is a fresh load of the highest tier).
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "../ads/ads_fixture.h"
#include "engine/audio_backend.h"
#include "engine/input_state.h"
#include "engine/ui_system.h"
#include "frontend/car_selection.h"
#include "frontend/main_menu_script.h"
#include "game/game_constants.h"
#include "platform/ui.h"

namespace curbside::testing {

class RecordingAudio : public AudioBackend {
public:
    void Play(int, const AudioClip& clip, float, bool) override { played.push_back(clip.name); }
    void Stop(int) override {}
    void SetVolume(int, float) override {}
    void SetListenerVolume(float) override {}
    bool IsPlaying(int) const override { return false; }
    void Release(int) override {}
    float ClipLength(const AudioClip&) override { return 1; }
    int Count(const std::string& name) const {
        return static_cast<int>(std::count(played.begin(), played.end(), name));
    }
    std::vector<std::string> played;
};

class MenuTest : public AdsTest {
protected:
    void SetUp() override {
        GameConstants::gameMode = GameMode::FreeRoam;
        GameConstants::currentParkingLevel = 0;
        GameConstants::currentRampMission = 0;
        app.quality = 0;  // nothing at launch in these tests; the menu must not apply any
        InstallAudioBackend(&audio);
        t.world.AddSystem(&ui);
    }
    void TearDown() override {
        InstallAudioBackend(nullptr);
        t.world.RemoveSystem(&ui);
        GameConstants::gameMode = GameMode::FreeRoam;
        GameConstants::currentParkingLevel = 0;
        GameConstants::currentRampMission = 0;
    }
    // Loads the menu and starts it; `before` runs on the store first.
    void OpenMenu() {
        ASSERT_TRUE(t.world.LoadSceneNow("MainMenu"));
        ASSERT_TRUE(t.world.LoadAdditive(std::filesystem::path(CURBSIDE_TEST_DIR) /
                                         "game/fixtures/AudioHost.json"));
        t.world.CreateObject("Facade").AddComponent<AdsManager>();
        Ready();  // runs the frame in which the menu starts
        menu = MainMenuScript::instance.TryGet();
        ASSERT_NE(menu, nullptr);
        network.ClearCalls();
        audio.played.clear();
        t.log.Clear();
    }
    int Interstitials() const {
        return static_cast<int>(
            std::count(network.Calls().begin(), network.Calls().end(), "Load Interstitial ih"));
    }
    int Clicks() const { return audio.Count("button_click"); }
    SceneObject& At(const std::string& path) {
        SceneObject* o = t.world.FindByPath(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    bool Shown(const std::string& path) { return At(path).ActiveInHierarchy(); }
    // Switched on itself, whether or not its panel is open.
    bool On(const std::string& path) { return At(path).ActiveSelf(); }
    std::string TextAt(const std::string& path) { return At(path).GetComponent<Text>()->text; }
    // Presses and releases at the centre of an element, as a finger would.
    void Tap(const std::string& path) {
        Vector2 centre = At(path).GetComponent<RectTransform>()->ScreenRect().Center();
        InputState::Instance().PointerDown(0, centre);
        t.Frames(1);
        InputState::Instance().PointerUp(0, centre);
        t.Frames(1);
    }
    CarSelection& Garage() { return *At("/Canvas/Garage").GetComponent<CarSelection>(); }

    RecordingAudio audio;
    UiSystem ui;
    MainMenuScript* menu = nullptr;
};

}  // namespace curbside::testing
