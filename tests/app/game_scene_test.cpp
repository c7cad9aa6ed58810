// SPDX-License-Identifier: MIT
// The real gameplay scene of assets/, played as the program plays it: free roam
// drives among moving traffic with wheels that spin and steer, and each mode
// the menu can choose puts the car where its mission starts and can be
// finished by driving. A scene fault shows as a log line, so every case also
// expects a clean log.
#include "game_scene_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/recorded_run.h"
#include "engine/input_state.h"
#include "engine/replay.h"
#include "platform/driving_controls.h"
#include "platform/minimap.h"
#include "platform/physics.h"
#include "platform/screen.h"
#include "platform/traffic.h"
#include "platform/ui.h"

namespace curbside {
namespace {

using testing::GameSceneTest;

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
    float same = rearBefore.x * rearAfter.x + rearBefore.y * rearAfter.y +
                 rearBefore.z * rearAfter.z + rearBefore.w * rearAfter.w;
    EXPECT_LT(std::abs(same), 0.999f) << "the rear wheel did not turn on its axle";
    Script("release right\nhold left\nwait 0.6\n");
    EXPECT_LT(WheelYaw("FL"), -5);
}

// The on-screen wheel turns about its own centre: a quarter turn leaves it where
// it was, so the finger keeps steering about the same point.
TEST_F(GameSceneTest, TheSteeringWheelTurnsAboutItsCentre) {
    Play(GameMode::FreeRoam);
    GameManager::instance->Steering();
    t.Frames(1);
    auto& wheel = *Find("/Canvas/Hud/Driving/Wheel/Wheel").GetComponent<RectTransform>();
    const Rect before = wheel.ScreenRect();
    const Vector2 c = before.Center();
    const float r = before.width * 0.35f;
    auto at = [](float x, float y) {
        return std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y));
    };
    Script("pointer down 0 " + at(c.x, c.y + r) + "\nframes 2\npointer move 0 " +
           at(c.x + r * 0.7f, c.y + r * 0.7f) + "\nframes 2\npointer move 0 " + at(c.x + r, c.y) +
           "\nframes 2\n");
    EXPECT_GT(wheel.Owner().GetComponent<SteeringWheel>()->Steer(), 0.5f);
    const Rect after = wheel.ScreenRect();
    EXPECT_NEAR(after.Center().x, c.x, 1.5f);
    EXPECT_NEAR(after.Center().y, c.y, 1.5f);
    EXPECT_GE(after.x, 0);
    EXPECT_GE(after.y, 0);
    Script("pointer up 0 " + at(c.x + r, c.y) + "\nframes 1\n");
}

