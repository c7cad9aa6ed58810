// SPDX-License-Identifier: MIT
// Every parking level and stunt track of the real gameplay scene is finished,
// with every car of the garage, by a driver that follows the level's own
// driving line ("Route") through the same driving inputs a player holds, over
// the real physics; and no stunt track is finished by holding the throttle alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "engine/audio_record.h"
#include "engine/input_state.h"
#include "frontend/main_menu_script.h"
#include "game/sound_manager.h"
#include "game_scene_fixture.h"
#include "missions/impossible_track.h"
#include "missions/mission_objective.h"
#include "missions/parking_manager.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace curbside {
namespace {

constexpr float kRadToDeg = 57.29578f;

// Pure pursuit along a route of points, forwards or backing up; slows for bends
// and stops on the last point.
class RouteDriver {
public:
    struct Point {
        Vector3 at;
        bool backing;
    };

    RouteDriver(const SceneObject& route, bool parking) : parking_(parking) {
        for (auto& child : route.Children())
            points_.push_back({child->Position(), child->Name()[0] == 'B'});
    }
    bool Empty() const { return points_.empty(); }
    size_t Reached() const { return next_; }

    // Sets the driving inputs for the coming frame.
    void Drive(const SceneObject& car, const VehicleController& vehicle) {
        const Vector3 pos = car.Position();
        const float speed = vehicle.Speed();
        // Points behind the start are not driven back to.
        if (!started_) {
            while (next_ + 1 < points_.size() &&
                   Dot(Flat(points_[next_].at - pos), car.Forward()) < 0)
                ++next_;
            started_ = true;
        }
        while (next_ + 1 < points_.size() && Passed(pos, next_)) ++next_;
        const Point& target = points_[next_];
        const bool last = next_ + 1 == points_.size();
        const bool backing = target.backing;

        // The point to steer at: some way along the route, further at speed.
        float look = parking_ ? 3.5f : std::max(7.0f, std::fabs(speed) / 3.6f * 0.6f);
        Vector3 aim = target.at;
        for (size_t i = next_; i < points_.size() && points_[i].backing == backing; ++i) {
            aim = points_[i].at;
            if (Flat(points_[i].at - pos).Magnitude() >= look) break;
        }
        // On the last leg: aim beyond its end along it, so the car ends up straight.
        if (last && points_.size() >= 2) {
            Vector3 along = Flat(target.at - points_[next_ - 1].at).Normalized();
            aim = target.at + along * look;
        }
        Vector3 local = car.InverseTransformDirection(aim - pos);
        local.y = 0;
        float reach2 = std::max(local.SqrMagnitude(), 1.0f);
        float wheelbase = std::max(vehicle.tuning.frontAxle - vehicle.tuning.rearAxle, 0.5f);
        float angle = std::atan2(2 * wheelbase * local.x, reach2) * kRadToDeg;
        if (!backing && local.z < 0) angle = local.x >= 0 ? 90 : -90;
        float steer = std::clamp(angle / std::max(vehicle.SteerReach(), 0.1f), -1.0f, 1.0f);

        // How fast: parking creeps and stops on the last point; stunt tracks run
        // flat out but for the bends.
        float want;
        float left = Flat(points_.back().at - pos).Magnitude();
        if (parking_) {
            want = std::min(22.0f, 2.0f + left * 2.2f);
            if (last && Flat(target.at - pos).Magnitude() < 0.35f) want = 0;
            if (last && Passed(pos, next_)) want = 0;
            // Changing direction: stop first.
            if (next_ + 1 < points_.size() && points_[next_ + 1].backing != backing &&
                Flat(target.at - pos).Magnitude() < 1.5f)
                want = 0;
        } else {
            want = BendSpeed(pos);
        }
        float pace = backing ? -speed : speed;
        InputState& in = InputState::Instance();
        in.SetNamed("right", std::max(steer, 0.0f));
        in.SetNamed("left", std::max(-steer, 0.0f));
        float throttle = 0, brake = 0;
        if (want == 0) {
            // Hold still: the brake forwards, the throttle brakes a car rolling back.
            if (speed > 0.5f)
                brake = 1;
            else if (speed < -0.5f)
                throttle = 1;
        } else if (backing) {
            if (speed > 1)
                brake = 1;  // still rolling forwards
            else if (pace < want)
                brake = 0.5f;
            else if (pace > want + 3)
                throttle = 0.5f;
        } else {
            if (speed < -1)
                throttle = 1;
            else if (pace < want)
                throttle = parking_ ? 0.5f : 1.0f;
            else if (pace > want + 4)
                brake = parking_ ? 0.6f : 0.3f;
        }
        in.SetNamed("throttle", throttle);
        in.SetNamed("brake", brake);
    }

