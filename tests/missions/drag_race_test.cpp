// SPDX-License-Identifier: MIT
// The drag race on the gameplay fixture with real physics: the grid, the
// count-down with both cars held in neutral, the computer driver's run to the
// line and the race order deciding the result.
#include <string>
#include <vector>

#include "mission_fixture.h"
#include "missions/drag_race.h"
#include "missions/player_script.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace curbside {
namespace {

class DragTest : public testing::MissionTest {
protected:
    DragRace& Driver() { return Get<DragRace>("/Drag"); }
    VehicleController& Player() { return *GameManager::instance->playerCar; }
    VehicleController& Opponent() { return Get<VehicleController>("/Opponent"); }
    std::string CountDownText() { return Get<Text>("/Canvas/Hud/CountDown").text; }
    std::string Cue() { return Get<AudioSource>("/Persistent/Audio/Effects").PlayingClip().name; }
    bool Completed() { return Active("/Canvas/Hud/Complete"); }
    bool Failed() { return Active("/Canvas/Hud/Fail"); }
    // Runs until the count-down releases the cars.
    void WaitForRelease() {
        ASSERT_TRUE(RunUntil([&] { return Driver().isOn; }, 10)) << Log();
    }
};

TEST_F(DragTest, GridAndCountDownHoldBothCarsInNeutralUntilRelease) {
    Play(GameMode::DragRace);
    EXPECT_FALSE(Active("/Canvas/MiniMapView"));
    EXPECT_FALSE(Active("/Traffic"));
    EXPECT_EQ(Driver().player_Rank, 1);
    EXPECT_TRUE(Opponent().NeutralGear());
    EXPECT_NEAR(Distance(Find("/Opponent").Position(), Find("/Strip/OpponentGrid").Position()), 0,
                1e-3f);
    // The player floors it from the start; neutral keeps the car standing.
    Pedals(1);

    struct Step {
        std::string text, cue, camera;
    };
    std::vector<Step> seen;
    std::vector<double> at;
    RunUntil([&] { return Driver().isOn; }, 10,
             [&] {
                 if (!Active("/Canvas/Hud/CountDown")) return;
                 if (!seen.empty() && seen.back().text == CountDownText()) return;
                 std::string camera;
                 for (int i = 0; i < 3; ++i)
                     if (Active("/Cams/Cam" + std::to_string(i))) camera += std::to_string(i);
                 seen.push_back({CountDownText(), Cue(), camera});
                 at.push_back(Time::PlayTime());
                 EXPECT_TRUE(Player().NeutralGear());
                 EXPECT_TRUE(Opponent().NeutralGear());
                 EXPECT_FALSE(Driver().isOn);
             });
    ASSERT_EQ(seen.size(), 4u) << Log();
    EXPECT_EQ(seen[0].text, "3");
    EXPECT_EQ(seen[0].camera, "0");
    EXPECT_EQ(seen[1].text, "2");
    EXPECT_EQ(seen[1].camera, "1");
    EXPECT_EQ(seen[2].text, "1");
    EXPECT_EQ(seen[2].camera, "2");
    EXPECT_EQ(seen[3].text, "GO!");
    EXPECT_EQ(seen[3].camera, "");
    EXPECT_EQ(seen[0].cue, "three");
    EXPECT_EQ(seen[1].cue, "two");
    EXPECT_EQ(seen[2].cue, "one");
    EXPECT_EQ(seen[3].cue, "go");
    for (size_t i = 1; i < 4; ++i) EXPECT_NEAR(at[i] - at[i - 1], 1.2, 1.0 / 60 + 1e-6) << i;
    EXPECT_NEAR(Time::PlayTime() - at[3], 1.0, 1.0 / 60 + 1e-6);

    // Held all along, the cars have not moved from the grid.
    EXPECT_NEAR(Distance(Player().Owner().Position(), Find("/Strip/PlayerGrid").Position()), 0,
                0.1f);
    EXPECT_NEAR(Distance(Find("/Opponent").Position(), Find("/Strip/OpponentGrid").Position()), 0,
                0.1f);
    EXPECT_FALSE(Player().NeutralGear());
    EXPECT_FALSE(Opponent().NeutralGear());
    EXPECT_TRUE(Opponent().EngineRunning());
    EXPECT_FALSE(Find("/Persistent/LoadingOverlay/Loading").ActiveSelf());
    t.Seconds(1);
    EXPECT_GT(Player().Speed(), 5);
    EXPECT_GT(Opponent().Speed(), 5);
}

TEST_F(DragTest, PlayerFirstWinsTheRaceAndTheOpponentIsStoppedAtTheLine) {
    PreferenceStore::SetInt("Cash", 150);
    Play(GameMode::DragRace);
    WaitForRelease();
    Pedals(1);
    ASSERT_TRUE(RunUntil([&] { return Completed() || Failed(); }, 30)) << Log();
    EXPECT_TRUE(Completed());
    EXPECT_FALSE(Failed());
    EXPECT_EQ(SavedInt("Cash"), 300);
    EXPECT_EQ(SavedInt("XPPoints"), 10);
    EXPECT_FALSE(Driver().isOn);
    EXPECT_FALSE(GameConstants::isGameStarted);
    EXPECT_FALSE(Player().EngineRunning());
    EXPECT_EQ(Get<Rigidbody>("/Cars/Car0").drag, PlayerScript::kFinishedDrag);
    float raceTime = Driver()._time;
    EXPECT_GT(raceTime, 3);

    // The computer driver reaches the line too: it is logged and stopped, and
    // changes nothing of the result.
    ASSERT_TRUE(RunUntil([&] { return Driver().player_Rank == 2; }, 30)) << Log();
    EXPECT_EQ(t.log.Count("FinishLine"), 1u);
    EXPECT_TRUE(Opponent().NeutralGear());
    EXPECT_FALSE(Opponent().EngineRunning());
    EXPECT_EQ(Get<Rigidbody>("/Opponent").drag, PlayerScript::kFinishedDrag);
    t.Seconds(1);
    EXPECT_EQ(SavedInt("Cash"), 300);
    EXPECT_FALSE(Failed());
    EXPECT_EQ(Driver()._time, raceTime);

    // Back to the grid: only the drag goes back to 0.
    Driver().ResetValues();
    EXPECT_EQ(Get<Rigidbody>("/Cars/Car0").drag, 0);
    EXPECT_EQ(Get<Rigidbody>("/Opponent").drag, 0);
    EXPECT_FALSE(Player().EngineRunning());
    EXPECT_FALSE(Driver().isOn);
    EXPECT_NEAR(Distance(Player().Owner().Position(), Find("/Strip/PlayerGrid").Position()), 0,
                1e-3f);
    EXPECT_NEAR(Distance(Find("/Opponent").Position(), Find("/Strip/OpponentGrid").Position()), 0,
                1e-3f);
}

TEST_F(DragTest, OpponentFirstMakesThePlayerLose) {
    PreferenceStore::SetInt("Cash", 150);
    Play(GameMode::DragRace);
    WaitForRelease();
    ASSERT_TRUE(RunUntil([&] { return Driver().player_Rank == 2; }, 30)) << Log();
    EXPECT_FALSE(Failed());
    Pedals(1);
    ASSERT_TRUE(RunUntil([&] { return Completed() || Failed(); }, 30)) << Log();
    EXPECT_TRUE(Failed());
    EXPECT_FALSE(Completed());
    EXPECT_EQ(SavedInt("Cash"), 150);
    EXPECT_FALSE(GameConstants::isGameStarted);
    EXPECT_FALSE(Driver().isOn);
    // A second touch of the line by the player does nothing.
    Driver().ResetValues();
    Pedals(1);
    t.Seconds(8);
    EXPECT_FALSE(Completed());
    EXPECT_EQ(SavedInt("Cash"), 150);
}

TEST_F(DragTest, PauseDuringTheCountDownHoldsIt) {
    Play(GameMode::DragRace);
    ASSERT_TRUE(RunUntil([&] { return CountDownText() == "2"; }, 10));
    t.Seconds(0.6);
    GameManager::instance->Pause();
    t.Seconds(5);
    EXPECT_EQ(CountDownText(), "2");
    EXPECT_TRUE(Player().NeutralGear());
    GameManager::instance->Resume();
    double resumed = Time::PlayTime();
    ASSERT_TRUE(RunUntil([&] { return CountDownText() == "1"; }, 2));
    // What was left of the 1.2 s when it was paused.
    EXPECT_NEAR(Time::PlayTime() - resumed, 0.6, 1.0 / 60 + 1e-6);
    WaitForRelease();
    // The minimap the race's start hid is shown again by resuming.
    EXPECT_TRUE(Active("/Canvas/MiniMapView"));
}

TEST_F(DragTest, ReactivatingTheDriverStartsTheRaceAgain) {
    Play(GameMode::DragRace);
    WaitForRelease();
    Pedals(1);
    t.Seconds(2);
    Find("/Drag").SetActive(false);
    Find("/Drag").SetActive(true);
    EXPECT_EQ(Driver().player_Rank, 1);
    EXPECT_TRUE(Opponent().NeutralGear());
    // Half a second later the player's car is put back on the grid (it keeps
    // its speed; neutral gear only takes the drive away).
    SceneObject& grid = Find("/Strip/PlayerGrid");
    EXPECT_TRUE(RunUntil(
        [&] { return Distance(Player().Owner().Position(), grid.Position()) < 0.5f; }, 0.6));
    EXPECT_TRUE(Player().NeutralGear());
    ASSERT_TRUE(RunUntil([&] { return CountDownText() == "3"; }, 2)) << Log();
    WaitForRelease();
}

}  // namespace
}  // namespace curbside
