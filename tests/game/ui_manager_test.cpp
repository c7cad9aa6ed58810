// SPDX-License-Identifier: MIT
// The result screens: their figures, the progression event that closes the
// level, the large banner and the interstitial request.
#include "game/ui_manager.h"

#include <gtest/gtest.h>

#include "game/game_constants.h"
#include "support/fake_application.h"
#include "support/recording_analytics.h"
#include "support/test_world.h"

namespace curbside {
namespace {

using Event = testing::RecordingAnalytics::Event;

// The tests call the two result methods of UI_Manager directly, with no race or parking level
// being played, then read the outcome from three places: the Text components and active flags
// found by scene path, the recorded progression events, and the log. Game mode and parking level
// are statics that go into the event names, so each test starts from Parking and level 0.
class ResultScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t.world.LoadSceneNow("ResultScreens"));
        t.Frames(1);
        ui = t.world.FindByPath("/Hud")->GetComponent<UI_Manager>();
        ASSERT_NE(ui, nullptr);
        GameConstants::gameMode = GameMode::Parking;
        GameConstants::currentParkingLevel = 0;
    }
    // The statics outlive the test world, so a mode or level set by one test would otherwise carry
    // over into whatever runs next in the same process.
    void TearDown() override {
        GameConstants::gameMode = GameMode::FreeRoam;
        GameConstants::currentParkingLevel = 0;
    }
    // Neither pointer is checked: the path must exist and its object must carry a Text.
    std::string TextAt(const char* path) {
        return t.world.FindByPath(path)->GetComponent<Text>()->text;
    }
    bool Shown(const char* path) { return t.world.FindByPath(path)->ActiveSelf(); }

    testing::TestWorld t{CURBSIDE_TEST_DIR "/game/fixtures"};
    // The fakes are members, so they are constructed before SetUp loads the scene.
    testing::FakeApplication app;
    testing::RecordingAnalytics analytics;
    UI_Manager* ui = nullptr;
};

TEST_F(ResultScreensTest, CompletionShowsRewardPlayTimeAndTheirSum) {
    struct Case {
        int reward;
        float time;
        const char *rewardText, *bonusText, *totalText;
    };
    // The bonus text keeps the fraction while the total adds whole seconds only: 42.5 s with a
    // reward of 150 shows 150 + 42 = 192.
    const Case cases[] = {
        {150, 42.5f, "150", "42.5", "192"},
        {130, 40.0f, "130", "40", "170"},
        {130, 0.75f, "130", "0.75", "130"},  // under a second adds nothing
        {0, 59.99f, "0", "59.99", "59"},     // whole seconds are truncated
    };
    for (const Case& c : cases) {
        ui->MissionComp_UIUpdate(c.reward, c.time);
        EXPECT_EQ(TextAt("/Hud/Complete/Reward"), c.rewardText);
        EXPECT_EQ(TextAt("/Hud/Complete/Bonus"), c.bonusText);
        EXPECT_EQ(TextAt("/Hud/Complete/Total"), c.totalText);
        // Ties the getter to the figure on the screen, so the two cannot drift apart.
        EXPECT_EQ(ui->TotalRewardValue(), std::stoi(c.totalText));
    }
    EXPECT_TRUE(Shown("/Hud/Complete"));
    EXPECT_FALSE(Shown("/Hud/Fail"));
}

TEST_F(ResultScreensTest, FailureShowsTenPlayTimeAndTheirSum) {
    // A failure takes no reward argument; the base is a fixed 10, so 12.75 s gives 10 + 12 = 22.
    const std::tuple<float, const char*, const char*> cases[] = {
        {12.75f, "12.75", "22"}, {0.5f, "0.5", "10"}, {40.0f, "40", "50"}};
    for (auto [time, bonus, total] : cases) {
        ui->MissionFailUI(time);
        EXPECT_EQ(TextAt("/Hud/Fail/Reward"), "10");
        EXPECT_EQ(TextAt("/Hud/Fail/Bonus"), bonus);
        EXPECT_EQ(TextAt("/Hud/Fail/Total"), total);
    }
    EXPECT_TRUE(Shown("/Hud/Fail"));
    EXPECT_FALSE(Shown("/Hud/Complete"));
}