TEST_F(GameSceneTest, EachParkingLevelStartsTheCarAtItsStartWithTheBayMarked) {
    for (int level = 0; level < 10; ++level) {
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

TEST_F(GameSceneTest, DragRaceIsWonFlatOut) {
    Play(GameMode::DragRace);
    ASSERT_TRUE(RunUntil([&] { return Active("/Canvas/Hud/CountDown"); }, 3)) << Log();
    InputState::Instance().SetNamed("throttle", 1);
    // "GO!" goes after its show time, the race still running.
    auto& countDown = *Find("/Canvas/Hud/CountDown").GetComponent<Text>();
    ASSERT_TRUE(RunUntil([&] { return countDown.text == "GO!"; }, 5));
    EXPECT_TRUE(RunUntil([&] { return !Active("/Canvas/Hud/CountDown"); }, 2));
    EXPECT_FALSE(Active("/Canvas/Hud/Complete"));
    EXPECT_TRUE(
        RunUntil([&] { return Active("/Canvas/Hud/Complete") || Active("/Canvas/Hud/Fail"); }, 40));
    InputState::Instance().SetNamed("throttle", 0);
    EXPECT_TRUE(Active("/Canvas/Hud/Complete"));
    EXPECT_FALSE(Active("/Traffic"));
}

// Flat out up the street and on over the grass, the car meets the edge of the
// world and stays on the land instead of driving off it and falling for ever.
TEST_F(GameSceneTest, FlatOutInFreeRoamTheCarStaysInTheWorld) {
    Play(GameMode::FreeRoam);
    InputState::Instance().SetNamed("throttle", 1);
    InputState::Instance().SetNamed("nitro", 1);
    float furthest = 0;
    RunUntil(
        [&] {
            furthest = std::max(furthest, Car().Position().z);
            return false;
        },
        40);
    InputState::Instance().SetNamed("throttle", 0);
    InputState::Instance().SetNamed("nitro", 0);
    EXPECT_GT(furthest, 600) << "the car never reached the edge";
    EXPECT_GT(Car().Position().y, -1) << "the car fell off the world at z " << furthest;
}

// The splash screen's name and tagline stand below the band the top banner
// covers (the menu keeps its title below the same band), not under it.
TEST_F(GameSceneTest, TheSplashTitleStandsBelowTheTopBanner) {
    ASSERT_TRUE(t.world.LoadSceneNow("Splash"));
    t.Frames(1);
    const float band = 110.0f * static_cast<float>(Screen::Height()) / 1080.0f;
    for (const char* text : {"/SplashArt/Canvas/Title", "/SplashArt/Canvas/Tagline"}) {
        SCOPED_TRACE(text);
        const Rect r = Find(text).GetComponent<RectTransform>()->ScreenRect();
        EXPECT_LE(r.y + r.height, static_cast<float>(Screen::Height()) - band);
        EXPECT_GT(r.y, 0);
    }
}

// On a phone's wide screen as on a 16:9 one, no driving control of any layout
// lies under the minimap, the pause button or the panels at the top.
TEST_F(GameSceneTest, DrivingControlsStayClearOfTheTopPanelsOnWideScreens) {
    Play(GameMode::FreeRoam);
    const std::pair<void (GameManager::*)(), const char*> layouts[] = {
        {&GameManager::Buttons, "Buttons"},
        {&GameManager::Gyro, "Tilt"},
        {&GameManager::Steering, "Wheel"}};
    auto overlap = [](Rect a, Rect b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
               b.y < a.y + a.height;
    };
    for (auto [width, height] : {std::pair{1280, 720}, {2340, 1080}, {2400, 1080}}) {
        Screen::SetSize(width, height);
        for (auto [choose, layout] : layouts) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " " + layout);
            (GameManager::instance.Get().*choose)();
            t.Frames(1);
            for (auto& control : Find(std::string("/Canvas/Hud/Driving/") + layout).Children()) {
                if (!control->ActiveSelf() || !control->GetComponent<Image>()) continue;
                const Rect c = control->GetComponent<RectTransform>()->ScreenRect();
                for (const char* panel :
                     {"/Canvas/Hud/MiniMapView", "/Canvas/Hud/PauseButton", "/Canvas/Hud/CashPanel",
                      "/Canvas/Hud/XPPanel", "/Canvas/Hud/SpeedPanel"})
                    EXPECT_FALSE(
                        overlap(c, Find(panel).GetComponent<RectTransform>()->ScreenRect()))
                        << control->Name() << " under " << panel;
            }
        }
    }
    Screen::SetSize(1920, 1080);
}

