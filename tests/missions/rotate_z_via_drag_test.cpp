// SPDX-License-Identifier: MIT
// The drag-turned prop, pressed and dragged through the real collider picking:
// a straight drag turns it about its local Z axis by the pointer's movement, a
// circular drag about its local Y axis by the pointer's angle around the
// prop's screen point.
#include <gtest/gtest.h>

#include "engine/input_state.h"
#include "missions/rotate_z_via_drag.h"
#include "physics/physics_system.h"
#include "platform/camera.h"
#include "support/test_world.h"

namespace curbside {
namespace {

class DragPropTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t.world.LoadSceneNow("Prop"));
        t.Frames(1);
    }
    // The mouse pressed at, or moved to, `p` for the next frame.
    void PointerAt(Vector2 p, bool press) {
        if (press)
            InputState::Instance().PointerDown(-1, p);
        else
            InputState::Instance().PointerMove(-1, p);
        t.Frames(1);
    }
    void Release(Vector2 p) {
        InputState::Instance().PointerUp(-1, p);
        t.Frames(1);
    }
    RotateZViaDrag& Prop(const char* path) {
        return *t.world.FindByPath(path)->GetComponent<RotateZViaDrag>();
    }
    Vector2 ScreenPointOf(const char* path) {
        Vector3 s = Camera::Main()->WorldToScreenPoint(t.world.FindByPath(path)->Position());
        return {s.x, s.y};
    }
    testing::TestWorld t{CURBSIDE_TEST_DIR "/missions/fixtures"};
    std::unique_ptr<PhysicsSystem> physics = InstallPhysics(t.world);
};

TEST_F(DragPropTest, StraightDragTurnsAboutLocalZByTheMovement) {
    RotateZViaDrag& dial = Prop("/Stand/Dial");
    SceneObject& o = dial.Owner();
    Quaternion before = o.LocalRotation();
    Vector2 c = ScreenPointOf("/Stand/Dial");
    PointerAt(c, true);
    EXPECT_EQ(dial.lastPosition, (Vector3{c.x, c.y, 0}));
    EXPECT_EQ(o.LocalRotation(), before);
    // 10 pixels right and 5 down: 5 degrees.
    PointerAt({c.x + 10, c.y - 5}, false);
    EXPECT_EQ(dial.lastPosition, (Vector3{c.x + 10, c.y - 5, 0}));
    EXPECT_LT(Quaternion::Angle(o.LocalRotation(), before * Quaternion::Euler(0, 0, 5)), 0.1f);
    // Held still, it stays; the next movement counts from the last position.
    t.Frames(3);
    PointerAt({c.x + 10, c.y + 25}, false);
    EXPECT_LT(Quaternion::Angle(o.LocalRotation(), before * Quaternion::Euler(0, 0, 35)), 0.1f);
    // Let go, the pointer moves freely.
    Release({c.x + 10, c.y + 25});
    Quaternion after = o.LocalRotation();
    PointerAt({c.x + 200, c.y}, false);
    EXPECT_EQ(o.LocalRotation(), after);
    // The turn is in the prop's own frame, under its turned stand.
    Vector3 axis = o.Rotation() * Vector3::Forward();
    Vector3 standAxis = o.Parent()->Rotation() * Vector3::Forward();
    EXPECT_NEAR(Dot(axis, standAxis), 1, 1e-4f);
}

TEST_F(DragPropTest, CircularDragTurnsAboutLocalYByTheAngleAroundTheProp) {
    RotateZViaDrag& wheel = Prop("/Stand/Wheel");
    SceneObject& o = wheel.Owner();
    Quaternion before = o.LocalRotation();
    Vector2 c = ScreenPointOf("/Stand/Wheel");
    // From straight right of the prop to straight above it: a quarter turn.
    PointerAt({c.x + 100, c.y}, true);
    EXPECT_EQ(wheel.lastPosition, (Vector3{c.x + 100, c.y, 0}));  // the press reached it
    PointerAt({c.x, c.y + 100}, false);
    float a1 = std::atan2(-100.0f, 0.0f), a2 = std::atan2(0.0f, 100.0f);
    EXPECT_NEAR((a2 - a1) * kRad2Deg, 90, 1e-3f);
    EXPECT_LT(Quaternion::Angle(o.LocalRotation(), before * Quaternion::Euler(0, 90, 0)), 0.1f);
}

TEST_F(DragPropTest, CrossingBelowThePropIsAFullTurnThatChangesNothing) {
    RotateZViaDrag& wheel = Prop("/Stand/Wheel");
    SceneObject& o = wheel.Owner();
    Vector2 c = ScreenPointOf("/Stand/Wheel");
    PointerAt({c.x + 1, c.y - 100}, true);
    Quaternion before = o.LocalRotation();
    PointerAt({c.x - 1, c.y - 100}, false);
    EXPECT_EQ(wheel.lastPosition, (Vector3{c.x - 1, c.y - 100, 0}));  // the drag reached it
    // atan2 jumps by 2 pi under the prop: a turn of about 360 degrees, which
    // leaves the orientation as it was (up to the 1.1 degrees actually dragged).
    EXPECT_LT(Quaternion::Angle(o.LocalRotation(), before), 1.5f);
}

}  // namespace
}  // namespace curbside
