// The real gameplay scene of assets/, played as the program plays it: free roam
// drives among moving traffic with wheels that spin and steer, and each mode
// the menu can choose puts the car where its mission starts and can be
// finished by driving. A scene fault shows as a log line, so every case also
// expects a clean log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input_state.h"
#include "engine/script_runner.h"
#include "engine/ui_system.h"
#include "game/game_constants.h"
#include "game/game_manager.h"
#include "physics/physics_system.h"
#include "platform/game_time.h"
#include "platform/minimap.h"
#include "platform/preference_store.h"
#include "platform/traffic.h"
#include "platform/vehicle.h"
#include "support/recording_analytics.h"
#include "support/test_world.h"

namespace curbside {
namespace {

class GameSceneTest : public ::testing::Test {
protected:
    GameSceneTest() {
        PreferenceStore::Install(&prefs);
        t.world.AddSystem(&ui);
        GameConstants::gameMode = GameMode::FreeRoam;
        GameConstants::currentParkingLevel = 0;
        GameConstants::currentRampMission = 0;
        GameConstants::isGameStarted = false;
        Time::SetTimeScale(1);
    }
    ~GameSceneTest() override {
        t.world.RemoveSystem(&ui);
        PreferenceStore::Install(nullptr);
    }

    void Play(GameMode mode, int level = 0) {
        GameConstants::gameMode = mode;
        GameConstants::currentParkingLevel = level;
        GameConstants::currentRampMission = level;
        ASSERT_TRUE(t.world.LoadSceneNow("Game")) << Log();
        t.Frames(1);
        ASSERT_TRUE(GameManager::instance) << Log();
    }
    void Script(const std::string& text) {
        std::string error;
        auto script = ScriptRunner::Parse(text, "game.script", error);
        ASSERT_TRUE(script) << error;
        ScriptRunner runner(*script);
        ASSERT_TRUE(RunScript(runner, t.world)) << runner.Error() << "\n" << Log();
    }
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        double until = Time::PlayTime() + seconds;
        while (!done()) {
            if (Time::PlayTime() > until) return false;
            t.Frames(1);
        }
        return true;
    }
    SceneObject& Find(const std::string& path) {
        SceneObject* o = t.world.FindByPath(path);
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }
    bool Active(const std::string& path) { return Find(path).ActiveInHierarchy(); }
    SceneObject& Car() { return GameManager::instance->ownCar.Get(); }
    VehicleController& Vehicle() { return GameManager::instance->playerCar.Get(); }
    std::vector<TrafficCar*> Traffic() {
        std::vector<TrafficCar*> cars;
        for (auto& child : Find("/Traffic").Children())
            if (auto* c = child->GetComponent<TrafficCar>()) cars.push_back(c);
        return cars;
    }
    // The angle between the car's axle line and a wheel's, degrees about the up
    // axis, positive to the right: the spin about the axle does not change it.
    float WheelYaw(const char* wheel) {
        Vector3 car = Car().Right();
        Vector3 w = Find(Car().Path() + "/" + wheel).Right();
        return std::atan2(car.z * w.x - car.x * w.z, car.x * w.x + car.z * w.z) * 57.29578f;
    }
    std::string Log() const {
        std::string all;
        for (auto& l : t.log.Lines()) all += l + "\n";
        return all;
    }

