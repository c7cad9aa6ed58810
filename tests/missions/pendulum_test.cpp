// SPDX-License-Identifier: MIT
// The swinging obstacles against their clocks, and the switch-off behaviour.
#include <gtest/gtest.h>

#include <cmath>

#include "missions/disable_object.h"
#include "missions/facing_bay.h"
#include "missions/inert_types.h"
#include "missions/pendulum.h"
#include "missions/timed_switch.h"
#include "platform/game_time.h"
#include "support/test_world.h"

namespace curbside {
namespace {

// The signed angle, in degrees, of a rotation about the world's forward axis.
float RollDegrees(Quaternion q) {
    EXPECT_NEAR(q.x, 0, 1e-5);
    EXPECT_NEAR(q.y, 0, 1e-5);
    float a = 2 * std::atan2(q.z, q.w) * kRad2Deg;
    return a > 180 ? a - 360 : (a < -180 ? a + 360 : a);
}

class PendulumTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t.world.LoadSceneNow("Pendulums"));
        swing = t.world.FindByPath("/Swing");
        pendulum = swing->GetComponent<Pendulum>();
        ASSERT_NE(pendulum, nullptr);
    }
    testing::TestWorld t{CURBSIDE_TEST_DIR "/missions/fixtures"};
    SceneObject* swing = nullptr;
    Pendulum* pendulum = nullptr;
};

TEST_F(PendulumTest, SwingsFromMinusAngleToPlusAngleAndBack) {
    t.Frames(1);  // start, then the first update adds a frame to the clock
    EXPECT_NEAR(RollDegrees(pendulum->qStart), 90, 1e-3);
    EXPECT_NEAR(RollDegrees(pendulum->qEnd), -90, 1e-3);
    EXPECT_NEAR(RollDegrees(swing->Rotation()), -90, 0.5);
    // Half a period (pi / 1.5 s, about 2.09 s) later it stands at +90.
    struct Case {
        float seconds;
        float degrees;
    } cases[] = {{kPi / 3, 0}, {2 * kPi / 3, 90}, {kPi, 0}, {4 * kPi / 3, -90}};
    for (const Case& c : cases) {
        while (pendulum->startTime + 1e-4f < c.seconds) t.Frames(1);
        float f = (std::cos(pendulum->startTime * pendulum->speed) + 1) / 2;
        float expected = RollDegrees(Quaternion::Lerp(pendulum->qStart, pendulum->qEnd, f));
        EXPECT_NEAR(RollDegrees(swing->Rotation()), expected, 1e-3) << c.seconds;
        EXPECT_NEAR(RollDegrees(swing->Rotation()), c.degrees, 1.5) << c.seconds;
    }
}

TEST_F(PendulumTest, SwingIsAboutTheWorldForwardAxisUnderATurnedParent) {
    SceneObject* turned = t.world.FindByPath("/Turned/Swing");
    t.Seconds(1.0);
    auto* p = turned->GetComponent<Pendulum>();
    float f = (std::cos(p->startTime * p->speed) + 1) / 2;
    Quaternion expected = Quaternion::Lerp(p->qStart, p->qEnd, f);
    EXPECT_LT(Quaternion::Angle(turned->Rotation(), expected), 0.1);
    EXPECT_NEAR(RollDegrees(turned->Rotation()), RollDegrees(expected), 1e-3);
}

TEST_F(PendulumTest, SwitchedOffItFreezesAndTheClockResetsUnlessHeld) {
    t.Seconds(1.0);
    pendulum->activateR = false;
    Quaternion frozen = swing->Rotation();
    t.Frames(10);
    EXPECT_EQ(swing->Rotation(), frozen);
    EXPECT_EQ(pendulum->startTime, 0);
    // Switched on again, the swing starts over at -angle.
    pendulum->activateR = true;
    t.Frames(1);
    EXPECT_NEAR(RollDegrees(swing->Rotation()), -90, 0.5);

    // With activateL set the clock is held and the swing resumes where it was.
    t.Seconds(1.0);
    float held = pendulum->startTime;
    pendulum->activateR = false;
    pendulum->activateL = true;
    t.Frames(30);
    EXPECT_EQ(pendulum->startTime, held);
    pendulum->activateR = true;
    t.Frames(1);
    EXPECT_NEAR(pendulum->startTime, held + testing::TestWorld::kFrame, 1e-6);

    pendulum->resetTimer();
    EXPECT_EQ(pendulum->startTime, 0);
}