TEST_F(ResultScreensTest, TotalsDoNotWrapRound) {
    // 2147483000 + 5000 is 2147488000, past the largest 32-bit int, so the total stops at
    // 2147483647.
    ui->MissionComp_UIUpdate(2147483000, 5000.0f);
    EXPECT_EQ(TextAt("/Hud/Complete/Total"), "2147483647");
    ui->MissionFailUI(3.0e10f);  // a damaged clock saturates
    EXPECT_EQ(TextAt("/Hud/Fail/Total"), "2147483647");
}

TEST_F(ResultScreensTest, ACommaCultureWritesTheBonusWithACommaOnly) {
    // The separator changes after the scene has loaded, so it has to be read when the text is
    // written. The totals are whole numbers and carry none.
    app.culture.decimalSeparator = ",";
    ui->MissionComp_UIUpdate(150, 42.5f);
    EXPECT_EQ(TextAt("/Hud/Complete/Bonus"), "42,5");
    EXPECT_EQ(TextAt("/Hud/Complete/Total"), "192");
    ui->MissionFailUI(12.75f);
    EXPECT_EQ(TextAt("/Hud/Fail/Bonus"), "12,75");
    EXPECT_EQ(TextAt("/Hud/Fail/Total"), "22");
}

TEST_F(ResultScreensTest, EachResultSendsOneProgressionEventNamedByModeAndParkingLevel) {
    GameConstants::currentParkingLevel = 3;
    ui->MissionComp_UIUpdate(100, 1);
    // The level number is the parking level in every mode, whatever was played.
    GameConstants::gameMode = GameMode::DragRace;
    GameConstants::currentParkingLevel = 5;
    ui->MissionComp_UIUpdate(150, 1);
    GameConstants::gameMode = GameMode::MegaRamp;
    GameConstants::currentParkingLevel = 0;
    ui->MissionFailUI(1);
    ui->MissionFailUI(2);  // a second failure in the same play is a second event
    GameConstants::gameMode = GameMode::FreeRoam;
    ui->MissionFailUI(3);
    const std::vector<Event> expected = {
        {ProgressionStatus::Complete, "Parking_Level_3_Complete"},
        {ProgressionStatus::Complete, "DragRace_Level_5_Complete"},
        {ProgressionStatus::Fail, "MegaRamp_Level_0_Fail"},
        {ProgressionStatus::Fail, "MegaRamp_Level_0_Fail"},
        {ProgressionStatus::Fail, "FreeRoam_Level_0_Fail"},
    };
    // Comparing the whole list also checks the order and that no call sent an extra event.
    EXPECT_EQ(analytics.events, expected);
    EXPECT_EQ(ui->LastProgressionName(), "FreeRoam_Level_0_Fail");
}

TEST_F(ResultScreensTest, AskForTheLargeBannerThenAnInterstitial) {
    // Loading additively keeps the result scene, and with it the ui pointer, alive. The log is
    // cleared afterwards so that start-up lines do not count.
    ASSERT_TRUE(t.world.LoadAdditive(CURBSIDE_TEST_DIR "/game/fixtures/AdsHost.json"));
    t.Frames(1);
    t.log.Clear();
    ui->MissionComp_UIUpdate(150, 1);
    ui->MissionFailUI(1);
    // Before the network is up only the Big banner's request logs.
    const std::vector<std::string> expected = {"Big Banner", "Big Banner"};
    EXPECT_EQ(t.log.Lines(), expected);
    EXPECT_EQ(analytics.events.size(), 2u);
}

// The ads scene is not loaded here, and the empty log shows that its absence is not reported
// either.
TEST_F(ResultScreensTest, WithoutAdsTheScreenAndItsEventStillCome) {
    ui->MissionComp_UIUpdate(150, 1);
    EXPECT_TRUE(Shown("/Hud/Complete"));
    EXPECT_EQ(analytics.events.size(), 1u);
    EXPECT_EQ(t.log.Lines().size(), 0u);
}

}  // namespace
}  // namespace curbside
