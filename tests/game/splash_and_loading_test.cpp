// SPDX-License-Identifier: MIT
// The splash wait and the loading overlay's hide after a load.
#include <gtest/gtest.h>

#include "game/loading_caller.h"
#include "platform/game_time.h"
#include "support/test_world.h"

namespace curbside {
namespace {

TEST(SplashTest, LoadsTheMenuAfterTwoAndAHalfSeconds) {
    testing::TestWorld t;
    // As the program starts: the objects that survive loads, then the splash.
    ASSERT_TRUE(t.world.LoadAdditive(t.world.FindSceneFile("Persistent")));
    ASSERT_TRUE(t.world.LoadSceneNow("Splash"));
    double loadedAt = -1;
    t.world.SubscribeSceneLoaded([&](const Scene& s, LoadSceneMode) {
        if (s.name == "MainMenu") loadedAt = Time::PlayTime();
    });
    // Frame 1 starts the splash at play time t0; the menu arrives 2.5 s later.
    t.Frames(1);
    double started = Time::PlayTime();
    t.Seconds(2.4);
    EXPECT_EQ(t.world.ActiveScene().name, "Splash");
    t.Seconds(0.2);
    EXPECT_EQ(t.world.ActiveScene().name, "MainMenu");
    EXPECT_NEAR(loadedAt - started, 2.5, 1.0 / 60 + 1e-6);
    // The overlay's host survived the load.
    EXPECT_NE(t.world.FindByPath("/Persistent/LoadingOverlay"), nullptr);
    EXPECT_EQ(t.world.FindByPath("/Splash"), nullptr);
}

class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t.world.LoadSceneNow("OverlayHost"));
        t.Frames(1);
        ASSERT_TRUE(loadingCaller::Instance);
        loading = t.world.FindByPath("/Persistent/LoadingOverlay/Loading");
    }
    bool Shown() const { return loading->ActiveSelf(); }
    testing::TestWorld t{CURBSIDE_TEST_DIR "/game/fixtures"};
    SceneObject* loading = nullptr;
};

TEST_F(OverlayTest, HidesThreeSecondsAfterTheMenuOrGameLoads) {
    for (const char* scene : {"MainMenu", "Game"}) {
        loadingCaller::Instance->LoadingActive();
        ASSERT_TRUE(SceneManager::LoadScene(scene));
        t.Frames(1);  // the load applies at the end of this frame
        EXPECT_TRUE(Shown()) << scene;
        t.Seconds(2.9);
        EXPECT_TRUE(Shown()) << scene;
        t.Seconds(0.2);
        EXPECT_FALSE(Shown()) << scene;
    }
}

TEST_F(OverlayTest, AnotherSceneLeavesTheOverlayAsItIs) {
    loadingCaller::Instance->LoadingActive(false);  // shown whatever the flag says
    ASSERT_TRUE(SceneManager::LoadScene("Other"));
    t.Seconds(5);
    EXPECT_TRUE(Shown());
}

TEST_F(OverlayTest, TwoLoadsWithinThreeSecondsEachHide) {
    loadingCaller::Instance->LoadingActive();
    SceneManager::LoadScene("MainMenu");
    t.Seconds(1);
    SceneManager::LoadScene("Game");
    t.Seconds(2.1);  // the first load's hide falls due
    EXPECT_FALSE(Shown());
    loadingCaller::Instance->LoadingActive();
    t.Seconds(1);  // and the second one's, 3 s after its own load
    EXPECT_FALSE(Shown());
}

TEST_F(OverlayTest, UnknownSceneIsOneLogLineAndTheSceneStays) {
    EXPECT_FALSE(SceneManager::LoadScene("NoSuchScene"));
    t.Frames(2);
    EXPECT_EQ(t.world.ActiveScene().name, "OverlayHost");
    EXPECT_EQ(t.log.Count("NoSuchScene"), 1u);
}

TEST_F(OverlayTest, PausedTimeHoldsTheHide) {
    loadingCaller::Instance->LoadingActive();
    SceneManager::LoadScene("Game");
    t.Frames(1);
    Time::SetTimeScale(0);
    t.Seconds(10);
    EXPECT_TRUE(Shown());
    Time::SetTimeScale(1);
    t.Seconds(3.1);
    EXPECT_FALSE(Shown());
}

}  // namespace
}  // namespace curbside