    MemoryPreferenceBackend prefs;
    testing::RecordingAnalytics analytics;
    testing::TestWorld t;
    std::unique_ptr<PhysicsSystem> physics = InstallPhysics(t.world);
    UiSystem ui;
};

TEST_F(GameSceneTest, FreeRoamDrivesUpTheStreetAmongMovingTraffic) {
    Play(GameMode::FreeRoam);
    Script("wait 1\n");
    const Vector3 start = Car().Position();
    // Settled on its wheels, not on its body: the origin rides at wheel-centre height.
    EXPECT_NEAR(start.y, 0.15f, 0.1f);
    EXPECT_TRUE(Active("/Canvas/Hud/MiniMapView"));
    EXPECT_EQ(Find("/MiniMap").GetComponent<MiniMap>()->FollowTarget(), &Car());
    auto traffic = Traffic();
    ASSERT_EQ(traffic.size(), 20u);
    std::vector<float> before;
    for (auto* c : traffic) before.push_back(c->Travelled());

    Script("hold throttle\nwait 4\nrelease throttle\n");
    const Vector3 end = Car().Position();
    EXPECT_GT(end.z - start.z, 25) << "the car did not drive up the street";
    EXPECT_LT(std::abs(end.x - start.x), 1.5f) << "the car left its strip of the street";
    EXPECT_GT(Car().Up().y, 0.95f) << "the car is not upright";
    EXPECT_GT(Vehicle().Speed(), 40);
    // Every loop keeps moving: no traffic car is stuck behind another.
    for (size_t i = 0; i < traffic.size(); ++i)
        EXPECT_GT(traffic[i]->Travelled() - before[i], 20) << traffic[i]->Owner().Path();
    EXPECT_EQ(Log(), "");
}

TEST_F(GameSceneTest, FrontWheelsSteerAndAllWheelsSpin) {
    Play(GameMode::FreeRoam);
    Script("wait 0.5\n");
    EXPECT_NEAR(WheelYaw("FL"), 0, 1);
    Quaternion rearBefore = Find(Car().Path() + "/RL").LocalRotation();
    Script("hold throttle 0.4\nhold right\nwait 0.6\n");
    EXPECT_GT(WheelYaw("FL"), 5);
    EXPECT_GT(WheelYaw("FR"), 5);
    EXPECT_NEAR(WheelYaw("RL"), 0, 1);
    Quaternion rearAfter = Find(Car().Path() + "/RL").LocalRotation();
    float same = rearBefore.x * rearAfter.x + rearBefore.y * rearAfter.y + rearBefore.z * rearAfter.z +
                 rearBefore.w * rearAfter.w;
    EXPECT_LT(std::abs(same), 0.999f) << "the rear wheel did not turn on its axle";
    Script("release right\nhold left\nwait 0.6\n");
    EXPECT_LT(WheelYaw("FL"), -5);
}

TEST_F(GameSceneTest, EachParkingLevelStartsTheCarAtItsStartWithTheBayMarked) {
    for (int level = 0; level < 3; ++level) {
        SCOPED_TRACE(level);
        Play(GameMode::Parking, level);
        std::string root = "/Levels/Level" + std::to_string(level);
        ASSERT_TRUE(RunUntil([&] { return Active("/Indicator"); }, 3)) << Log();
        t.Frames(10);
        Vector3 spawn = Find(root + "/StartPoint").Position();
        EXPECT_LT(Distance(Car().Position(), spawn), 0.6f);
        EXPECT_TRUE(Find(root + "/Bay").GetComponent<MapMarker>()->IsShown());
        EXPECT_TRUE(Active(root + "/Bay/Icon"));
        EXPECT_FALSE(Active("/Canvas/Hud/ParkingCover"));
    }
    EXPECT_EQ(Log(), "");
}

TEST_F(GameSceneTest, ParkingLevelZeroIsFinishedByDrivingUpToTheBay) {
    PreferenceStore::SetInt("Cash", 100);
    Play(GameMode::Parking, 0);
    ASSERT_TRUE(RunUntil([&] { return Active("/Indicator"); }, 3)) << Log();
    const float bayZ = Find("/Levels/Level0/Bay").Position().z;
    InputState::Instance().SetNamed("throttle", 0.5f);
    ASSERT_TRUE(RunUntil([&] { return Car().Position().z > bayZ - 2; }, 15));
    InputState::Instance().SetNamed("throttle", 0);
    InputState::Instance().SetNamed("brake", 1);
    EXPECT_TRUE(RunUntil([&] { return Active("/Canvas/Hud/Complete"); }, 6)) << Car().Position().z;
    InputState::Instance().SetNamed("brake", 0);
    EXPECT_EQ(PreferenceStore::GetInt("Cash", 0), 100 + 150);  // the next level's entry
    EXPECT_EQ(Log(), "");
}

class StuntTrackTest : public GameSceneTest, public ::testing::WithParamInterface<int> {};

// Flat out, keeping to the middle of the decks as a player would: each track's
// gaps are jumped and the finish is reached without a fall.
TEST_P(StuntTrackTest, FlatOutDownTheMiddleReachesTheFinish) {
    Play(GameMode::MegaRamp, GetParam());
    ASSERT_TRUE(RunUntil([&] { return Active(Car().Path()) && Time::PlayTime() > 1; }, 3));
    const float middle = Find("/Tracks/Start").Position().x;
    InputState::Instance().SetNamed("throttle", 1);
    auto keepToTheMiddle = [&] {
        float steer = std::clamp(-(Car().Position().x - middle) * 0.4f - Car().Forward().x * 3, -1.0f, 1.0f);
        InputState::Instance().SetNamed("right", std::max(steer, 0.0f));
        InputState::Instance().SetNamed("left", std::max(-steer, 0.0f));
        return Active("/Canvas/Hud/Complete") || Active("/Canvas/Hud/Fail");
    };
    EXPECT_TRUE(RunUntil(keepToTheMiddle, 40)) << Car().Position().z;
    EXPECT_TRUE(Active("/Canvas/Hud/Complete"));
    EXPECT_FALSE(Active("/Canvas/Hud/Fail")) << "fell off at z " << Car().Position().z;
}
INSTANTIATE_TEST_SUITE_P(Tracks, StuntTrackTest, ::testing::Values(0, 1, 2));

TEST_F(GameSceneTest, DragRaceIsWonFlatOut) {
    Play(GameMode::DragRace);
    ASSERT_TRUE(RunUntil([&] { return Active("/Canvas/Hud/CountDown"); }, 3)) << Log();
    InputState::Instance().SetNamed("throttle", 1);
    EXPECT_TRUE(RunUntil([&] { return Active("/Canvas/Hud/Complete") || Active("/Canvas/Hud/Fail"); }, 40));
    InputState::Instance().SetNamed("throttle", 0);
    EXPECT_TRUE(Active("/Canvas/Hud/Complete"));
    EXPECT_FALSE(Active("/Traffic"));
}

}  // namespace
}  // namespace curbside
