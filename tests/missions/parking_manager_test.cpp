// SPDX-License-Identifier: MIT
// Parking levels on the gameplay fixture with real physics: the car placed at
// the level's start point, driven into the bay, standing there until the level
// completes, and the advance and unlock of the level that follows.
#include <cmath>

#include "mission_fixture.h"
#include "missions/intelligent_distance_calculator.h"
#include "missions/parking_manager.h"
#include "missions/player_script.h"
#include "platform/minimap.h"
#include "platform/ui.h"

namespace curbside {
namespace {

class ParkingTest : public testing::MissionTest {
protected:
    ParkingManager& Driver() { return Get<ParkingManager>("/Parking"); }
    PlayerScript& Sensor() { return Get<PlayerScript>("/Cars/Car0"); }
    SceneObject& Car() { return Find("/Cars/Car0"); }
    bool Completed() { return Active("/Canvas/Hud/Complete"); }
    // Waits for the car to be placed, then drives it into the bay of the level
    // and stops there; `entered` is the play time of the first frame in the bay.
    void DriveIntoBay() {
        ASSERT_TRUE(RunUntil([&] { return Car().ActiveSelf(); }, 1)) << Log();
        entered = -1;
        ASSERT_TRUE(DriveTo(14, [&] {
            if (entered < 0 && Sensor().inParking) entered = Time::PlayTime();
        })) << Car().Position().z;
        ASSERT_TRUE(Sensor().inParking) << Car().Position().z;
    }
    double entered = -1;
};

TEST_F(ParkingTest, StartPlacesTheCarAimsTheIndicatorAndReportsTheStart) {
    Play(GameMode::Parking, 1);
    EXPECT_TRUE(Active("/Parking"));
    EXPECT_TRUE(Active("/Levels/Level1"));
    EXPECT_TRUE(Active("/Parking/Cover"));
    EXPECT_FALSE(Car().ActiveSelf());
    EXPECT_TRUE(analytics.events.empty());

    ASSERT_TRUE(RunUntil([&] { return Car().ActiveSelf(); }, 1));
    // The start point is turned a quarter; the car still faces the world's forward axis.
    Vector3 start = Find("/Levels/Level1/StartPoint").Position();
    EXPECT_NEAR(Distance(Car().Position(), start), 0, 0.05f);
    EXPECT_LT(Quaternion::Angle(Car().Rotation(), Quaternion::Identity()), 0.5f);
    EXPECT_FALSE(Active("/Parking/Cover"));
    auto& indicator = Get<IntelligentDistanceCalculator>("/Indicator");
    EXPECT_TRUE(indicator.Owner().ActiveSelf());
    EXPECT_EQ(indicator.targetDestination.TryGet(), &Find("/Levels/Level1/Bay"));
    EXPECT_EQ(Driver()._distanceCalculator.TryGet(), &indicator);
    EXPECT_EQ(Driver().strVar, "Parking_Level_1_Start");
    EXPECT_TRUE(Get<MapMarker>("/Levels/Level1/Bay").IsShown());
    EXPECT_TRUE(Find("/Levels/Level1/Bay/Icon").ActiveSelf());
    EXPECT_EQ(Get<MiniMap>("/MiniMap").FollowTarget(), &Car());
    ASSERT_EQ(analytics.events.size(), 1u);
    EXPECT_EQ(analytics.events[0], (testing::RecordingAnalytics::Event{ProgressionStatus::Start,
                                                                       "Parking_Level_1_Start"}));
    // The car becomes the active player vehicle when it is switched on.
    EXPECT_EQ(VehicleRegistry::ActivePlayerVehicle().TryGet(),
              GameManager::instance->playerCar.TryGet());
}

// Resuming shows the indicator in this mode, also before the level start has
// given it the bay: it waits for its target without a fault every frame.
TEST_F(ParkingTest, PauseAndResumeBeforeTheCarIsPlacedLeaveTheIndicatorWaiting) {
    Play(GameMode::Parking, 0);
    GameManager::instance->Pause();
    t.Seconds(1);
    EXPECT_FALSE(Car().ActiveSelf());
    GameManager::instance->Resume();
    auto& indicator = Get<IntelligentDistanceCalculator>("/Indicator");
    t.Frames(1);
    EXPECT_TRUE(indicator.Owner().ActiveSelf());
    EXPECT_FALSE(indicator.targetDestination);
    ASSERT_TRUE(RunUntil([&] { return Car().ActiveSelf(); }, 1));
    t.Frames(1);
    EXPECT_EQ(t.log.Count("MissingReference"), 0u) << Log();
    EXPECT_EQ(indicator.targetDestination.TryGet(), &Find("/Levels/Level0/Bay"));
    EXPECT_NEAR(indicator.totalDistance,
                Distance(Find("/PlayerCamera").Position(), Find("/Levels/Level0/Bay").Position()),
                1e-3f);
}

TEST_F(ParkingTest, AnIndicatorAlreadyActiveOnlyChangesItsTarget) {
    Play(GameMode::Parking, 2);
    auto& indicator = Get<IntelligentDistanceCalculator>("/Indicator");
    indicator.targetDestination = Ref<SceneObject>(&Find("/Levels/Level0/Bay"));
    indicator.Owner().SetActive(true);
    ASSERT_TRUE(RunUntil([&] { return Car().ActiveSelf(); }, 1));
    EXPECT_TRUE(indicator.Owner().ActiveSelf());
    EXPECT_EQ(indicator.targetDestination.TryGet(), &Find("/Levels/Level2/Bay"));
}

TEST_F(ParkingTest, StandingInTheBayForTheDwellCompletesPaysAndAdvances) {
    PreferenceStore::SetInt("Cash", 150);
    Play(GameMode::Parking, 0);
    DriveIntoBay();
    ASSERT_TRUE(RunUntil([&] { return Completed(); }, 3)) << Log();
    double dwell = Time::PlayTime() - entered;
    // 1.5 s counted by frames, then the next physics step that still sees the car.
    EXPECT_GE(dwell, 1.5 - 1e-6);
    EXPECT_LE(dwell, 1.5 + 2 * testing::TestWorld::kFrame + 1e-6);

    EXPECT_FALSE(GameConstants::isGameStarted);
    EXPECT_FALSE(GameManager::instance->playerCar->EngineRunning());
    EXPECT_FALSE(Get<MapMarker>("/Levels/Level0/Bay").IsShown());
    // Level 0 was the highest unlocked: level 1 is unlocked and current, and
    // its entry of the reward table is what is paid.
    EXPECT_EQ(GameConstants::currentParkingLevel, 1);
    EXPECT_EQ(SavedInt("ParkingLevelUnlocked"), 1);
    EXPECT_EQ(SavedInt("Cash"), 250);
    EXPECT_EQ(SavedInt("XPPoints"), 10);
    EXPECT_EQ(analytics.events.back().name, "Parking_Level_1_Complete");

    // Standing on does not complete again.
    t.Seconds(2);
    EXPECT_EQ(SavedInt("Cash"), 250);

    // Next plays the level that follows.
    GameManager::instance->Next();
    t.Frames(2);
    EXPECT_TRUE(Active("/Levels/Level1"));
    EXPECT_FALSE(Active("/Levels/Level0"));
    ASSERT_TRUE(RunUntil([&] { return Car().ActiveSelf(); }, 1));
    EXPECT_NEAR(Distance(Car().Position(), Find("/Levels/Level1/StartPoint").Position()), 0, 0.05f);
}

TEST_F(ParkingTest, LeavingAfterOnePointFourSecondsStartsTheCountAgain) {
    Play(GameMode::Parking, 0);
    DriveIntoBay();
    ASSERT_TRUE(RunUntil([&] { return Time::PlayTime() - entered >= 1.4 - 1e-6; }, 2));
    ASSERT_FALSE(Completed());
    EXPECT_NEAR(Sensor().t, 0.1f, 0.02f);
    // Back to the start, as a reset would put it, out of the bay.
    Car().SetPositionAndRotation(Find("/Levels/Level0/StartPoint").Position(),
                                 Quaternion::Identity());
    GameManager::instance->playerCar->SetSpeed(0);
    t.Frames(3);
    EXPECT_FALSE(Sensor().inParking);
    EXPECT_EQ(Sensor().t, PlayerScript::kBayDwellSeconds);
    t.Seconds(1);
    EXPECT_FALSE(Completed());
    EXPECT_TRUE(GameConstants::isGameStarted);

    DriveIntoBay();
    EXPECT_EQ(Sensor().t > 0, true);
    ASSERT_TRUE(RunUntil([&] { return Time::PlayTime() - entered >= 1.4 - 1e-6; }, 2));
    EXPECT_FALSE(Completed());
    ASSERT_TRUE(RunUntil([&] { return Completed(); }, 1));
    EXPECT_GE(Time::PlayTime() - entered, 1.5 - 1e-6);
}

// Completing level n with the unlock mark at U, on a fixture of three levels
// whose rewards are {300, 100, 200}. The last level can be unlocked by play.
TEST_F(ParkingTest, AdvanceAndUnlockTable) {
    struct Case {
        int level, mark;
        int nextLevel, nextMark, paid;
    } cases[] = {
        {0, 0, 1, 1, 100},                     // the highest unlocked level unlocks the next
        {1, 1, 2, 2, 200},                     // the last level too
        {0, 2, 1, 2, 100},                     // a level played again leaves the mark
        {1, 2, 2, 2, 200}, {2, 2, 0, 2, 300},  // the last level wraps to level 0 and pays entry 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " with mark " + std::to_string(c.mark));
        PreferenceStore::SetInt("Cash", 0);
        PreferenceStore::SetInt("ParkingLevelUnlocked", c.mark);
        Play(GameMode::Parking, c.level);
        DriveIntoBay();
        ASSERT_TRUE(RunUntil([&] { return Completed(); }, 3));
        EXPECT_EQ(GameConstants::currentParkingLevel, c.nextLevel);
        EXPECT_EQ(SavedInt("ParkingLevelUnlocked"), c.nextMark);
        EXPECT_EQ(SavedInt("Cash"), c.paid);
    }
}

}  // namespace
}  // namespace curbside
