// SPDX-License-Identifier: MIT
// The car's sensor flags and its dwell timer in the parking bay, and the
// distance to the drag race's finish.
#include "missions/player_script.h"
#include "mission_fixture.h"
#include "missions/drag_race.h"
#include "platform/physics.h"

namespace curbside {
namespace {

class SensorTest : public testing::MissionTest {
protected:
    PlayerScript& Sensor() { return Get<PlayerScript>("/Cars/Car0"); }
    SceneObject& Car() { return Find("/Cars/Car0"); }
    bool Completed() { return Active("/Canvas/Hud/Complete"); }
    void ParkWith(bool playersCar, bool ai) {
        Play(GameMode::Parking, 0);
        ASSERT_TRUE(RunUntil([&] { return Car().ActiveSelf(); }, 1));
        Sensor().playersCar = playersCar;
        Sensor().AI = ai;
        ASSERT_TRUE(DriveTo(14));
        // Its front is in the bay, as in the drive that parks a plain car.
        ASSERT_GT(Car().Position().z + 2.1f, Find("/Levels/Level0/Bay").Position().z - 2.5f + 0.5f);
    }
};

TEST_F(SensorTest, StartSetsTheDragAndTheDwell) {
    Play(GameMode::Parking, 0);
    EXPECT_EQ(Get<Rigidbody>("/Cars/Car0").drag, 0);  // the car starts only when placed
    ASSERT_TRUE(RunUntil([&] { return Car().ActiveSelf(); }, 1));
    t.Frames(1);
    EXPECT_EQ(Get<Rigidbody>("/Cars/Car0").drag, PlayerScript::kStartDrag);
    EXPECT_EQ(Sensor().t, 1.5f);
    EXPECT_FALSE(Sensor().inParking);
}

TEST_F(SensorTest, TheTimerRunsDownOnceAndIsNotClamped) {
    ParkWith(false, false);
    ASSERT_TRUE(RunUntil([&] { return Completed(); }, 3));
    float last = Sensor().t;
    EXPECT_LE(last, 0);
    EXPECT_GT(last, -2 * testing::TestWorld::kFrame);
    t.Seconds(1);
    EXPECT_EQ(Sensor().t, last);
}

TEST_F(SensorTest, PlayersCarFlagKeepsTheTimerStill) {
    ParkWith(true, false);
    t.Seconds(5);
    EXPECT_TRUE(Sensor().inParking);
    EXPECT_EQ(Sensor().t, 1.5f);
    EXPECT_FALSE(Completed());
    EXPECT_TRUE(GameConstants::isGameStarted);
}

TEST_F(SensorTest, BothFlagsIgnoreTheBay) {
    ParkWith(true, true);
    t.Seconds(5);
    EXPECT_FALSE(Sensor().inParking);
    EXPECT_FALSE(Completed());
}

TEST_F(SensorTest, AnOpponentFlagAloneNeverCountsTheDwell) {
    ParkWith(false, true);
    t.Seconds(5);
    EXPECT_TRUE(Sensor().inParking);
    EXPECT_EQ(Sensor().t, 1.5f);
    EXPECT_FALSE(Completed());
}

// The handler's own order on the drag strip's line and a hazard, reported to it
// as the engine reports a first touch: every touch of the line by the opponent
// counts, and a hazard fails the race whichever car touches it.
TEST_F(SensorTest, TheOpponentTouchingTheLineTwiceStillMakesThePlayerLose) {
    Play(GameMode::DragRace);
    ASSERT_TRUE(RunUntil([&] { return Get<DragRace>("/Drag").isOn; }, 10)) << Log();
    Collider& line = Get<BoxCollider>("/Strip/FinishLine");
    PlayerScript& opponent = Get<PlayerScript>("/Opponent");
    opponent.OnTriggerEnter(line);
    opponent.OnTriggerEnter(line);
    EXPECT_EQ(Get<DragRace>("/Drag").player_Rank, 3);
    EXPECT_EQ(t.log.Count("FinishLine"), 2u);
    EXPECT_TRUE(GameConstants::isGameStarted);
    EXPECT_FALSE(Active("/Canvas/Hud/Fail"));
    Sensor().OnTriggerEnter(line);
    EXPECT_TRUE(Active("/Canvas/Hud/Fail"));
    EXPECT_FALSE(Completed());
    EXPECT_FALSE(Get<DragRace>("/Drag").isOn);

    size_t events = analytics.events.size();
    Find("/Canvas/Hud/Fail").SetActive(false);
    opponent.OnTriggerEnter(Get<BoxCollider>("/Tracks/Track0/Hazard1"));
    EXPECT_TRUE(Active("/Canvas/Hud/Fail"));
    EXPECT_EQ(analytics.events.size(), events + 1);
}

TEST_F(SensorTest, CalculatePosIsTheDistanceToTheFinishPoint) {
    Play(GameMode::DragRace);
    ASSERT_TRUE(RunUntil([&] { return Car().ActiveSelf(); }, 1));
    Vector3 finish = Find("/Strip/FinishPoint").Position();
    EXPECT_NEAR(Sensor().CalculatePos(), Distance(Car().Position(), finish), 1e-4f);
    EXPECT_NEAR(Get<PlayerScript>("/Opponent").CalculatePos(),
                Distance(Find("/Opponent").Position(), finish), 1e-4f);
}

}  // namespace
}  // namespace curbside
