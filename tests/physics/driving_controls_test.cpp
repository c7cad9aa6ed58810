// SPDX-License-Identifier: MIT
// The on-screen driving controls through real UI presses: each layout reads its
// own elements, layouts switch at run time, and the keyboard, a controller and
// the named inputs drive whatever the layout.
#include <cmath>

#include "engine/input_state.h"
#include "engine/ui_system.h"
#include "physics_fixture.h"
#include "platform/driving_controls.h"
#include "platform/vehicle.h"

namespace curbside {
namespace {

// Feeds pointers, keys, tilt, a gamepad and named inputs into the one InputState, runs a tick, and
// checks the VehicleInput that the DrivingControls component makes of it. SetUp loads the strip
// scene, adds the controls on top and puts a UiSystem in the world, so presses go through real UI
// elements. Input must be fed before the tick that is to read it. Some tests follow the result on
// to the car.
class DrivingControlsTest : public testing::PhysicsTest {
protected:
    void SetUp() override {
        t.world.AddSystem(&ui);
        Load("strip");
        ASSERT_TRUE(t.world.LoadAdditive(std::filesystem::path(CURBSIDE_TEST_DIR) /
                                         "physics/fixtures/controls.json"))
            << Log();
        Ticks(1);
    }
    // The world was given a pointer to ui, and ui is destroyed before the base class's world, so
    // it has to come out first.
    void TearDown() override { t.world.RemoveSystem(&ui); }

    DrivingControls& Controls() { return *Find("/Controls").GetComponent<DrivingControls>(); }
    VehicleController& Car() { return *Find("/Car").GetComponent<VehicleController>(); }
    const VehicleInput& In() { return Controls().CurrentInput(); }
    // The screen point of an element: the 1280x720 screen is 2/3 of the canvas.
    static Vector2 At(float ax, float ay) { return {640 + ax * 2 / 3, 360 + ay * 2 / 3}; }
    InputState& Feed() { return InputState::Instance(); }

