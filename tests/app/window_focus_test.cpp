// SPDX-License-Identifier: MIT
// The window's focus in the real gameplay scene: the focus going to another
// window in play opens the pause panel, so the car does not drive on unseen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "ads/admob_manager.h"
#include "ads/ads_manager.h"
#include "game/ui_manager.h"
#include "game_scene_fixture.h"
#include "render/render_fixture.h"
#include "services/scripted_ad_network.h"

namespace curbside::testing {
namespace {

class WindowFocusTest : public GameSceneTest {
protected:
    void SetUp() override {
        if (!offscreen.window)
            GTEST_SKIP() << "no OpenGL context with SDL's offscreen driver: " << offscreen.error;
    }
    // The window event comes through the window's own pump, then a frame runs.
    void Event(Uint8 which) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = which;
        SDL_PushEvent(&e);
        ASSERT_TRUE(offscreen.window->PumpEvents(t.world));
        t.Frames(1);
    }
    void DriveOff() {
        Play(GameMode::FreeRoam);
        ASSERT_TRUE(RunUntil([&] { return Active(Car().Path()) && Time::PlayTime() > 1; }, 3));
        InputState::Instance().SetNamed("throttle", 1);
        Script("wait 2\n");
        ASSERT_GT(Vehicle().Speed(), 20) << Log();
    }

    OffscreenWindow offscreen{1280, 720};
};

TEST_F(WindowFocusTest, LosingTheFocusInPlayPausesTheCarWhereItIsUntilThePlayerResumes) {
    DriveOff();
    const float speed = Vehicle().Speed();
    const Vector3 at = Car().Position();
    Event(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(Active("/Canvas/Hud/Pause"));
    EXPECT_EQ(Time::TimeScale(), 0);
    t.Frames(60);
    EXPECT_NEAR(Vehicle().Speed(), speed, 0.01f) << "the car coasted on unseen";
    EXPECT_NEAR(Distance(Car().Position(), at), 0, 0.01f);

    // Back at the window the game stays paused: the player resumes when ready.
    Event(SDL_WINDOWEVENT_FOCUS_GAINED);
    t.Frames(10);
    EXPECT_TRUE(Active("/Canvas/Hud/Pause"));
    EXPECT_EQ(Time::TimeScale(), 0);
    GameManager::instance->Resume();
    t.Frames(10);
    EXPECT_EQ(Time::TimeScale(), 1);
    EXPECT_GT(Distance(Car().Position(), at), 0.1f);
}

// Where play is not running, the focus going elsewhere changes nothing: a
// pause panel over a result screen would hide it.
TEST_F(WindowFocusTest, LosingTheFocusOnAResultScreenOpensNoPausePanel) {
    DriveOff();
    GameManager::instance->LevelComplete(100);
    t.Frames(1);
    ASSERT_TRUE(GameManager::instance->uI_Manager->missionCompleteScreen->ActiveInHierarchy());
    const float scale = Time::TimeScale();
    Event(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_FALSE(Active("/Canvas/Hud/Pause"));
    EXPECT_EQ(Time::TimeScale(), scale);
}

// The pause button's panel asks for an interstitial; the focus going elsewhere
// asks for no ad at all (nothing loads on this network, so each request is a
// fresh load of the interstitial's unit).
TEST_F(WindowFocusTest, APauseForTheFocusAsksForNoAd) {
    AdmobManager::ResetProcessState();
    ScriptedAdNetwork network;
    AdNetworkClient::Install(&network);
    auto& admob = t.world.CreateObject("Admob").AddComponent<AdmobManager>();
    admob.Owner().DontDestroyOnLoad();
    admob.InterstitialIdHigh = "ih";
    t.world.CreateObject("Facade").AddComponent<AdsManager>();
    t.Frames(1);
    std::string error;
    ASSERT_TRUE(network.CompleteInitialization(error)) << error;
    DriveOff();
    auto interstitials = [&] {
        return std::count(network.Calls().begin(), network.Calls().end(), "Load Interstitial ih");
    };
    network.ClearCalls();
    GameManager::instance->Pause();
    t.Frames(1);
    EXPECT_EQ(interstitials(), 1) << "the pause button's own ad";
    GameManager::instance->Resume();
    t.Frames(1);

    network.ClearCalls();
    Event(SDL_WINDOWEVENT_FOCUS_LOST);
    Event(SDL_WINDOWEVENT_FOCUS_GAINED);
    t.Frames(5);
    EXPECT_TRUE(Active("/Canvas/Hud/Pause"));
    EXPECT_EQ(interstitials(), 0);
    EXPECT_TRUE(network.Calls().empty()) << network.Calls().front();
    AdNetworkClient::Install(nullptr);
    AdmobManager::ResetProcessState();
}

}  // namespace
}  // namespace curbside::testing
