// SPDX-License-Identifier: MIT
#include "game_scene.h"

#include <cstdlib>

#include "engine/debug_log.h"
#include "engine/input_state.h"
#include "game/game_constants.h"
#include "game/game_manager.h"
#include "platform/screen.h"
#include "platform/vehicle.h"
#include "support/game_types.h"

namespace curbside {
namespace {
constexpr float kFrame = 1.0f / 60;
}  // namespace

bool GameScene::Open(int quality) {
    SetLogToStderr(false);
    testing::RegisterGameTypesAndBelow();
    PreferenceStore::Install(&prefs_);
    const std::string assets = CURBSIDE_ASSET_DIR;
    world_.sceneFolders = {assets + "/scenes"};
    world_.prefabFolders = {assets + "/prefabs"};
    world_.AddSystem(&ui_);
    physics_ = InstallPhysics(world_);
    InstallAudioBackend(&audio_);
    world_.AddSystem(&audio_);
    if (quality >= 0) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Window::Failure failure;
        WindowOptions wo;
        wo.vsync = false;
        window_ = Window::Open(wo, failure, error_);
        if (!window_) {
            error_ = "no OpenGL context with the offscreen driver: " + error_;
            return false;
        }
        renderer_ = Renderer::Create(world_, assets, error_);
        if (!renderer_) return false;
        renderer_->SetFinishEachFrame(true);
        world_.AddSystem(renderer_.get());
    }
    world_.RunFrame(0);
    return true;
}

GameScene::GameScene(int quality, GameMode mode, int level) {
    if (!Open(quality)) return;
    GameConstants::gameMode = mode;
    GameConstants::currentParkingLevel = mode == GameMode::Parking ? level : 0;
    GameConstants::currentRampMission = mode == GameMode::MegaRamp ? level : 0;
    if (!world_.LoadSceneNow("Game")) {
        error_ = "the Game scene does not load";
        return;
    }
    // The quality the game applies at start is the saved one; the run's is set after it.
    for (int i = 0; i < 60; ++i) Frame();  // the car is placed after 0.5 s
    if (renderer_) renderer_->SetQualityLevel(quality);
    if (!GameManager::instance || !GameManager::instance->ownCar) {
        error_ = "the level has no car";
        return;
    }
    car_ = &GameManager::instance->ownCar.Get();
    start_ = car_->Position();
    InputState::Instance().SetNamed("throttle", 0.3f);
    for (int i = 0; i < 60; ++i) Frame();
}

GameScene::GameScene(int quality, const std::string& scene) {
    if (!Open(quality)) return;
    if (!world_.LoadAdditive(world_.FindSceneFile("Persistent"))) {
        error_ = "the Persistent scene does not load";
        return;
    }
    if (!world_.LoadSceneNow(scene)) {
        error_ = "the " + scene + " scene does not load";
        return;
    }
    if (renderer_) renderer_->SetQualityLevel(quality);
    for (int i = 0; i < 60; ++i) Frame();
}

GameScene::~GameScene() {
    InputState::Instance().Reset();
    if (renderer_) world_.RemoveSystem(renderer_.get());
    world_.RemoveSystem(&audio_);
    InstallAudioBackend(nullptr);
    PreferenceStore::Install(nullptr);
}

void GameScene::Frame() {
    world_.RunFrame(kFrame);
    if (window_) window_->Present();
    if (car_ && Distance(car_->Position(), start_) > kTurnBackAfter) {
        car_->SetPositionAndRotation(start_, car_->Rotation());
        GameManager::instance->playerCar->SetSpeed(0);
        ++laps_;
    }
}

}  // namespace curbside