    static void Release() {
        InputState& in = InputState::Instance();
        for (const char* n : {"throttle", "brake", "left", "right"}) in.SetNamed(n, 0);
    }

private:
    static Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }
    bool Passed(Vector3 pos, size_t i) const {
        Vector3 p = points_[i].at;
        Vector3 from = i > 0 ? points_[i - 1].at : pos;
        float reach = parking_ ? 1.2f : 4.0f;
        if (i + 1 == points_.size()) reach = 0;
        return Flat(p - pos).Magnitude() < reach || Dot(Flat(pos - p), Flat(p - from)) > 0;
    }
    // km/h from which the car can still brake for every bend of the next 80 m,
    // each taken with a sideways pull a car's tyres hold with room to spare.
    float BendSpeed(Vector3 pos) const {
        constexpr float kPull = 6.5f, kBraking = 5.0f;  // m/s²
        float best = 150 / 3.6f, run = Flat(points_[next_].at - pos).Magnitude();
        for (size_t i = next_; i + 2 < points_.size() && run < 80; ++i) {
            Vector3 a = Flat(points_[i + 1].at - points_[i].at),
                    b = Flat(points_[i + 2].at - points_[i + 1].at);
            float la = a.Magnitude(), lb = b.Magnitude();
            run += la;
            if (la < 0.1f || lb < 0.1f) continue;
            float turn = std::acos(std::clamp(Dot(a, b) / (la * lb), -1.0f, 1.0f));
            if (turn < 0.02f) continue;
            float radius = 0.5f * (la + lb) / turn;
            float corner = std::sqrt(kPull * radius);
            best = std::min(best, std::sqrt(corner * corner + 2 * kBraking * run));
        }
        return best * 3.6f;
    }

    std::vector<Point> points_;
    size_t next_ = 0;
    bool started_ = false;
    bool parking_;
};

class LevelsTest : public testing::GameSceneTest {
protected:
    ~LevelsTest() override { RouteDriver::Release(); }
    bool Finished() { return Active("/Canvas/Hud/Complete"); }
    bool Failed() { return Active("/Canvas/Hud/Fail"); }
    // Follows the route until the level is complete or `seconds` have passed.
    bool DriveRoute(const std::string& route, bool parking, float seconds) {
        RouteDriver driver(Find(route), parking);
        if (driver.Empty()) return false;
        bool done = RunUntil(
            [&] {
                if (Finished() || (!parking && Failed())) return true;
                driver.Drive(Car(), Vehicle());
                return false;
            },
            seconds);
        RouteDriver::Release();
        reached = driver.Reached();
        return done && Finished() && !Failed();
    }
    size_t reached = 0;
};

// Every level with every car of the garage: (level, car).
using LevelAndCar = std::tuple<int, int>;
std::string LevelAndCarName(const ::testing::TestParamInfo<LevelAndCar>& i) {
    return "Level" + std::to_string(std::get<0>(i.param)) + "Car" +
           std::to_string(std::get<1>(i.param));
}

class ParkingLevelTest : public LevelsTest, public ::testing::WithParamInterface<LevelAndCar> {};

TEST_P(ParkingLevelTest, TheDrivingLineParksInTheBayAndPaysTheLevelsReward) {
    const auto [level, car] = GetParam();
    PreferenceStore::SetInt("Cash", 100);
    PreferenceStore::SetInt("CurrentCar", car);
    Play(GameMode::Parking, level);
    ParkingManager& parking = *Find("/Parking").GetComponent<ParkingManager>();
    const int levels = static_cast<int>(parking.levels.size());
    const int reward = parking.rewardForLevel[static_cast<size_t>((level + 1) % levels)];
    ASSERT_TRUE(RunUntil([&] { return Active("/Indicator"); }, 3)) << Log();
    const std::string root = "/Levels/Level" + std::to_string(level);
    EXPECT_TRUE(DriveRoute(root + "/Route", true, 90))
        << "stopped at " << Car().Position().x << ", " << Car().Position().z << " facing "
        << Car().Forward().x << ", " << Car().Forward().z << " after route point " << reached;
    EXPECT_EQ(PreferenceStore::GetInt("Cash", 0), 100 + reward);
    EXPECT_EQ(Log(), "");
}
INSTANTIATE_TEST_SUITE_P(Levels, ParkingLevelTest,
                         ::testing::Combine(::testing::Range(0, 10), ::testing::Range(0, 5)),
                         LevelAndCarName);

