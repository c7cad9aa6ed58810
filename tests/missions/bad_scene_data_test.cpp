// SPDX-License-Identifier: MIT
// Scene data that breaks the drivers' preconditions: one log line each, and
// whatever can still be played is played.
#include "mission_fixture.h"
#include "missions/drag_race.h"
#include "missions/intelligent_distance_calculator.h"
#include "missions/parking_manager.h"
#include "platform/minimap.h"

namespace curbside {
namespace {

// Each test damages one piece of the scene, runs the mission within a time limit, and counts the
// exact log line. The timing matters: the car is placed only some time after Play returns, so a
// change made right after Play comes before the placement.
class BadSceneDataTest : public testing::MissionTest {};

TEST_F(BadSceneDataTest, AParkingLevelTheSceneDoesNotHaveIsOneLogLine) {
    // The scene's levels are 0 to 2. Two seconds is well past the usual start delay, so a car
    // still inactive by then was not merely late.
    Play(GameMode::Parking, 7);
    t.Seconds(2);
    EXPECT_EQ(t.log.Count("ParkingManager: level 7 is not among the 3 levels of the scene"), 1u)
        << Log();
    EXPECT_FALSE(Find("/Cars/Car0").ActiveSelf());
    EXPECT_TRUE(analytics.events.empty());
}

TEST_F(BadSceneDataTest, AShortRewardTableStillCompletesTheLevel) {
    Play(GameMode::Parking, 0);
    // The one entry left is index 0, yet the log names level 1: the reward is looked up with the
    // level number after the advance. So 300 is not paid, while the 10 XP still are.
    Get<ParkingManager>("/Parking").rewardForLevel = {300};
    ASSERT_TRUE(RunUntil([&] { return Find("/Cars/Car0").ActiveSelf(); }, 1));
    ASSERT_TRUE(DriveTo(14));
    ASSERT_TRUE(RunUntil([&] { return Active("/Canvas/Hud/Complete"); }, 3)) << Log();
    EXPECT_EQ(t.log.Count("ParkingManager: no reward for level 1; paying 0"), 1u);
    EXPECT_EQ(SavedInt("Cash"), 0);
    EXPECT_EQ(SavedInt("XPPoints"), 10);
    EXPECT_EQ(GameConstants::currentParkingLevel, 1);
}

TEST_F(BadSceneDataTest, ABayWithoutAMapMarkerStillPlays) {
    Play(GameMode::Parking, 0);
    Get<MapMarker>("/Levels/Level0/Bay").RemoveSelf();
    // Gone after the level start showed it: the completion finds nothing to hide.
    ASSERT_TRUE(RunUntil([&] { return Find("/Cars/Car0").ActiveSelf(); }, 1)) << Log();
    ASSERT_TRUE(DriveTo(14));
    ASSERT_TRUE(RunUntil([&] { return Active("/Canvas/Hud/Complete"); }, 3)) << Log();
    EXPECT_EQ(t.log.Count("ParkingManager: the bay /Levels/Level0/Bay carries no MapMarker"), 1u)
        << Log();
}

// The level start waits half a second between taking the bay and aiming the
// indicator at it; a bay destroyed meanwhile leaves the indicator without one.
TEST_F(BadSceneDataTest, ABayGoneBeforeTheCarIsPlacedStillPlacesTheCar) {
    Play(GameMode::Parking, 0);
    SceneObject::Destroy(Find("/Levels/Level0/Bay"));
    ASSERT_TRUE(RunUntil([&] { return Find("/Cars/Car0").ActiveSelf(); }, 1)) << Log();
    // Gives the indicator frames to run with its target gone.
    t.Frames(2);
    auto& indicator = Get<IntelligentDistanceCalculator>("/Indicator");
    EXPECT_FALSE(indicator.targetDestination);
    EXPECT_FALSE(Active("/Parking/Cover"));
    EXPECT_EQ(analytics.events.size(), 1u);
}

TEST_F(BadSceneDataTest, AParkingDriverWithoutItsCoverStillStartsTheLevel) {
    GameConstants::gameMode = GameMode::Parking;
    ASSERT_TRUE(t.world.LoadAdditive(std::string(kPlayFolder) + "/scenes/MissionPersistent.json"));
    ASSERT_TRUE(t.world.LoadSceneNow("Game"));
    // Loading the scenes by hand leaves a moment before the next frame in which the cover can be
    // destroyed.
    SceneObject::Destroy(Find("/Parking/Cover"));
    ASSERT_TRUE(RunUntil([&] { return Find("/Cars/Car0").ActiveSelf(); }, 1)) << Log();
    EXPECT_EQ(t.log.Count("ParkingManager: no loading cover to show"), 1u) << Log();
    // The destroyed cover must be noticed before it is used, not reported as a missing reference.
    EXPECT_EQ(t.log.Count("MissingReference"), 0u) << Log();
    EXPECT_EQ(analytics.events.size(), 1u);
    EXPECT_TRUE(Active("/Indicator"));
}

TEST_F(BadSceneDataTest, AStuntTrackTheSceneDoesNotHaveIsOneLogLine) {
    // The valid tracks are 0 to 2.
    Play(GameMode::MegaRamp, 5);
    t.Seconds(1);
    EXPECT_EQ(t.log.Count("ImpossibleTrack: track 5 is not among the 3 tracks of the scene"), 1u)
        << Log();
    EXPECT_FALSE(Find("/Cars/Car0").ActiveSelf());
}

TEST_F(BadSceneDataTest, ADragRaceWithoutALoadingOverlayStillCountsDown) {
    // The persistent scene is loaded ahead of Play so that its overlay can be removed before the
    // race starts.
    ASSERT_TRUE(t.world.LoadAdditive(std::string(kPlayFolder) + "/scenes/MissionPersistent.json"));
    SceneObject::Destroy(Find("/Persistent/LoadingOverlay"));
    t.Frames(1);
    Play(GameMode::DragRace);
    // From "3" to the release the count-down takes 3 x 1.2 s + 1 s = 4.6 s, so 10 s leaves room
    // for the lead-in.
    ASSERT_TRUE(RunUntil([&] { return Get<DragRace>("/Drag").isOn; }, 10)) << Log();
    EXPECT_EQ(t.log.Count("no loading overlay to hide"), 1u);
}

}  // namespace
}  // namespace curbside
