// SPDX-License-Identifier: MIT
#include "game_scene.h"

#include <cstdlib>

#include "engine/debug_log.h"
#include "engine/input_state.h"
#include "engine/user_data.h"
#include "game/game_constants.h"
#include "game/game_manager.h"
#include "platform/analytics.h"
#include "platform/preference_store.h"
#include "platform/screen.h"
#include "platform/vehicle.h"
#include "support/game_types.h"

namespace curbside {
namespace {
// Runs a game or menu scene on the program's own wiring, one pass at a time. Both constructors
// call Open for the stores, the world and the optional window, load the survivors and then the
// scene, and let it settle; a failed step leaves its reason in error_ and skips the rest. Callers
// then drive Frame, which also sends the car back and counts laps.
constexpr float kFrame = 1.0f / 60;
}  // namespace

bool GameScene::Open(int quality) {
    SetLogToStderr(false);
    testing::RegisterGameTypesAndBelow();
    SetUserDataFolder(data_.Path());
    PreferenceStore::Install(&store_);
    AnalyticsClient::Install(&analytics_);
    const std::string assets = CURBSIDE_ASSET_DIR;
    wiring_ = WorldWiring::Open(world_, assets, "", error_);
    if (!wiring_) return false;
    if (quality >= 0) {
        // SDL reads this when its video starts, so it must be set before the window opens.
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
        renderer_->SetAdSource(
            [this](std::vector<AdPicture>& out) { wiring_->Ads().Pictures(out); });
        world_.AddSystem(renderer_.get());
    }
    world_.RunFrame(0);
    return true;
}

GameScene::GameScene(int quality, GameMode mode, int level) {
    if (!Open(quality)) return;
    GameConstants::gameMode = mode;
    // The level goes to the played mode and the other is zeroed: MegaRamp with level 9 gives
    // parking 0 and ramp 9.
    GameConstants::currentParkingLevel = mode == GameMode::Parking ? level : 0;
    GameConstants::currentRampMission = mode == GameMode::MegaRamp ? level : 0;
    if (!LoadSurvivors(world_, "Game")) {
        error_ = "the survivors' scene does not load";
        return;
    }
    if (!world_.LoadSceneNow("Game")) {
        error_ = "the Game scene does not load";
        return;
    }
    // The quality the game applies at start is the saved one; the run's is set after it.
    if (!Settle(60)) return;  // the car is placed after 0.5 s
    if (renderer_) renderer_->SetQualityLevel(quality);
    if (!GameManager::instance || !GameManager::instance->ownCar) {
        error_ = "the level has no car";
        return;
    }
    // While car_ is null Frame does no turning back, so the car's first placing cannot count as a
    // lap.
    car_ = &GameManager::instance->ownCar.Get();
    start_ = car_->Position();
    InputState::Instance().SetNamed("throttle", 0.3f);
    Settle(60);
}

GameScene::GameScene(int quality, const std::string& scene) {
    if (!Open(quality)) return;
    if (!LoadSurvivors(world_, scene)) {
        error_ = "the survivors' scene does not load";
        return;
    }
    if (!world_.LoadSceneNow(scene)) {
        error_ = "the " + scene + " scene does not load";
        return;
    }
    if (renderer_) renderer_->SetQualityLevel(quality);
    Settle(60);
}

// The world outlives renderer_ in member order, so the renderer is taken out of it first. The
// installed pointers are cleared before store_ and analytics_ are destroyed.
GameScene::~GameScene() {
    InputState::Instance().Reset();
    if (renderer_) world_.RemoveSystem(renderer_.get());
    wiring_.reset();
    AnalyticsClient::Install(nullptr);
    PreferenceStore::Install(nullptr);
}

bool GameScene::Settle(int frames) {
    const int64_t end = world_.Time().frameCount + frames;
    for (int held = 0; world_.Time().frameCount < end || wiring_->Ads().Network().HoldsFrames();) {
        // Only held passes raise the count, which is shared by successive ads: 3600 passes of 1/60
        // s make the minute.
        if (wiring_->Ads().Network().HoldsFrames() && ++held > 3600) {
            error_ = "a full-screen ad holds the game for a minute";
            return false;
        }
        Frame();
    }
    return true;
}

void GameScene::Frame() {
    // As the program's headless loop runs a pass.
    store_.RetryPendingWrites();
    // While an ad holds the game the world stands still, but the window is still presented.
    if (!wiring_->Ads().Hold(kFrame)) world_.RunFrame(kFrame);
    if (window_) window_->Present();
    if (car_ && Distance(car_->Position(), start_) > kTurnBackAfter) {
        car_->SetPositionAndRotation(start_, car_->Rotation());
        GameManager::instance->playerCar->SetSpeed(0);
        ++laps_;
    }
}

}  // namespace curbside
