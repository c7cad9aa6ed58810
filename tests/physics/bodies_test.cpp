// SPDX-License-Identifier: MIT
// Rigid bodies and colliders against real Bullet: gravity, drag, the kinematic
// switch, rotation freeze, velocity, placing by code and switching objects on and off.
#include <cmath>
#include <functional>

#include "physics_fixture.h"

namespace curbside {
namespace {

// Builds small scenes in code, advances them by fixed physics ticks of 0.02 s and compares poses,
// velocities and ray hits with values worked out by hand. Ground and Cube supply the usual floor
// and body, and HitsAt asks a ray which collider stands first in its way. Bodies are built at the
// next step, so many tests tick once before they touch a running body. Other tests query without a
// tick on purpose, to show that a change made by code is seen at once.
class BodiesTest : public testing::PhysicsTest {
protected:
    SceneObject& Ground() {
        auto& g = SceneObject::Create("Ground");
        // Half the 1 m thickness below zero puts the top face at y = 0, so a resting cube has its
        // centre at 0.5.
        g.SetPosition({0, -0.5f, 0});
        g.AddComponent<BoxCollider>().size = {100, 1, 100};
        return g;
    }
    // A 1 m cube body; the collider is added after the body to show order does not matter.
    Rigidbody& Cube(const char* name, Vector3 at, bool gravity = true) {
        auto& o = SceneObject::Create(name);
        o.SetPosition(at);
        auto& rb = o.AddComponent<Rigidbody>();
        rb.useGravity = gravity;
        o.AddComponent<BoxCollider>();
        return rb;
    }
    // False means either no hit within 100 m or a hit on another collider. The distance is written
    // for any hit, even the wrong one, and left alone on a miss.
    bool HitsAt(Vector3 from, Vector3 dir, const Collider* expected, float* distance = nullptr) {
        RaycastHit hit;
        if (!Physics::Raycast(from, dir, 100, hit)) return false;
        if (distance) *distance = hit.distance;
        return hit.collider == expected;
    }
};

TEST_F(BodiesTest, CubeFallsAndRestsOnTheGround) {
    Ground();
    Rigidbody& rb = Cube("Cube", {0, 3, 0});
    Ticks(1);
    EXPECT_LT(rb.Owner().Position().y, 3.0f);
    EXPECT_LT(rb.Velocity().y, 0.0f);
    Seconds(3);
    EXPECT_NEAR(rb.Owner().Position().y, 0.5f, 0.05f);
    EXPECT_NEAR(rb.Velocity().Magnitude(), 0.0f, 0.05f);
}

// Each step the velocity is scaled by 1 - drag * 0.02, floored at zero.
TEST_F(BodiesTest, LinearDragFollowsTheFormula) {
    // The factors are 1 for drag 0, 0.96 for drag 2, and 1 - 1.2 = -0.2 for drag 60, which the
    // floor turns into 0: that slider stops in its first step instead of reversing.
    for (float drag : {0.0f, 2.0f, 60.0f}) {
        SCOPED_TRACE(drag);
        Rigidbody& rb = Cube("Slider", {0, 5, 0}, false);
        rb.drag = drag;
        rb.SetVelocity({10, 0, 0});
        double expected = 10, x = 0;
        for (int step = 1; step <= 50; ++step) {
            Ticks(1);
            // Drag comes before the move, so the position advances with the reduced velocity: with
            // drag 2 the first step gives 9.6 m/s and 0.192 m.
            expected *= std::max(0.0, 1.0 - drag * 0.02);
            x += expected * 0.02;
            ASSERT_NEAR(rb.Velocity().x, expected, 1e-4 * 10) << "step " << step;
        }
        EXPECT_NEAR(rb.Owner().Position().x, x, 1e-3);
        if (drag == 2) {
            // The closed form, about 1.30 m/s, checks the loop's running product independently.
            EXPECT_NEAR(rb.Velocity().x, 10 * std::pow(0.96, 50), 1e-4);
        }
        // The next slider starts at the same point and would overlap this one.
        SceneObject::Destroy(rb.Owner());
    }
}

TEST_F(BodiesTest, DragChangedDuringPlayTakesEffectNextStep) {
    Rigidbody& rb = Cube("Slider", {0, 5, 0}, false);
    rb.SetVelocity({0, 0, 20});
    Ticks(5);
    EXPECT_FLOAT_EQ(rb.Velocity().z, 20);
    // A plain field written after the body was built, so each step has to read it afresh.
    rb.drag = 2;
    Ticks(1);
    EXPECT_NEAR(rb.Velocity().z, 20 * 0.96f, 1e-4);
}

// A field written in play, by code or by a script, is seen at the next step
// even though a step looks through the fields only after one of them changed.
TEST_F(BodiesTest, FieldsWrittenDuringPlayTakeEffectAtTheNextStep) {
    struct Case {
        const char* name;
        std::function<void(Rigidbody& rb, Collider& ground)> write;
        // What the next steps show, from where the body was before the write.
        std::function<void(Rigidbody& rb, Vector3 before)> check;
    };
    const Case cases[] = {
        {"isKinematic", [](Rigidbody& rb, Collider&) { rb.isKinematic = true; },
         [this](Rigidbody& rb, Vector3 before) {
             Ticks(3);
             EXPECT_FLOAT_EQ(rb.Owner().Position().y, before.y);
         }},
        {"mass",
         [](Rigidbody& rb, Collider&) {
             rb.mass = 4;
             rb.AddForce({40, 0, 0});
         },
         [this](Rigidbody& rb, Vector3) {
             Ticks(1);
             EXPECT_NEAR(rb.Velocity().x, 40 * 0.02f / 4, 1e-4);
         }},
        {"useGravity", [](Rigidbody& rb, Collider&) { rb.useGravity = false; },
         [this](Rigidbody& rb, Vector3) {
             const float falling = rb.Velocity().y;
             Ticks(3);
             EXPECT_NEAR(rb.Velocity().y, falling, 1e-4);
         }},
        {"freezeRotation",
         [](Rigidbody& rb, Collider&) {
             rb.SetAngularVelocity({0, 5, 0});
             rb.freezeRotation = true;
         },
         [this](Rigidbody& rb, Vector3) {
             const Quaternion start = rb.Owner().Rotation();
             Ticks(3);
             const Quaternion now = rb.Owner().Rotation();
             const float dot =
                 now.x * start.x + now.y * start.y + now.z * start.z + now.w * start.w;
             EXPECT_NEAR(std::fabs(dot), 1, 1e-5);
         }},
        {"isTrigger", [](Rigidbody&, Collider& ground) { ground.isTrigger = true; },
         [this](Rigidbody& rb, Vector3 before) {
             Seconds(1);
             EXPECT_LT(rb.Owner().Position().y, before.y - 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& ground = Ground();
        Rigidbody& rb = Cube("Cube", {0, 0.6f, 0});
        Ticks(2);  // built and falling, a little above the ground
        const Vector3 before = rb.Owner().Position();
        c.write(rb, *ground.GetComponent<Collider>());
        c.check(rb, before);
        SceneObject::Destroy(rb.Owner());
        SceneObject::Destroy(ground);
        Ticks(1);
    }
}

TEST_F(BodiesTest, KinematicBodyIgnoresGravityUntilSwitchedOff) {
    Rigidbody& rb = Cube("Lift", {0, 4, 0});
    // Set through the field while no body exists yet; the later switches go through SetKinematic
    // because the body is then running.
    rb.isKinematic = true;
    Seconds(1);
    EXPECT_FLOAT_EQ(rb.Owner().Position().y, 4);
    rb.SetKinematic(false);
    Seconds(0.5f);
    // Half a second of free fall is about 1.2 m, enough to pass from 4 to below 3.
    EXPECT_LT(rb.Owner().Position().y, 3.0f);
    // And back: it stops where it is.
    rb.SetKinematic(true);
    float y = rb.Owner().Position().y;
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(rb.Owner().Position().y, y);
    // The speed gained in the fall must be dropped by the switch, not kept for later.
    EXPECT_EQ(rb.Velocity().Magnitude(), 0);
}

TEST_F(BodiesTest, KinematicMovePushesDynamicBodies) {
    Ground();
    Rigidbody& pusher = Cube("Pusher", {-3, 0.5f, 0});
    pusher.SetKinematic(true);
    Rigidbody& crate = Cube("Crate", {0, 0.5f, 0});
    Seconds(0.5f);
    for (int i = 0; i < 100; ++i) {
        Vector3 p = pusher.Owner().Position();
        // A hundred moves of 0.05 m carry the pusher from x = -3 to 2.
        pusher.MovePose(p + Vector3{0.05f, 0, 0}, Quaternion::Identity());
        Ticks(1);
    }
    EXPECT_NEAR(pusher.Owner().Position().x, 2, 1e-3);
    // The pusher's front face ends at x = 2.5, so a crate whose centre lies beyond that has been
    // pushed ahead and not passed through.
    EXPECT_GT(crate.Owner().Position().x, 2.5f);
    // The velocity of a kinematic body comes from its movement: 0.05 m / 0.02 s = 2.5 m/s.
    EXPECT_NEAR(pusher.Velocity().x, 2.5f, 0.1f);  // 5 cm a step
}

// The step's pass over the broadphase boxes leaves out a body MovePose already
// placed; every box must still stand where its body is after each step, also
// when the body's pose was set in Bullet straight after MovePose.
TEST_F(BodiesTest, BroadphaseBoxesStandWhereTheBodiesAreAfterEachStep) {
    Ground();
    Rigidbody& mover = Cube("Mover", {0, 0.5f, 0});
    mover.SetKinematic(true);
    // BuiltBody has nothing to return until a step has built the body.
    Ticks(1);
    btRigidBody* body = PhysicsScene::BuiltBody(mover);
    ASSERT_TRUE(body);
    for (int i = 0; i < 12; ++i) {
        const float x = 0.3f * static_cast<float>(i);
        mover.MovePose({x, 0.5f, 0}, Quaternion::Identity());
        // On ticks 1, 4, 7 and 10 the body is moved 5 m away behind MovePose's back, so a box left
        // where MovePose put it would be caught.
        if (i % 3 == 1)
            body->getWorldTransform().getOrigin().setX(x + 5);  // as Bullet alone is fed
        Ticks(1);
        btVector3 lo, hi;
        body->getCollisionShape()->getAabb(body->getWorldTransform(), lo, hi);
        // Bullet widens a stored box by this margin on every side, so the freshly computed bounds
        // need the same widening before an exact comparison.
        const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold,
                                  gContactBreakingThreshold);
        const btBroadphaseProxy* proxy = body->getBroadphaseHandle();
        EXPECT_EQ(proxy->m_aabbMin, lo - threshold) << "tick " << i;
        EXPECT_EQ(proxy->m_aabbMax, hi + threshold) << "tick " << i;
    }
}

TEST_F(BodiesTest, FrozenRotationStaysUprightWhenHitOffCentre) {
    Ground();
    // The unfrozen run comes first as the control: it proves the hit is hard enough to tilt a
    // block that is free to turn.
    for (bool freeze : {false, true}) {
        SCOPED_TRACE(freeze);
        Rigidbody& rb = Cube("Block", {0, 0.5f, 0});
        rb.SetFreezeRotation(freeze);
        Seconds(0.3f);
        // A ball flies into its upper edge.
        auto& ball = SceneObject::Create("Ball");
        // The ball strikes 0.45 m above the block's centre and just under its top at 1.0, which
        // gives the blow its leverage. It has 2.3 m to cover at 15 m/s, so it arrives after about
        // 0.15 s.
        ball.SetPosition({-3, 0.95f, 0});
        auto& brb = ball.AddComponent<Rigidbody>();
        brb.mass = 5;
        // Without gravity the ball keeps its height until the hit.
        brb.useGravity = false;
        ball.AddComponent<SphereCollider>().radius = 0.2f;
        brb.SetVelocity({15, 0, 0});
        Seconds(0.5f);
        float tilt = Quaternion::Angle(rb.Owner().Rotation(), Quaternion::Identity());
        if (freeze) {
            EXPECT_LT(tilt, 0.01f);
        } else {
            EXPECT_GT(tilt, 5.0f);
        }
        SceneObject::Destroy(rb.Owner());
        SceneObject::Destroy(ball);
    }
}

TEST_F(BodiesTest, VelocitySetBeforeTheBodyIsBuiltIsKept) {
    Rigidbody& rb = Cube("Dart", {0, 0, 0}, false);
    rb.SetVelocity({0, 0, 5});  // not in the world yet: built at the next step
    // Before the body exists the getter must return the velocity that is waiting for it.
    EXPECT_EQ(rb.Velocity(), (Vector3{0, 0, 5}));
    Ticks(10);
    // Ten steps of 0.02 s at 5 m/s make 1 m, so the first step already moves at full speed.
    EXPECT_NEAR(rb.Owner().Position().z, 1.0f, 1e-4);
    EXPECT_NEAR(rb.Velocity().z, 5, 1e-5);
}

TEST_F(BodiesTest, PlacingByCodeMovesBodiesAndCollidersAtOnce) {
    Rigidbody& rb = Cube("Body", {0, 0, 0}, false);
    auto& wall = SceneObject::Create("Wall");
    auto& wallCollider = wall.AddComponent<BoxCollider>();
    Ticks(1);
    auto* bodyCollider = rb.Owner().GetComponent<Collider>();
    rb.Owner().SetPosition({0, 0, 20});
    wall.SetPosition({0, 0, -20});
    // No step in between: queries see the new places.
    float d = 0;
    EXPECT_TRUE(HitsAt({0, 0, 10}, {0, 0, 1}, bodyCollider, &d));
    // From z = 10 to the near face at 19.5; the wall mirrors this on the other side.
    EXPECT_NEAR(d, 9.5f, 1e-3);
    EXPECT_TRUE(HitsAt({0, 0, -10}, {0, 0, -1}, &wallCollider, &d));
    EXPECT_NEAR(d, 9.5f, 1e-3);
    // Kinematic bodies too, and rotation counts.
    rb.SetKinematic(true);
    rb.Owner().SetPositionAndRotation({5, 0, 0}, Quaternion::Euler(0, 45, 0));
    EXPECT_TRUE(HitsAt({5, 0, 10}, {0, 0, -1}, bodyCollider, &d));
    // Turned by 45 degrees, the cube points an edge at the ray, half a diagonal or about 0.707 m
    // from its centre.
    EXPECT_NEAR(d, 10 - std::sqrt(0.5f), 1e-3);
}

TEST_F(BodiesTest, DeactivatingRemovesAndActivatingRestores) {
    Rigidbody& rb = Cube("Body", {0, 0, 0}, false);
    auto& wall = SceneObject::Create("Wall");
    wall.SetPosition({0, 0, 5});
    auto& wallCollider = wall.AddComponent<BoxCollider>();
    auto* bodyCollider = rb.Owner().GetComponent<Collider>();
    Ticks(1);
    EXPECT_TRUE(HitsAt({0, 0, -5}, {0, 0, 1}, bodyCollider));
    rb.Owner().SetActive(false);
    // The wall stands behind the body on the same ray, so hitting it shows that the body is gone
    // while the query itself still works.
    EXPECT_TRUE(HitsAt({0, 0, -5}, {0, 0, 1}, &wallCollider));
    wall.SetActive(false);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, 100, hit));
    rb.Owner().SetActive(true);
    EXPECT_TRUE(HitsAt({0, 0, -5}, {0, 0, 1}, bodyCollider));
    // A body switched off comes back at rest.
    rb.SetVelocity({3, 0, 0});
    rb.Owner().SetActive(false);
    // No tick runs between off and on, so the velocity must be cleared by the switching itself.
    // Gravity is off, which keeps the expected value exactly zero.
    rb.Owner().SetActive(true);
    Ticks(1);
    EXPECT_EQ(rb.Velocity(), Vector3{});
}

TEST_F(BodiesTest, ABodyThatSurvivesASceneLoadKeepsMoving) {
    Rigidbody& rb = Cube("Keeper", {0, 10, 0}, false);
    rb.Owner().DontDestroyOnLoad();
    rb.SetVelocity({2, 0, 0});
    Ticks(5);
    // The old world's body cannot be carried over, so a new one has to take on the pose and
    // velocity.
    Load("strip");  // a fresh physics world for the new scene
    EXPECT_EQ(t.world.FindByPath("/Keeper"), &rb.Owner());
    // Read after the load, so the 0.2 m below (5 steps at 2 m/s) measures only movement in the new
    // world.
    float x = rb.Owner().Position().x;
    Ticks(5);
    EXPECT_NEAR(rb.Owner().Position().x - x, 0.2f, 1e-4f);
    EXPECT_NEAR(rb.Velocity().x, 2, 1e-5f);
    // And the new scene's colliders are there for it.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, -5}, {0, 0, 1}, 10, hit));
    EXPECT_EQ(hit.rigidbody, &rb);
}

TEST_F(BodiesTest, ChildCollidersShapeTheirParentsBody) {
    Ground();
    auto& cart = SceneObject::Create("Cart");
    cart.SetPosition({0, 2, 0});
    auto& rb = cart.AddComponent<Rigidbody>();
    auto& left = SceneObject::Create("Left", &cart);
    left.SetLocalPosition({-2, 0, 0});
    left.AddComponent<SphereCollider>();
    auto& right = SceneObject::Create("Right", &cart);
    right.SetLocalPosition({2, 0, 0});
    auto& rightCollider = right.AddComponent<SphereCollider>();
    Seconds(2);
    // Resting on two balls 4 m apart: level, 0.5 m up.
    EXPECT_NEAR(cart.Position().y, 0.5f, 0.05f);
    EXPECT_LT(Quaternion::Angle(cart.Rotation(), Quaternion::Identity()), 1.0f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({2, 5, 0}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.collider, &rightCollider);
    // The collider names the part that was hit, while the rigidbody names the parent's body that
    // owns it.
    EXPECT_EQ(hit.rigidbody, &rb);
    EXPECT_EQ(rightCollider.AttachedRigidbody(), &rb);
    // Ignoring the body skips all its parts.
    ASSERT_TRUE(Physics::Raycast({2, 5, 0}, {0, -1, 0}, 10, hit, false, &rb));
    EXPECT_EQ(hit.collider->Owner().Name(), "Ground");
    // A part moved by code reshapes the body.
    right.SetLocalPosition({3, 0, 0});
    // The moved ball covers x from 2.5 to 3.5. The ray at x = 2 may still reach the ground, so
    // only a hit on this collider is ruled out.
    EXPECT_FALSE(Physics::Raycast({2, 5, 0}, {0, -1, 0}, 10, hit, false, nullptr) &&
                 hit.collider == &rightCollider);
    ASSERT_TRUE(Physics::Raycast({3, 5, 0}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.collider, &rightCollider);
}

// Bullet's own convex ray cast misses long boxes now and then; ours is exact.
TEST_F(BodiesTest, RaysHitLongBoxesExactlyAnywhereAlongThem) {
    auto& road = SceneObject::Create("Road");
    road.SetPositionAndRotation({0, -0.5f, 0}, Quaternion::Euler(0, 30, 0));
    auto& box = road.AddComponent<BoxCollider>();
    box.size = {12, 1, 1000};
    // Local z runs over nearly the whole 1000 m and stays 10 m clear of both ends.
    for (float along = -490; along <= 490; along += 7) {
        Vector3 p = road.TransformPoint({3.3f, 0, along});
        RaycastHit hit;
        // The top face is at y = 0, so a ray of 0.7 m from 0.66 passes it by only 4 cm; a small
        // error in the distance would show as a miss.
        ASSERT_TRUE(Physics::Raycast({p.x, 0.66f, p.z}, {0, -1, 0}, 0.7f, hit)) << along;
        EXPECT_EQ(hit.collider, &box);
        EXPECT_NEAR(hit.point.y, 0, 1e-4);
        EXPECT_NEAR(hit.normal.y, 1, 1e-5);
    }
    // Starting inside a box does not hit it.
    RaycastHit hit;
    // The ray runs from the centre at -0.5 to -0.9, short of the bottom face at -1, so it crosses
    // no face at all.
    EXPECT_FALSE(Physics::Raycast({0, -0.5f, 0}, {0, -1, 0}, 0.4f, hit));
}

TEST_F(BodiesTest, MeshRampLiftsWhatRollsUpIt) {
    // A wedge 10 m long rising to 3 m, as two triangles of its slope.
    auto& ramp = SceneObject::Create("Ramp");
    auto& mesh = ramp.AddComponent<MeshCollider>();
    mesh.vertices = {{-3, 0, 0}, {3, 0, 0}, {3, 3, 10}, {-3, 3, 10}};
    // The two triangles share the diagonal from vertex 0 to vertex 2 and are wound alike.
    mesh.indices = {0, 2, 1, 0, 3, 2};
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 5}, {0, -1, 0}, 20, hit));
    EXPECT_EQ(hit.collider, &mesh);
    // The slope rises 0.3 m per metre, which is 1.5 m at z = 5; doubling the height scale makes it
    // 3, with no tick in between.
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3);
    // Scale applies to the mesh.
    ramp.SetLocalScale({1, 2, 1});
    ASSERT_TRUE(Physics::Raycast({0, 10, 5}, {0, -1, 0}, 20, hit));
    EXPECT_NEAR(hit.point.y, 3.0f, 1e-3);
}

