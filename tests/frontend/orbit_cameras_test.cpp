// SPDX-License-Identifier: MIT
// The orbit camera with its touch area, and the held camera: the pitch rule,
// the glide, the touch area's singleton and what it measures, and the held
// camera's turning with the drift fix.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input_state.h"
#include "frontend/drag.h"
#include "frontend/fixed_touch_field.h"
#include "frontend/orbit_movement.h"
#include "support/test_world.h"

namespace curbside {
namespace {

// Runs two camera components in a small test world, feeding them pointer input and checking angles
// and positions after a known number of frames. In the orbit tests the touch area turns pointer
// movement into a distance, and the orbit camera reads it through the area's singleton on the
// following frame, so a drag needs two frames to show. The held camera is driven by press and
// release calls and reads the pointer itself. Frames last a sixtieth of a second unless a test
// passes its own length, and the expected numbers rest on that.
constexpr float kEps = 1e-3f;

TEST(OrbitClampAngle, WrapsOnceEachWayThenClamps) {
    // One turn is added or taken off before the limits apply: -500 becomes -140 and is then
    // clamped to -20. An angle of exactly a full turn is left alone, so -360 stays and 720 ends at
    // 360, not 0.
    const struct {
        float angle, min, max, expected;
    } cases[] = {
        {400, -20, 80, 40},   {-400, -90, 90, -40}, {720, 0, 1000, 360},
        {-500, -20, 80, -20}, {30, -20, 80, 30},    {-360, -400, 400, -360},
    };
    for (auto c : cases)
        EXPECT_FLOAT_EQ(OrbitMovement::ClampAngle(c.angle, c.min, c.max), c.expected) << c.angle;
}

class OrbitTest : public ::testing::Test {
protected:
    void SetUp() override {
        target = &t.world.CreateObject("Target");
        target->SetPosition({1, 2, 3});
        orbit = &t.world.CreateObject("Camera").AddComponent<OrbitMovement>();
        orbit->target = Ref<SceneObject>(target);
        field = &t.world.CreateObject("Field").AddComponent<FixedTouchField>();
        t.Frames(1);
    }
    // Presses on the area and moves the mouse pointer, whose id is -1, but runs no frame; the
    // distance is measured only once the caller does.
    void Drag(Vector2 from, Vector2 by) {
        field->OnPointerDown({-1, from});
        InputState::Instance().PointerMove(-1, from + by);
    }

    testing::TestWorld t;
    SceneObject* target = nullptr;
    OrbitMovement* orbit = nullptr;
    FixedTouchField* field = nullptr;
};

TEST_F(OrbitTest, ADragSetsTheOrbitSpinningAndItGlidesToAStop) {
    EXPECT_EQ(FixedTouchField::instance.TryGet(), field);
    EXPECT_EQ(OrbitMovement::instance.TryGet(), orbit);
    Drag({100, 100}, {10, 0});
    t.Frames(1);
    EXPECT_NEAR(field->TouchDist.x, 10, kEps);
    t.Frames(1);  // the orbit reads what the area measured
    // 10 px in one frame with xSpeed 1 adds 0.2 degrees a frame, then 1/30 of it goes.
    EXPECT_NEAR(orbit->rotationYAxis, 0.2f, kEps);
    EXPECT_NEAR(orbit->GetX(), 0.2f * (1 - 2.0f / 60), kEps);
    field->OnPointerUp({-1, {110, 100}});
    // With the pointer released nothing is added any more, so one frame must leave exactly the
    // decayed part of this speed.
    float v = orbit->GetX();
    t.Frames(1);
    EXPECT_NEAR(orbit->GetX(), v * (1 - 2.0f / 60), 1e-5f);
    EXPECT_EQ(field->TouchDist.x, 0);

    // The camera stands `distance` from the target, turned by the angles.
    Quaternion r = Quaternion::Euler(orbit->rotationXAxis, orbit->rotationYAxis, 0);
    Vector3 expected = target->Position() + r * Vector3{0, 0, -5};
    EXPECT_NEAR((orbit->Owner().Position() - expected).Magnitude(), 0, kEps);

    // A long frame stops it at once, however fast the decay: never backwards.
    orbit->smoothTime = 6;
    // Half a second at a decay of 6 gives a factor of 3; unlimited, the speed would become 1 - 3 =
    // -2 times itself and the orbit would turn back.
    t.world.RunFrame(0.5f);
    EXPECT_EQ(orbit->GetX(), 0);
}

TEST_F(OrbitTest, AnUpwardDragLowersThePitchWithinTheLimits) {
    orbit->rotationXAxis = -500;
    t.Frames(1);
    EXPECT_FLOAT_EQ(orbit->rotationXAxis, -20);
    // Clears any vertical speed, so that the pitch below changes through the drag alone.
    orbit->velocityY = 0;
    orbit->rotationXAxis = 10;
    Drag({100, 100}, {0, 50});
    t.Frames(2);
    // At the same 0.02 degrees a pixel as sideways, 50 px make 1 degree, taken off the starting
    // 10.
    EXPECT_NEAR(orbit->rotationXAxis, 9, kEps);
}

TEST_F(OrbitTest, WithoutAnEnabledTouchAreaTheOrbitNeitherReactsNorMoves) {
    auto& second = t.world.CreateObject("Second").AddComponent<FixedTouchField>();
    EXPECT_EQ(FixedTouchField::instance.TryGet(), &second);
    field->Owner().SetActive(false);  // any area going empties the singleton
    EXPECT_FALSE(FixedTouchField::instance);
    Vector3 before = orbit->Owner().Position();
    // A speed that would both turn the camera and decay if the orbit ran; finding exactly 5
    // afterwards shows that its whole update was skipped.
    orbit->velocityX = 5;
    second.OnPointerDown({-1, {0, 0}});
    InputState::Instance().PointerMove(-1, {40, 0});
    t.Frames(2);
    EXPECT_EQ(orbit->velocityX, 5);
    EXPECT_EQ(orbit->Owner().Position(), before);
    second.Owner().SetActive(false);
    // Enabling an area puts it back into the singleton, so the orbit runs again and the speed of 5
    // left over moves it.
    second.Owner().SetActive(true);
    t.Frames(1);
    EXPECT_NE(orbit->Owner().Position(), before);
}

TEST_F(OrbitTest, TheMouseAndATouchOutsideTheListAreMeasuredFromThePointer) {
    InputState::Instance().PointerDown(0, {300, 300});  // one touch: index 0
    InputState::Instance().PointerMove(-1, {50, 50});
    t.Frames(1);
    // Neither -1 nor 3 is an index in the list of one touch, so the pointer at 50 is used: 50 - 40
    // = 10.
    for (int id : {-1, 3}) {
        field->OnPointerDown({id, {40, 50}});
        t.Frames(1);
        EXPECT_NEAR(field->TouchDist.x, 10, kEps) << id;
    }
    // Index 0 does exist, so the touch at 300 counts: 300 - 290 = 10, where the pointer at 50
    // would have given -240.
    field->OnPointerDown({0, {290, 300}});
    t.Frames(1);
    EXPECT_NEAR(field->TouchDist.x, 10, kEps);  // the touch at index 0
    EXPECT_EQ(field->PointerOld, (Vector2{300, 300}));
}

class DragTest : public ::testing::Test {
protected:
    void SetUp() override {
        look = &t.world.CreateObject("LookAt");
        look->SetPosition({0, 1, 0});
        drag = &t.world.CreateObject("Camera").AddComponent<Drag>();
        drag->lookAt = Ref<SceneObject>(look);
        // The pointer is placed before the first frame, so each test starts from the known point
        // (500, 300).
        InputState::Instance().PointerMove(-1, {500, 300});
        t.Frames(1);
    }
    float Yaw() { return drag->Owner().Rotation().EulerAngles().y; }