// The mission line stands between the panels at the top at every width, so a
// long objective wraps instead of running under the minimap or the cash.
TEST_F(GameSceneTest, TheMissionLineStaysClearOfTheTopPanels) {
    Play(GameMode::Parking, 4);
    for (auto [width, height] : {std::pair{1280, 720}, {1024, 768}, {2400, 1080}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        Screen::SetSize(width, height);
        t.Frames(1);
        const Rect line =
            Find("/Canvas/Hud/MissionInfo").GetComponent<RectTransform>()->ScreenRect();
        EXPECT_GT(line.width, 0.25f * static_cast<float>(width));
        for (const char* panel : {"/Canvas/Hud/MiniMapView", "/Canvas/Hud/CashPanel",
                                  "/Canvas/Hud/XPPanel", "/Canvas/Hud/PauseButton"}) {
            const Rect p = Find(panel).GetComponent<RectTransform>()->ScreenRect();
            EXPECT_FALSE(line.x < p.x + p.width && p.x < line.x + line.width &&
                         line.y < p.y + p.height && p.y < line.y + line.height)
                << "the mission line under " << panel;
        }
    }
    Screen::SetSize(1920, 1080);
}

// Only the chosen car is in play: the scene's first car, which stands at the
// free-roam start, is not left idling in the city while another car plays a
// mission.
TEST_F(GameSceneTest, OnlyTheChosenCarIsOutInEveryMode) {
    PreferenceStore::SetInt("CurrentCar", 2);
    for (GameMode mode :
         {GameMode::FreeRoam, GameMode::Parking, GameMode::MegaRamp, GameMode::DragRace}) {
        SCOPED_TRACE(static_cast<int>(mode));
        Play(mode, 1);
        ASSERT_TRUE(RunUntil([&] { return Active(Car().Path()) && Time::PlayTime() > 1; }, 3));
        for (int car : {0, 1, 3, 4}) EXPECT_FALSE(Active("/Cars/Car" + std::to_string(car))) << car;
        EXPECT_EQ(Car().Path(), "/Cars/Car2");
    }
}

// The hills, trees and stands round the stunt decks are picture for the stunt tracks alone:
// in the other modes they would stand over the city's streets and blocks.
TEST_F(GameSceneTest, TheStuntSceneryStandsOnlyForTheStuntTracks) {
    for (GameMode mode :
         {GameMode::FreeRoam, GameMode::Parking, GameMode::MegaRamp, GameMode::DragRace}) {
        SCOPED_TRACE(static_cast<int>(mode));
        Play(mode, 1);
        t.Frames(2);
        int hills = 0;
        t.world.ForEachObject([&](SceneObject& o) {
            if (o.Name().rfind("Hill", 0) == 0 && o.ActiveInHierarchy()) ++hills;
        });
        if (mode == GameMode::MegaRamp)
            EXPECT_GT(hills, 0);
        else
            EXPECT_EQ(hills, 0);
    }
}

// A level is recorded from its start for its replay; free roam never ends as a level does,
// so it records nothing that would grow all the while it is played.
TEST_F(GameSceneTest, OnlyALevelIsRecordedForItsReplay) {
    RecordedRun recorded;  // the world calls it only while a scene loads: none after the test
    recorded.KeepLevelReplays(t.world, std::filesystem::temp_directory_path() / "unwritten", prefs);
    for (GameMode mode :
         {GameMode::FreeRoam, GameMode::Parking, GameMode::MegaRamp, GameMode::DragRace}) {
        SCOPED_TRACE(static_cast<int>(mode));
        Play(mode, 1);
        EXPECT_EQ(ReplayTap::Of(t.world).Recording(ReplayTap::Slot::Level),
                  mode != GameMode::FreeRoam);
    }
}

}  // namespace
// A car stopped with a street tree right where its camera would stand: the
// camera keeps out of the tree's crown, as it keeps out of walls, and the car
// stays in view instead of behind a green block.
TEST_F(GameSceneTest, TheChaseCameraKeepsOutOfTreeCrowns) {
    Play(GameMode::FreeRoam);
    const SceneObject& tree = Find("/City/Block_1_3/Tree1");
    const Vector3 foot = tree.Position();
    auto& body = *Car().GetComponent<Rigidbody>();
    Car().SetPositionAndRotation({foot.x, 0.5f, foot.z + 6.8f}, Quaternion::Identity());
    body.SetVelocity({});
    t.Frames(120);
    const Vector3 cam = Find("/PlayerCamera").Position();
    const bool inCrown = std::fabs(cam.x - foot.x) < 1.8f && std::fabs(cam.z - foot.z) < 1.8f &&
                         cam.y > foot.y + 2.8f && cam.y < foot.y + 6.0f;
    EXPECT_FALSE(inCrown) << cam.x << "," << cam.y << "," << cam.z;
}

}  // namespace curbside
