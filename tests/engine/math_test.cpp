// SPDX-License-Identifier: MIT
// Rotations in the game's convention (Euler z, then x, then y; left-handed,
// +z forward) and points into and out of an object's local frame.
#include <gtest/gtest.h>

#include "platform/math.h"
#include "platform/scene_object.h"
#include "support/test_world.h"

namespace curbside {
namespace {

void ExpectVectorNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct EulerCase {
    Vector3 euler;
    Vector3 input;
    Vector3 expected;
};

TEST(MathTest, EulerAppliesZThenXThenY) {
    const EulerCase cases[] = {
        {{90, 0, 0}, Vector3::Forward(), {0, -1, 0}},  // pitch down
        {{0, 90, 0}, Vector3::Forward(), {1, 0, 0}},   // yaw right
        {{0, 0, 90}, Vector3::Right(), {0, 1, 0}},     // roll
        // Yaw last: a pitched forward vector keeps pointing down after the yaw.
        {{90, 90, 0}, Vector3::Forward(), {0, -1, 0}},
        {{90, 90, 0}, Vector3::Right(), {0, 0, -1}},
        // Roll first: right turns up, and the yaw about world up leaves it there.
        {{0, 90, 90}, Vector3::Right(), {0, 1, 0}},
        {{0, 180, 90}, Vector3::Forward(), {0, 0, -1}},
        {{-30, 45, 0}, Vector3::Forward(), {0.612372f, 0.5f, 0.612372f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "Euler(" << c.euler.x << ", " << c.euler.y << ", " << c.euler.z << ")");
        ExpectVectorNear(Quaternion::Euler(c.euler) * c.input, c.expected);
        // EulerAngles gives back angles that build the same rotation.
        Quaternion q = Quaternion::Euler(c.euler);
        Quaternion back = Quaternion::Euler(q.EulerAngles());
        ExpectVectorNear(back * Vector3::Forward(), q * Vector3::Forward(), 1e-3f);
        ExpectVectorNear(back * Vector3::Up(), q * Vector3::Up(), 1e-3f);
    }
}

TEST(MathTest, LookRotationAimsZAndKeepsUp) {
    const Vector3 directions[] = {{1, 0, 0},     {0, 0, -1}, {1, 1, 1},
                                  {-3, 0.5f, 2}, {0, -1, 0}, {0, 1, 0}};
    for (Vector3 d : directions) {
        SCOPED_TRACE(::testing::Message()
                     << "forward (" << d.x << ", " << d.y << ", " << d.z << ")");
        Quaternion q = Quaternion::LookRotation(d);
        ExpectVectorNear(q * Vector3::Forward(), d.Normalized());
        // No roll: the right axis stays level unless looking straight up or down.
        if (std::fabs(d.Normalized().y) < 0.99f) {
            EXPECT_NEAR((q * Vector3::Right()).y, 0, 1e-4f);
            EXPECT_GT((q * Vector3::Up()).y, 0);
        }
    }
    EXPECT_LT(Quaternion::Angle(Quaternion::LookRotation({1, 0, 0}), Quaternion::Euler(0, 90, 0)),
              0.01f);
    EXPECT_LT(Quaternion::Angle(Quaternion::LookRotation({0, -1, 0}), Quaternion::Euler(90, 0, 0)),
              0.01f);
}

TEST(MathTest, LerpClampsItsFraction) {
    Quaternion a = Quaternion::Euler(0, 0, 0), b = Quaternion::Euler(0, 90, 0);
    EXPECT_LT(Quaternion::Angle(Quaternion::Lerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)), 0.01f);
    EXPECT_LT(Quaternion::Angle(Quaternion::Lerp(a, b, 2.0f), b), 0.01f);
    EXPECT_LT(Quaternion::Angle(Quaternion::Lerp(a, b, -1.0f), a), 0.01f);
    ExpectVectorNear(Lerp(Vector3{0, 0, 0}, Vector3{10, 0, 0}, 1.5f), {10, 0, 0});
    EXPECT_EQ(mathf::Lerp(2, 4, -3), 2);
}

TEST(MathTest, PointsIntoAndOutOfANestedLocalFrame) {
    testing::TestWorld t;
    auto& parent = SceneObject::Create("Parent");
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalRotation(Quaternion::Euler(0, 90, 0));
    parent.SetLocalScale({2, 2, 2});
    auto& child = SceneObject::Create("Child", &parent);
    child.SetLocalPosition({0, 0, 1});
    // The child sits 2 m (scaled) along the parent's forward, which is world +x.
    ExpectVectorNear(child.Position(), {12, 0, 0});
    // One local unit ahead of the child is 2 m further along world +x; one to its right is world
    // -z.
    ExpectVectorNear(child.TransformPoint({0, 0, 1}), {14, 0, 0});
    ExpectVectorNear(child.TransformPoint({1, 0, 0}), {12, 0, -2});
    const Vector3 points[] = {{0, 0, 0}, {3, -1, 7}, {-20, 4, 0.5f}};
    for (Vector3 p : points)
        ExpectVectorNear(child.InverseTransformPoint(child.TransformPoint(p)), p);
    ExpectVectorNear(child.InverseTransformPoint({12, 5, 0}), {0, 2.5f, 0});
}

}  // namespace
}  // namespace curbside