// Parked half on the pavement beside the bay, the car is not parked; wholly
// between the lines it is.
TEST_F(LevelsTest, OnlyACarWhollyInsideTheBayCompletesTheLevel) {
    Play(GameMode::Parking, 0);
    ASSERT_TRUE(RunUntil([&] { return Active("/Indicator"); }, 3)) << Log();
    const Vector3 bay = Find("/Levels/Level0/Bay").Position();
    auto& body = *Car().GetComponent<Rigidbody>();
    for (float across : {1.4f, 0.0f}) {
        SCOPED_TRACE(across);
        Car().SetPosition({bay.x + across, 0.3f, bay.z});
        body.SetVelocity({});
        bool done = RunUntil([&] { return Finished(); }, 4);
        EXPECT_EQ(done, across == 0);
    }
}

// Every bay is painted all round: both sides, the far end and the entrance,
// so a player sees a rear still out.
TEST_F(LevelsTest, EveryBayIsPaintedAtBothEnds) {
    Play(GameMode::Parking, 0);
    for (const Levels& level : Find("/Parking").GetComponent<ParkingManager>()->levels) {
        SCOPED_TRACE(level.parking->Path());
        SceneObject* far = level.parking->Find("LineEnd");
        SceneObject* near = level.parking->Find("LineNear");
        ASSERT_TRUE(far && near && level.parking->Find("LineL") && level.parking->Find("LineR"));
        EXPECT_LT(near->LocalPosition().z, 0);
        EXPECT_FLOAT_EQ(near->LocalPosition().z, -far->LocalPosition().z);
    }
}