    testing::TestWorld t;
    SceneObject* look = nullptr;
    Drag* drag = nullptr;
};

TEST_F(DragTest, BeforeAnyPressTheCameraStandsBehindLookingAtThePoint) {
    // Ten units behind the point at (0, 1, 0) along the world's z axis.
    EXPECT_NEAR((drag->Owner().Position() - Vector3{0, 1, -10}).Magnitude(), 0, kEps);
    EXPECT_NEAR((drag->Owner().Forward() - Vector3{0, 0, 1}).Magnitude(), 0, kEps);
}

TEST_F(DragTest, HeldRightOfItsStartItTurnsFourHundredDegreesASecond) {
    drag->OnDown();
    InputState::Instance().PointerMove(-1, {600, 300});
    t.Frames(6);  // a tenth of a second
    // The pointer is held 100 px to the right for 6 / 60 of a second, and 400 degrees a second for
    // that long make 40.
    EXPECT_NEAR(drag->CurrentX(), 40, 0.01f);
    Vector3 dir = (drag->Owner().Position() - look->Position()).Normalized();
    Vector3 expected = Quaternion::Euler(0, 40, 0) * Vector3{0, 0, -1};
    EXPECT_NEAR((dir - expected).Magnitude(), 0, kEps);
}

TEST_F(DragTest, ThePitchStopsAtFiftyEachWay) {
    drag->OnDown();
    // One press lasts through both rounds, so the second has to cross the whole range from the
    // upper limit to the lower within its 60 frames.
    for (float y : {2000.0f, -2000.0f}) {
        InputState::Instance().PointerMove(-1, {500, y});
        t.Frames(60);
        EXPECT_FLOAT_EQ(drag->CurrentY(), y > 0 ? Drag::YMax : Drag::YMin);
    }
}

TEST_F(DragTest, APointerDriftingWhileNothingIsHeldDoesNotSwingTheNextPress) {
    drag->OnDown();
    InputState::Instance().PointerMove(-1, {600, 300});
    t.Frames(6);
    drag->OnUp();
    Vector3 released = drag->Owner().Position();
    InputState::Instance().PointerMove(-1, {900, 300});  // drifts far while released
    // A full second, long enough for a turn that went on after the release to show clearly.
    t.Frames(60);
    EXPECT_NEAR(drag->CurrentX(), 40, 0.01f);
    EXPECT_NEAR((drag->Owner().Position() - released).Magnitude(), 0, kEps);
    drag->OnDown();  // pressed where the pointer is now: no offset yet
    t.Frames(1);
    EXPECT_NEAR(drag->CurrentX(), 40, 0.01f);
}

}  // namespace
}  // namespace curbside