TEST_F(PendulumTest, IdlePendulumNeverMoves) {
    SceneObject* idle = t.world.FindByPath("/Idle");
    t.Seconds(2);
    EXPECT_EQ(idle->Rotation(), Quaternion::Identity());
    EXPECT_EQ(idle->GetComponent<Pendulum>()->startTime, 0);
}

TEST_F(PendulumTest, NewPendulumFollowsPlayTimeAboutItsLocalXAxis) {
    SceneObject* bob = t.world.FindByPath("/Pivot/Bob");
    t.world.RunFrame(0);  // a frame that counts no time: play time is still 0
    ASSERT_EQ(Time::PlayTime(), 0.0);
    EXPECT_EQ(bob->LocalRotation(), Quaternion::Identity());
    for (int step = 0; step < 4; ++step) {
        t.Seconds(0.4);
        float expected = 30 * std::sin(static_cast<float>(Time::PlayTime()) * 2);
        EXPECT_LT(Quaternion::Angle(bob->LocalRotation(), Quaternion::Euler(expected, 0, 0)), 0.1);
    }
    // Paused, it stands still with the play time.
    Quaternion before = bob->LocalRotation();
    Time::SetTimeScale(0);
    t.Frames(20);
    EXPECT_EQ(bob->LocalRotation(), before);
    Time::SetTimeScale(1);
}

TEST_F(PendulumTest, SleepObjSwitchesItsOwnObjectOff) {
    SceneObject* sw = t.world.FindByPath("/Switch");
    EXPECT_EQ(sw->GetComponent<MeshSize>()->meshFilter.TryGet(), sw->GetComponent<MeshRenderer>());
    t.Frames(1);
    sw->GetComponent<DisableObject>()->SleepObj();
    EXPECT_FALSE(sw->ActiveSelf());
}

// A pop-up obstacle stands for onSeconds, sleeps through its DisableObject for
// offSeconds, in step with play time from its phase, and holds while paused.
TEST_F(PendulumTest, TimedSwitchPutsItsObstacleUpAndToSleepInRhythm) {
    auto& parent = SceneObject::Create("Popper");
    auto& block = SceneObject::Create("Block");
    block.SetParent(&parent);
    auto& cycle = parent.AddComponent<TimedSwitch>();
    cycle.obstacle = Ref<DisableObject>(&block.AddComponent<DisableObject>());
    cycle.onSeconds = 1.5f;
    cycle.offSeconds = 1;
    cycle.phase = 0.5f;
    struct Case {
        double at;
        bool up;
    } cases[] = {{0.4, true}, {1.1, false}, {1.9, false}, {2.2, true},
                 {3.4, true}, {3.6, false}, {4.6, true}};
    for (const Case& c : cases) {
        t.Seconds(c.at - Time::PlayTime());
        EXPECT_EQ(block.ActiveSelf(), c.up) << c.at;
    }
    t.Seconds(1.5);  // 6.1 s: asleep
    ASSERT_FALSE(block.ActiveSelf());
    Time::SetTimeScale(0);
    t.Frames(120);
    EXPECT_FALSE(block.ActiveSelf());
    Time::SetTimeScale(1);
    EXPECT_TRUE(cycle.UpAt(-0.25)) << "before time 0 the rhythm runs on backwards";
}

// A switch with no obstacle, or a bay with no volume, says so once and plays on.
TEST_F(PendulumTest, SwitchesWithNothingToSwitchSaySoOnce) {
    SceneObject::Create("Popper").AddComponent<TimedSwitch>();
    SceneObject::Create("Bay").AddComponent<FacingBay>();
    t.Seconds(3);
    EXPECT_EQ(t.log.Count("TimedSwitch: /Popper has no obstacle to switch"), 1u);
    EXPECT_EQ(t.log.Count("FacingBay: /Bay has no volume to switch"), 1u);
    EXPECT_EQ(t.log.Lines().size(), 2u);
}

}  // namespace
}  // namespace curbside