// A level that asks for a way of parking (backing in, facing back) is not
// completed by a car standing in its bay the other way round, nose first; the
// same car turned the asked way is parked.
TEST_F(LevelsTest, ABayThatAsksForAHeadingRefusesACarFacingTheOtherWay) {
    struct Case {
        int level;
        float asked;  // the car's heading the level asks for, degrees
    } cases[] = {{3, 0}, {4, 0}, {6, 135}, {8, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Play(GameMode::Parking, c.level);
        ASSERT_TRUE(RunUntil([&] { return Active("/Indicator"); }, 3)) << Log();
        const Vector3 bay = Find("/Levels/Level" + std::to_string(c.level) + "/Bay").Position();
        auto& body = *Car().GetComponent<Rigidbody>();
        for (float turn : {180.0f, 0.0f}) {
            SCOPED_TRACE(turn);
            Car().SetPositionAndRotation({bay.x, 0.3f, bay.z},
                                         Quaternion::Euler(0, c.asked + turn, 0));
            body.SetVelocity({});
            EXPECT_EQ(RunUntil([&] { return Finished(); }, 4), turn == 0);
        }
    }
}

// The menu offers exactly the levels and tracks the gameplay scene holds.
TEST_F(LevelsTest, TheMenusLevelTotalsMatchTheScene) {
    ASSERT_TRUE(t.world.LoadSceneNow("MainMenu")) << Log();
    SceneObject* menuObject = t.world.FindByPath("/MainMenu");
    ASSERT_NE(menuObject, nullptr);
    const MainMenuScript& menu = *menuObject->GetComponent<MainMenuScript>();
    const int parkingTotal = menu.totalParkingLevels, stuntTotal = menu.totalstuntLevels;
    Play(GameMode::Parking, 0);
    EXPECT_EQ(parkingTotal + 1,
              static_cast<int>(Find("/Parking").GetComponent<ParkingManager>()->levels.size()));
    EXPECT_EQ(stuntTotal + 1,
              static_cast<int>(Find("/Stunt").GetComponent<ImpossibleTrack>()->level.size()));
    EXPECT_EQ(parkingTotal + 1, 10);
    EXPECT_EQ(stuntTotal + 1, 10);
}

// A harder level pays more: completing level n pays entry n + 1.
TEST_F(LevelsTest, ParkingRewardsRiseWithTheLevels) {
    Play(GameMode::Parking, 0);
    const auto& table = Find("/Parking").GetComponent<ParkingManager>()->rewardForLevel;
    ASSERT_EQ(table.size(), 10u);
    for (size_t n = 1; n + 1 < table.size(); ++n) EXPECT_LT(table[n], table[n + 1]) << n;
    EXPECT_GT(table[0], table.back());  // the last level's
}

class StuntTrackTest : public LevelsTest {
protected:
    void StartTrack(int track, int car) {
        PreferenceStore::SetInt("CurrentCar", car);
        Play(GameMode::MegaRamp, track);
        ASSERT_TRUE(RunUntil([&] { return Active(Car().Path()) && Time::PlayTime() > 1; }, 3));
    }
};

class StuntDrivingLineTest : public StuntTrackTest,
                             public ::testing::WithParamInterface<LevelAndCar> {};

TEST_P(StuntDrivingLineTest, TheDrivingLineReachesTheFinish) {
    const auto [track, car] = GetParam();
    StartTrack(track, car);
    EXPECT_TRUE(DriveRoute("/Tracks/Track" + std::to_string(track) + "/Route", false, 90))
        << (Failed() ? "failed" : "timed out") << " at " << Car().Position().x << ", "
        << Car().Position().z << " after route point " << reached;
}
INSTANTIATE_TEST_SUITE_P(Tracks, StuntDrivingLineTest,
                         ::testing::Combine(::testing::Range(0, 10), ::testing::Range(0, 5)),
                         LevelAndCarName);

class StuntThrottleTest : public StuntTrackTest, public ::testing::WithParamInterface<int> {};

TEST_P(StuntThrottleTest, TheThrottleAloneDoesNotFinish) {
    StartTrack(GetParam(), 0);
    InputState::Instance().SetNamed("throttle", 1);
    RunUntil([&] { return Finished() || Failed(); }, 60);
    InputState::Instance().SetNamed("throttle", 0);
    EXPECT_FALSE(Finished());
}
INSTANTIATE_TEST_SUITE_P(Tracks, StuntThrottleTest, ::testing::Range(0, 10));

// Each level says what to do on the mission line when it starts, and the
// speedometer shows the car's speed.
TEST_F(LevelsTest, TheMissionLineShowsTheObjectiveAndTheSpeedometerTheSpeed) {
    for (GameMode mode : {GameMode::Parking, GameMode::MegaRamp, GameMode::DragRace}) {
        SCOPED_TRACE(static_cast<int>(mode));
        Play(mode, 3);
        auto& line = *Find("/Canvas/Hud/MissionInfo").GetComponent<Text>();
        ASSERT_TRUE(RunUntil([&] { return Active(Car().Path()) && Time::PlayTime() > 1.2; }, 3));
        std::string root = mode == GameMode::Parking    ? "/Levels/Level3"
                           : mode == GameMode::MegaRamp ? "/Tracks/Track3"
                                                        : "/Drag";
        EXPECT_EQ(line.text, Find(root).GetComponent<MissionObjective>()->objective);
        EXPECT_FALSE(line.text.empty());
    }
    Play(GameMode::FreeRoam);
    auto& speed = *Find("/Canvas/Hud/SpeedPanel/Speed").GetComponent<Text>();
    InputState::Instance().SetNamed("throttle", 1);
    Script("wait 2\n");
    InputState::Instance().SetNamed("throttle", 0);
    t.Frames(1);
    EXPECT_EQ(
        speed.text,
        std::to_string(static_cast<int>(std::lround(std::fabs(Vehicle().Speed())))) + " km/h");
    EXPECT_NE(speed.text, "0 km/h");
}

// Taking a checkpoint plays its cue and flashes the screen, which clears again.
TEST_F(LevelsTest, ACheckpointTakenPlaysItsCueAndFlashes) {
    ASSERT_TRUE(t.world.LoadAdditive(t.world.FindSceneFile("Persistent")));
    Play(GameMode::MegaRamp, 0);
    ASSERT_TRUE(RunUntil([&] { return Active(Car().Path()) && Time::PlayTime() > 1; }, 3));
    SceneObject* check = nullptr;
    for (auto& child : Find("/Tracks/Track0").Children())
        if (child->Name().rfind("CheckPoint", 0) == 0) check = child;
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(Active("/Canvas/Hud/CheckFlash"));
    RouteDriver driver(Find("/Tracks/Track0/Route"), false);
    ASSERT_TRUE(RunUntil(
        [&] {
            driver.Drive(Car(), Vehicle());
            return !check->ActiveSelf();
        },
        40));
    RouteDriver::Release();
    EXPECT_TRUE(Active("/Canvas/Hud/CheckFlash"));
    AudioSource& effects = SoundManager::instance->effects.Get();
    EXPECT_EQ(effects.PlayingClip(), SoundManager::instance->checkPoint);
    EXPECT_TRUE(RunUntil([&] { return !Active("/Canvas/Hud/CheckFlash"); }, 1));
}

// The chase camera is with the car from the frame it is put on its start, in
// every mode, instead of sweeping in from where the scene left it.
TEST_F(LevelsTest, TheCameraStartsWithTheCarInEveryMode) {
    for (GameMode mode : {GameMode::Parking, GameMode::MegaRamp, GameMode::DragRace}) {
        SCOPED_TRACE(static_cast<int>(mode));
        Play(mode, 2);
        const Vector3 cityStart = Car().Position();
        ASSERT_TRUE(RunUntil([&] { return Distance(Car().Position(), cityStart) > 50; }, 3));
        t.Frames(1);
        EXPECT_LT(Distance(Find("/PlayerCamera").Position(), Car().Position()), 12);
    }
}

// The result screens say what the figures are, and offer the right ways on.
TEST_F(LevelsTest, ResultScreensLabelTheRewardAndTheScoreAndOfferTheRightButtons) {
    Play(GameMode::FreeRoam);
    auto caption = [&](const std::string& path) { return Find(path).GetComponent<Text>()->text; };
    EXPECT_EQ(caption("/Canvas/Hud/Complete/Box/RewardCaption"), "REWARD");
    EXPECT_EQ(caption("/Canvas/Hud/Complete/Box/BonusCaption"), "TIME BONUS");
    EXPECT_EQ(caption("/Canvas/Hud/Complete/Box/TotalCaption"), "TOTAL");
    EXPECT_EQ(caption("/Canvas/Hud/Fail/Box/TotalCaption"), "TOTAL");
    std::vector<std::string> buttons;
    for (auto& child : Find("/Canvas/Hud/Complete/Box").Children())
        if (child->GetComponent<Button>() && child->Name() != "Reward2x")
            buttons.push_back(child->Name());
    EXPECT_EQ(buttons, (std::vector<std::string>{"Next", "Home", "Watch"}));
    Script("press /Canvas/Hud/PauseButton\nexpect active \"/Canvas/Hud/Pause/Box/Restart\"\n");
}

// Every checkpoint of every track, taken on the track's driving line, plays the
// checkpoint cue and shows the flash at once; and the line takes them all.
class CheckpointFeedbackTest : public LevelsTest, public ::testing::WithParamInterface<int> {
protected:
    static void CheckpointsUnder(SceneObject& o, std::vector<SceneObject*>& found) {
        for (auto& child : o.Children()) {
            if (auto* volume = child->GetComponent<Collider>();
                volume && volume->CompareTag("CheckPoint"))
                found.push_back(child);
            CheckpointsUnder(*child, found);
        }
    }
    int64_t CheckpointCues() {
        int64_t n = 0;
        for (const PlayedCue& cue : PlayedCues(t.world).recent)
            if (cue.clip == SoundManager::instance->checkPoint.name) ++n;
        return n;
    }
};

TEST_P(CheckpointFeedbackTest, EachCheckpointTakenPlaysItsCueAndFlashes) {
    const std::string track = "/Tracks/Track" + std::to_string(GetParam());
    ASSERT_TRUE(t.world.LoadAdditive(t.world.FindSceneFile("Persistent")));
    Play(GameMode::MegaRamp, GetParam());
    ASSERT_TRUE(RunUntil([&] { return Active(Car().Path()) && Time::PlayTime() > 1; }, 3));
    std::vector<SceneObject*> checkpoints;
    CheckpointsUnder(Find(track), checkpoints);
    ASSERT_FALSE(checkpoints.empty()) << track << " has no checkpoint";
    const AudioSource& effects = SoundManager::instance->effects.Get();
    std::vector<SceneObject*> taken;
    RouteDriver driver(Find(track + "/Route"), false);
    RunUntil(
        [&] {
            if (Finished() || Failed()) return true;
            for (SceneObject* check : checkpoints) {
                if (check->ActiveSelf() ||
                    std::find(taken.begin(), taken.end(), check) != taken.end())
                    continue;
                taken.push_back(check);
                SCOPED_TRACE(check->Path());
                EXPECT_TRUE(Active("/Canvas/Hud/CheckFlash"));
                EXPECT_EQ(effects.PlayingClip(), SoundManager::instance->checkPoint);
                EXPECT_EQ(GameManager::instance->impossibleTrack->rampLastPos.TryGet(), check);
            }
            driver.Drive(Car(), Vehicle());
            return false;
        },
        90);
    RouteDriver::Release();
    EXPECT_TRUE(Finished()) << (Failed() ? "failed" : "timed out") << " after route point "
                            << driver.Reached();
    EXPECT_EQ(taken.size(), checkpoints.size()) << "the driving line misses a checkpoint";
    EXPECT_EQ(CheckpointCues(), static_cast<int64_t>(taken.size()));
}
INSTANTIATE_TEST_SUITE_P(Tracks, CheckpointFeedbackTest, ::testing::Range(0, 10));

}  // namespace
}  // namespace curbside
