// SPDX-License-Identifier: MIT
// World poses are kept between reads: every way of moving an object, or one
// above it, must show in the next read of everything below, whichever poses
// were read before the move.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "platform/math.h"
#include "platform/scene_object.h"
#include "support/test_world.h"

namespace curbside {
namespace {

// A chain root > mid > leaf > tip, and a second root to move things under.
struct Chain {
    // These members are initialised in the order they are written, so a parent must stand above
    // its children. They are plain references and free nothing; each test makes its TestWorld
    // before its Chain.
    SceneObject& root = SceneObject::Create("Root");
    SceneObject& mid = SceneObject::Create("Mid", &root);
    SceneObject& leaf = SceneObject::Create("Leaf", &mid);
    SceneObject& tip = SceneObject::Create("Tip", &leaf);
    SceneObject& other = SceneObject::Create("Other");
    // Gives the objects turns about differing axes along with offsets, so composing poses in the
    // wrong order would move the result. No scale is set here; scaling comes in through the moves.
    Chain() {
        root.SetLocalPosition({10, 1, -4});
        root.SetLocalRotation(Quaternion::Euler(0, 30, 0));
        mid.SetLocalPosition({0, 0.5f, 2});
        mid.SetLocalRotation(Quaternion::Euler(10, 0, 5));
        leaf.SetLocalPosition({1, 0, 0});
        leaf.SetLocalRotation(Quaternion::Euler(0, -60, 0));
        tip.SetLocalPosition({0, 0, 3});
        other.SetLocalPosition({-5, 0, 7});
        other.SetLocalRotation(Quaternion::Euler(0, 120, 0));
    }
    // Counts from the root down with the second root last. The index must be below 5, since the
    // array access is not checked.
    SceneObject* All(size_t i) { return std::array{&root, &mid, &leaf, &tip, &other}[i]; }
};

// The world pose from the local ones alone, walked from the root down.
Quaternion RotationFromLocals(const SceneObject& o) {
    // The recursion ends at an object without a parent, whose local rotation is its world
    // rotation.
    if (!o.Parent()) return o.LocalRotation();
    // The parent stands on the left, so the tip ends up as ((root * mid) * leaf) * tip.
    // Normalizing at each level keeps rounding errors from growing with the depth.
    return (RotationFromLocals(*o.Parent()) * o.LocalRotation()).Normalized();
}

void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
    // An absolute limit for each component, wide enough for float rounding through four levels and
    // an inverse.
    constexpr float kTolerance = 1e-3f;
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
}

// Compares what the object reports, possibly from a kept pose, with values worked out anew from
// the local poses. A kept pose that missed a move makes the two differ.
void ExpectPoseFromLocals(const SceneObject& o, const std::string& what) {
    const Matrix4x4 m = o.LocalToWorldMatrix();  // composed from the local poses
    const std::string at = what + ", " + o.Name();
    // Multiplying the matrix with the zero point gives the object's origin in the world.
    ExpectNear(o.Position(), m.MultiplyPoint({}), at + ": position");
    // Three different components, none of them zero, so that swapped axes or a wrong scale show up
    // where the origin alone would not reveal them.
    const Vector3 probe{0.5f, -2, 3};
    ExpectNear(o.TransformPoint(probe), m.MultiplyPoint(probe), at + ": point");
    // Goes the other way: the world point from the matrix must come back as the probe. This needs
    // scales other than zero, which holds for every move below.
    ExpectNear(o.InverseTransformPoint(m.MultiplyPoint(probe)), probe, at + ": inverse point");
    const Quaternion r = RotationFromLocals(o);
    // Two axes pin the rotation down completely, since the third follows from them.
    ExpectNear(o.Forward(), r * Vector3::Forward(), at + ": forward");
    ExpectNear(o.Up(), r * Vector3::Up(), at + ": up");
}

struct Move {
    const char* name;
    std::function<void(Chain&)> apply;
};

// Runs 17 moves after each of 4 read patterns, 68 runs in all, and checks the five objects after
// every one.
TEST(WorldPoseTest, EveryMoveShowsInTheNextReadBelowIt) {
    const Quaternion turn = Quaternion::Euler(20, -45, 10);
    const Move moves[] = {
        {"root local position",
         [](Chain& c) {
             c.root.SetLocalPosition({3, 2, 1});
         }},
        {"root local rotation", [&](Chain& c) { c.root.SetLocalRotation(turn); }},
        {"root scaled",
         [](Chain& c) {
             c.root.SetLocalScale({2, 1, 0.5f});
         }},
        {"root scaled back",
         [](Chain& c) {
             c.root.SetLocalScale({2, 2, 2});
             // Makes the tip keep a pose taken at scale 2, which the return to scale one has to
             // discard.
             c.tip.Position();
             c.root.SetLocalScale(Vector3::One());
         }},
        {"mid world position",
         [](Chain& c) {
             c.mid.SetPosition({-1, 4, 9});
         }},
        {"mid world rotation", [&](Chain& c) { c.mid.SetRotation(turn); }},
        {"mid world pose",
         [&](Chain& c) {
             c.mid.SetPositionAndRotation({7, 0, 7}, turn);
         }},
        {"mid from the simulation",
         [&](Chain& c) {
             c.mid.SetPoseFromSimulation({2, 3, 4}, turn);
         }},
        {"leaf local scale",
         [](Chain& c) {
             c.leaf.SetLocalScale({1, 3, 1});
         }},
        {"leaf local rotation", [&](Chain& c) { c.leaf.SetLocalRotation(turn); }},
        {"tip scaled, unturned",
         [](Chain& c) {
             c.tip.SetLocalScale({2, 0.5f, 1});
         }},
        {"tip local position",
         [](Chain& c) {
             c.tip.SetLocalPosition({0, 9, 0});
         }},
        {"leaf moved, keeping its world pose", [](Chain& c) { c.leaf.SetParent(&c.other, true); }},
        {"leaf moved with its local pose", [](Chain& c) { c.leaf.SetParent(&c.other, false); }},
        {"mid made a root", [](Chain& c) { c.mid.SetParent(nullptr, false); }},
        {"other moved after taking the leaf",
         [](Chain& c) {
             c.leaf.SetParent(&c.other, false);
             // Keeps the tip's pose under its new root, so the move of other must reach down
             // through the link that was just made.
             c.tip.Position();
             c.other.SetLocalPosition({0, -3, 0});
         }},
        {"root moved twice",
         [](Chain& c) {
             c.root.SetLocalPosition({1, 1, 1});
             // The test reads nothing between the two moves, so this one meets poses that are
             // already out of date and must still win.
             c.root.SetLocalPosition({2, 2, 2});
         }},
    };
    // Which poses were read, and so kept, before the move.
    const std::function<void(Chain&)> reads[] = {
        [](Chain&) {},
        [](Chain& c) { c.root.Position(); },
        [](Chain& c) { c.mid.Rotation(); },
        [](Chain& c) {
            for (size_t i = 0; i < 5; ++i) c.All(i)->Position();
        },
    };
    for (const Move& move : moves)
        for (size_t r = 0; r < std::size(reads); ++r) {
            // A new world for each run, so every move starts from the same poses and no kept pose
            // survives from the run before.
            testing::TestWorld t;
            Chain chain;
            reads[r](chain);
            move.apply(chain);
            for (size_t i = 0; i < 5; ++i)
                ExpectPoseFromLocals(*chain.All(i),
                                     std::string(move.name) + ", reads " + std::to_string(r));
        }
}

TEST(WorldPoseTest, AChildCreatedUnderAReadParentFollowsIt) {
    testing::TestWorld t;
    Chain chain;
    // The parent has its pose kept before the child exists.
    chain.leaf.Position();
    SceneObject& late = SceneObject::Create("Late", &chain.leaf);
    late.SetLocalPosition({0, 1, 0});
    ExpectPoseFromLocals(late, "created");
    // Late was read by the check above and now holds a kept pose itself; the turn happens three
    // levels higher.
    chain.root.SetLocalRotation(Quaternion::Euler(0, 90, 0));
    ExpectPoseFromLocals(late, "root turned");
}

// A body under a root that only groups things takes the simulation's rotation
// as it comes when it is a unit one, and scaled back to one when it strayed.
TEST(WorldPoseTest, APoseFromTheSimulationUnderAGroupKeepsAUnitRotation) {
    testing::TestWorld t;
    SceneObject& group = SceneObject::Create("Traffic");
    SceneObject& car = SceneObject::Create("Car", &group);
    const Quaternion unit = Quaternion::Euler(0, 37, 0);
    car.SetPoseFromSimulation({1, 0, 2}, unit);
    // Compared exactly, not within a tolerance: a unit rotation must arrive without even a
    // rounding step.
    EXPECT_EQ(car.LocalRotation().w, unit.w);
    EXPECT_EQ(car.LocalRotation().y, unit.y);
    // The same rotation made too long: with every component times 1.01 the squared length is
    // 1.0201.
    const Quaternion strayed{unit.x * 1.01f, unit.y * 1.01f, unit.z * 1.01f, unit.w * 1.01f};
    car.SetPoseFromSimulation({1, 0, 2}, strayed);
    const Quaternion r = car.LocalRotation();
    EXPECT_NEAR(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w, 1, 1e-6f);
    // Only the length may change. The y component returns to that of the unit rotation, so the car
    // still faces the same way.
    EXPECT_NEAR(r.y, unit.y, 1e-6f);
    ExpectPoseFromLocals(car, "strayed");
}

}  // namespace
}  // namespace curbside
