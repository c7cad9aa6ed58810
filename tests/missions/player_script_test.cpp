// The car's sensor flags and its dwell timer in the parking bay, and the
// distance to the drag race's finish.
#include "mission_fixture.h"
#include "missions/drag_race.h"
#include "missions/player_script.h"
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

TEST_F(SensorTest, CalculatePosIsTheDistanceToTheFinishPoint) {
    Play(GameMode::DragRace);
    ASSERT_TRUE(RunUntil([&] { return Car().ActiveSelf(); }, 1));
    Vector3 finish = Find("/Strip/FinishPoint").Position();
    EXPECT_NEAR(Sensor().CalculatePos(), Distance(Car().Position(), finish), 1e-4f);
    EXPECT_NEAR(Get<PlayerScript>("/Opponent").CalculatePos(), Distance(Find("/Opponent").Position(), finish), 1e-4f);
}

}  // namespace
}  // namespace curbside