    UiSystem ui;
};

TEST_F(DrivingControlsTest, ButtonsHeldByTwoFingersDriveTheActiveCar) {
    Feed().PointerDown(0, At(800, -350));   // throttle
    Feed().PointerDown(1, At(-550, -350));  // right
    Ticks(1);
    EXPECT_EQ(In().throttle, 1);
    EXPECT_EQ(In().steer, 1);
    EXPECT_EQ(Car().CurrentInput(), In());
    // Lifted and set down elsewhere with no tick between, so a single frame must both drop right
    // and take up left.
    Feed().PointerUp(1, At(-550, -350));
    Feed().PointerDown(1, At(-800, -350));  // left now
    Feed().PointerDown(2, At(550, -100));   // handbrake
    Feed().PointerDown(3, At(800, -100));   // nitro
    Ticks(1);
    EXPECT_EQ(In().steer, -1);
    EXPECT_TRUE(In().handbrake);
    EXPECT_TRUE(In().nitro);
    for (int id : {0, 1, 2, 3}) Feed().PointerUp(id, {});
    Feed().PointerDown(0, At(550, -350));  // brake
    Ticks(1);
    EXPECT_EQ(In().throttle, 0);
    EXPECT_EQ(In().brake, 1);
    EXPECT_EQ(In().steer, 0);
    EXPECT_FALSE(In().handbrake);
    // And the car moves: held throttle for a second.
    Feed().PointerUp(0, {});
    Feed().PointerDown(0, At(800, -350));
    Vector3 start = Car().Owner().Position();
    Seconds(1);
    EXPECT_GT(Car().Owner().Position().z - start.z, 2);
}

TEST_F(DrivingControlsTest, SwitchingLayoutShowsItsOwnElementsOnly) {
    const char* roots[] = {"/Canvas/Buttons", "/Canvas/Tilt", "/Canvas/Wheel", "/Canvas/Stick"};
    // The roots stand in layout-number order, so roots[i] belongs to layout i. Ending on 0 leaves
    // that layout current when 7 is asked for below.
    for (int n : {1, 2, 3, 0}) {
        Controls().SetLayout(n);
        EXPECT_EQ(Controls().Layout(), n);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Find(roots[i]).ActiveSelf(), i == n) << n << " " << roots[i];
    }
    Controls().SetLayout(7);
    EXPECT_EQ(Controls().Layout(), 0);
    EXPECT_EQ(t.log.Count("DrivingControls: there is no layout 7"), 1u);
    // The tilt layout's own throttle drives; the buttons layout's is hidden and cannot be pressed.
    Controls().SetLayout(1);
    // The same point works the Buttons throttle in the first test, so here only the visible one of
    // two may take the press.
    Feed().PointerDown(0, At(800, -350));
    Ticks(1);
    EXPECT_EQ(In().throttle, 1);
    EXPECT_TRUE(Find("/Canvas/Tilt/Throttle").GetComponent<Button>()->Pressed());
    EXPECT_FALSE(Find("/Canvas/Buttons/Throttle").GetComponent<Button>()->Pressed());
}

TEST_F(DrivingControlsTest, TiltSteersWithTheDeviceInLandscape) {
    Controls().SetLayout(DrivingControls::kTilt);
    struct Case {
        float degrees;  // right side down
        float steer;
    };
    // 3 degrees do nothing; full steering at 25.
    for (Case c :
         {Case{0, 0}, Case{2, 0}, Case{14, 0.5f}, Case{25, 1}, Case{40, 1}, Case{-14, -0.5f}}) {
        SCOPED_TRACE(c.degrees);
        float r = c.degrees * kDeg2Rad;
        // Gravity as the device feels it, with length 1: level is (0, -1), and 14 degrees gives
        // about (0.24, -0.97). The steering expected there is (14 - 3) / (25 - 3) = 0.5.
        Feed().SetAcceleration({std::sin(r), -std::cos(r), 0});
        Ticks(1);
        EXPECT_NEAR(In().steer, c.steer, 1e-3f);
    }
    // Only in the tilt layout.
    Controls().SetLayout(DrivingControls::kButtons);
    // The last case left the device at -14 degrees, so a steer of 0 comes from the layout and not
    // from a level device.
    Ticks(1);
    EXPECT_EQ(In().steer, 0);
}

TEST_F(DrivingControlsTest, WheelTurnedClockwiseSteersRightAndSpringsBack) {
    Controls().SetLayout(DrivingControls::kWheel);
    Vector2 c = At(-650, -250);
    // Angles run counter-clockwise from the right, so a falling angle is a clockwise turn.
    auto onRim = [&](float degrees) {
        float r = degrees * kDeg2Rad;
        return c + Vector2{std::cos(r), std::sin(r)} * 120;
    };
    Feed().PointerDown(0, onRim(90));  // the top of the wheel
    Ticks(1);
    for (float a = 80; a >= 45; a -= 5) {  // clockwise to 45 degrees
        Feed().PointerMove(0, onRim(a));
        Ticks(1);
    }
    EXPECT_NEAR(In().steer, 45.0f / 135, 1e-3f);
    EXPECT_NEAR(
        Quaternion::Angle(Find("/Canvas/Wheel/Wheel").LocalRotation(), Quaternion::Identity()), 45,
        0.1f);
    // Round past the bottom: wrapping of screen angles must not jump.
    for (float a = 40; a >= -150; a -= 10) {
        // From 90 to -150 is 240 degrees clockwise. Taken as one shortest difference from the
        // start it would read as 120 the other way, so the turn has to be added up move by move.
        Feed().PointerMove(0, onRim(a));
        Ticks(1);
    }
    EXPECT_EQ(In().steer, 1);  // 240 degrees asked, 135 is full
    Feed().PointerUp(0, onRim(-150));
    Ticks(1);
    EXPECT_LT(In().steer, 1);
    // Half a second takes off 200 degrees, enough for a turn of 135 but not for 240, so the part
    // beyond full steering must not be kept.
    Seconds(0.5f);  // 400 degrees a second
    EXPECT_EQ(In().steer, 0);
}

TEST_F(DrivingControlsTest, JoystickSteersAndWorksThePedals) {
    Controls().SetLayout(DrivingControls::kJoystick);
    Vector2 c = At(-650, -250);
    // The radius is 100 screen pixels, so (50, 80) gives 0.5 and 0.8; its length, about 94, is
    // still inside.
    Feed().PointerDown(0, c + Vector2{50, 80});
    Ticks(1);
    EXPECT_NEAR(In().steer, 0.5f, 1e-3f);
    EXPECT_NEAR(In().throttle, 0.8f, 1e-3f);
    EXPECT_EQ(In().brake, 0);
    Feed().PointerMove(0, c + Vector2{0, -300});  // beyond the radius: full brake
    Ticks(1);
    EXPECT_NEAR(In().brake, 1, 1e-3f);
    Feed().PointerUp(0, c);
    Ticks(1);
    EXPECT_EQ(In(), VehicleInput{});
}

TEST_F(DrivingControlsTest, KeyboardControllerAndNamedInputsDriveInEveryLayout) {
    for (int layout : {0, 1, 2}) {
        SCOPED_TRACE(layout);
        Controls().SetLayout(layout);
        Feed().KeyDown(KeyCode::W);
        Feed().KeyDown(KeyCode::D);
        Feed().KeyDown(KeyCode::Space);
        Feed().KeyDown(KeyCode::LeftShift);
        Ticks(1);
        EXPECT_EQ(In().throttle, 1);
        EXPECT_EQ(In().steer, 1);
        EXPECT_TRUE(In().handbrake);
        EXPECT_TRUE(In().nitro);
        for (KeyCode k : {KeyCode::W, KeyCode::D, KeyCode::Space, KeyCode::LeftShift})
            Feed().KeyUp(k);
        Feed().KeyDown(KeyCode::DownArrow);
        Feed().KeyDown(KeyCode::LeftArrow);
        Ticks(1);
        EXPECT_EQ(In().brake, 1);
        EXPECT_EQ(In().steer, -1);
        Feed().KeyUp(KeyCode::DownArrow);
        Feed().KeyUp(KeyCode::LeftArrow);

        // The keys are up again, so the controller counts alone. Its stick gives 0 at 0.1 but
        // exactly -0.5 at -0.5: values outside the dead zone are not rescaled.
        Feed().SetGamepadConnected(true);
        Feed().SetGamepadAxis(GamepadAxis::LeftX, 0.1f);  // inside the dead zone
        Feed().SetGamepadAxis(GamepadAxis::TriggerRight, 0.6f);
        Ticks(1);
        EXPECT_EQ(In().steer, 0);
        EXPECT_NEAR(In().throttle, 0.6f, 1e-6f);
        Feed().SetGamepadAxis(GamepadAxis::LeftX, -0.5f);
        Feed().SetGamepadButton(GamepadButton::South, true);
        Ticks(1);
        EXPECT_NEAR(In().steer, -0.5f, 1e-6f);
        EXPECT_TRUE(In().handbrake);
        Feed().SetGamepadConnected(false);
        // Put back by hand as well, so nothing is left over when the next layout connects the
        // controller again.
        Feed().SetGamepadAxis(GamepadAxis::LeftX, 0);
        Feed().SetGamepadAxis(GamepadAxis::TriggerRight, 0);
        Feed().SetGamepadButton(GamepadButton::South, false);

        Feed().SetNamed("brake", 1);
        Feed().SetNamed("right", 0.5f);
        Feed().SetNamed("nitro", 1);
        Ticks(1);
        EXPECT_EQ(In().brake, 1);
        EXPECT_EQ(In().steer, 0.5f);
        EXPECT_TRUE(In().nitro);
        for (const char* n : {"brake", "right", "nitro"}) Feed().SetNamed(n, 0);
        Ticks(1);
        EXPECT_EQ(In(), VehicleInput{});
    }
}

TEST_F(DrivingControlsTest, SwitchedOffControlsLetGoOfTheCar) {
    Feed().SetNamed("throttle", 1);
    Ticks(1);
    EXPECT_EQ(Car().CurrentInput().throttle, 1);
    // No tick follows: the switching off itself must let go of the car, with the named throttle
    // still at 1.
    Find("/Controls").SetActive(false);
    EXPECT_EQ(Car().CurrentInput(), VehicleInput{});
}

}  // namespace
}  // namespace curbside
