// SPDX-License-Identifier: MIT
// One input state per frame: what was fed between frames shows in the next
// frame only, edges last one frame, touches go through their phases.
#include <gtest/gtest.h>

#include "engine/input_state.h"
#include "platform/input.h"
#include "support/test_world.h"

namespace curbside {
namespace {

// Feeds raw device events into the world's InputState and reads them back through the static Input
// facade, as game code would. Events gather between frames, and t.Frames(1) turns them into the
// state that Input shows, so a test feeds, steps a frame and then checks. Edges, finished touches
// and the event list are gone one frame later, while held keys, named values and gamepad state
// stay until something changes them.
class InputStateTest : public ::testing::Test {
protected:
    testing::TestWorld t;
    // Declared after t because members are initialised in order, and the instance belongs to the
    // world t creates.
    InputState& in = InputState::Instance();  // the world's
};

TEST_F(InputStateTest, KeyEdgesLastOneFrame) {
    in.KeyDown(KeyCode::Space);
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));  // still the previous frame
    t.Frames(1);
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    t.Frames(1);
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    in.KeyUp(KeyCode::Space);
    t.Frames(1);
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    // Down and up between two frames: both edges show, the key is not held.
    in.KeyDown(KeyCode::W);
    // A tap shorter than a frame must not get lost, so both edges are reported although the key
    // ends up released.
    in.KeyUp(KeyCode::W);
    t.Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    // A number forced into KeyCode by a cast reads as not held.
    EXPECT_FALSE(Input::GetKey(static_cast<KeyCode>(999)));
}

TEST_F(InputStateTest, TouchesGoThroughTheirPhases) {
    in.PointerDown(0, {100, 100});
    in.PointerDown(1, {500, 300});
    t.Frames(1);
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    in.PointerMove(0, {110, 90});
    in.PointerMove(0, {130, 80});
    t.Frames(1);
    Touch moved = Input::GetTouch(0);
    EXPECT_EQ(moved.phase, TouchPhase::Moved);
    EXPECT_EQ(moved.position, (Vector2{130, 80}));
    // The delta spans the whole frame, not the last move: from {100, 100} to {130, 80} is {30,
    // -20}.
    EXPECT_EQ(moved.deltaPosition, (Vector2{30, -20}));
    // Finger 1 had no event in this frame, yet it stays in the list as Stationary.
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
    t.Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{}));
    in.PointerUp(0, {130, 80});
    in.PointerCancel(1);
    t.Frames(1);
    // Lifted and cancelled fingers are still listed for one frame, so that game code can see how
    // they ended.
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
    // A cancel brings no position, so the last known one is kept.
    EXPECT_EQ(Input::GetTouch(1).position, (Vector2{500, 300}));
    t.Frames(1);
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_EQ(Input::GetTouch(5).phase, TouchPhase::Began);  // out of range: a default touch
}

TEST_F(InputStateTest, MouseAndFirstFingerDriveThePrimaryPointer) {
    // Pointer id -1 is the mouse; ids from 0 up are fingers.
    in.PointerMove(-1, {40, 50});
    t.Frames(1);
    EXPECT_EQ(Input::MousePosition(), (Vector2{40, 50}));
    EXPECT_FALSE(Input::GetMouseButton());
    EXPECT_EQ(Input::TouchCount(), 0);  // the mouse is no touch
    in.PointerDown(0, {300, 200});
    t.Frames(1);
    EXPECT_EQ(Input::MousePosition(), (Vector2{300, 200}));
    EXPECT_TRUE(Input::GetMouseButton());
    EXPECT_TRUE(Input::GetMouseButtonDown());
    // The first finger still holds the primary pointer, so this press gives neither a new position
    // nor a second button edge.
    in.PointerDown(1, {900, 900});  // a second finger moves nothing
    t.Frames(1);
    EXPECT_EQ(Input::MousePosition(), (Vector2{300, 200}));
    EXPECT_FALSE(Input::GetMouseButtonDown());
    in.PointerUp(0, {310, 200});
    t.Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp());
    EXPECT_FALSE(Input::GetMouseButton());
}

TEST_F(InputStateTest, PointerEventsOfTheFrameInOrder) {
    in.PointerDown(-1, {1, 1});
    in.PointerMove(-1, {2, 2});
    in.PointerUp(-1, {3, 3});
    t.Frames(1);
    auto events = Input::PointerEvents();
    // Unlike the touch state, the event list merges nothing: a press, move and release within one
    // frame stay three entries.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, PointerEvent::Type::Down);
    EXPECT_EQ(events[1].type, PointerEvent::Type::Move);
    EXPECT_EQ(events[2].type, PointerEvent::Type::Up);
    EXPECT_EQ(events[2].position, (Vector2{3, 3}));
    t.Frames(1);
    EXPECT_TRUE(Input::PointerEvents().empty());
}

TEST_F(InputStateTest, HeldStatesStayUntilChanged) {
    in.SetNamed("throttle", 1);
    in.SetNamed("left", 0.5f);
    in.SetAcceleration({0.2f, 0, -1});
    in.SetGamepadConnected(true);
    in.SetGamepadAxis(GamepadAxis::LeftX, 3);  // clamped
    in.SetGamepadButton(GamepadButton::South, true);
    // Three frames with no further input show that these values are held, unlike the edges of
    // keys.
    t.Frames(3);
    EXPECT_EQ(Input::GetNamed("throttle"), 1);
    EXPECT_EQ(Input::GetNamed("left"), 0.5f);
    // A name that was never set reads as 0.
    EXPECT_EQ(Input::GetNamed("brake"), 0);
    EXPECT_EQ(Input::Acceleration(), (Vector3{0.2f, 0, -1}));
    EXPECT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftX), 1);
    EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::South));
    in.SetNamed("throttle", 0);
    // Disconnecting clears the axis and the button as well, with no release events fed for them.
    in.SetGamepadConnected(false);  // unplugged: no stale axes
    t.Frames(1);
    EXPECT_EQ(Input::GetNamed("throttle"), 0);
    EXPECT_FALSE(Input::GamepadConnected());
    EXPECT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftX), 0);
    EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::South));
}

// A full-screen ad takes the devices' presses away; the throttle a script holds
// stays held through it.
TEST_F(InputStateTest, AResetForgetsTheDevicesButNotWhatAScriptHolds) {
    in.SetNamed("throttle", 1);
    in.KeyDown(KeyCode::W);
    in.PointerDown(-1, {5, 5});
    in.SetGamepadConnected(true);
    t.Frames(1);
    in.Reset();
    // The reset shows in Input after the next frame, like fed events do.
    t.Frames(1);
    EXPECT_EQ(Input::GetNamed("throttle"), 1);
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    EXPECT_FALSE(Input::GetMouseButton());
    EXPECT_FALSE(Input::GamepadConnected());
    // Named values outlive a reset, so whoever set one must also set it back to 0.
    in.SetNamed("throttle", 0);
    t.Frames(1);
    EXPECT_EQ(Input::GetNamed("throttle"), 0);
}

}  // namespace
}  // namespace curbside