TEST_F(BodiesTest, BadMeshIsLeftOutWithOneLogLine) {
    auto& o = SceneObject::Create("Broken");
    auto& mesh = o.AddComponent<MeshCollider>();
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    // Index 7 points past the three vertices, so building the mesh would read outside the array.
    mesh.indices = {0, 1, 7};
    // Two ticks, because a mesh that is retried each step would log its line twice.
    Ticks(2);
    EXPECT_EQ(t.log.Count("MeshCollider on /Broken left out of the physics world: index 7"), 1u)
        << Log();
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0.2f, 5, 0.2f}, {0, -1, 0}, 10, hit));
}

TEST_F(BodiesTest, TriggerVolumesAreSkippedByRaysUnlessAsked) {
    auto& v = SceneObject::Create("Volume");
    auto& box = v.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {2, 2, 2};
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10, hit));
    // The fifth argument asks for trigger volumes, which are left out by default.
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10, hit, true));
    EXPECT_EQ(hit.collider, &box);
}

TEST_F(BodiesTest, BodiesPassThroughVolumes) {
    auto& v = SceneObject::Create("Volume");
    auto& box = v.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {10, 1, 10};
    Rigidbody& rb = Cube("Cube", {0, 3, 0});
    Seconds(1.5f);
    // A solid box would have stopped the cube with its centre at y = 1; free fall for 1.5 s takes
    // it about 11 m down.
    EXPECT_LT(rb.Owner().Position().y, -2.0f);
}

TEST(PhysicsSceneDeathTest, ASecondSceneInOneWorldIsAProgrammerError) {
    // The block runs in a child process, so the abort does not end the test program. Both results
    // are kept in variables so that the first scene is still alive when the second is installed.
    EXPECT_DEATH(
        {
            World world;
            auto first = InstallPhysics(world);
            auto second = InstallPhysics(world);
        },
        "only one PhysicsScene may run in a world");
}

}  // namespace
}  // namespace curbside
