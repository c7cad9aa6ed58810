// SPDX-License-Identifier: MIT
// Solid contacts against real Bullet: a contact beginning is told once to both
// sides, with the impulse that stopped the body, and not again while the two
// stay pressed together.
#include <vector>

#include "physics_fixture.h"

namespace curbside {
namespace {

class HitLog : public Behaviour {
public:
    std::vector<Collision> hits;
    void OnCollisionEnter(const Collision& hit) override { hits.push_back(hit); }
};

class CollisionsTest : public testing::PhysicsTest {
protected:
    // A wall across +x at x = 5 and a weightless 2 kg cube at the origin.
    void SetUp() override {
        wall = &SceneObject::Create("Wall");
        wall->SetPosition({5.5f, 0, 0});
        wall->AddComponent<BoxCollider>().size = {1, 10, 10};
        wallLog = &wall->AddComponent<HitLog>();
        auto& cube = SceneObject::Create("Cube");
        body = &cube.AddComponent<Rigidbody>();
        body->mass = 2;
        body->useGravity = false;
        cube.AddComponent<BoxCollider>();
        cubeLog = &cube.AddComponent<HitLog>();
    }
    SceneObject* wall = nullptr;
    Rigidbody* body = nullptr;
    HitLog* wallLog = nullptr;
    HitLog* cubeLog = nullptr;
};

TEST_F(CollisionsTest, AHitIsToldOnceToBothSidesWithTheImpulseThatStoppedTheBody) {
    for (float speed : {2.0f, 12.0f}) {
        SCOPED_TRACE(speed);
        cubeLog->hits.clear();
        wallLog->hits.clear();
        body->Owner().SetPosition({0, 0, 0});
        body->SetVelocity({speed, 0, 0});
        Seconds(3);
        ASSERT_EQ(cubeLog->hits.size(), 1u);
        ASSERT_EQ(wallLog->hits.size(), 1u);
        const Collision& hit = cubeLog->hits[0];
        // The wall takes all of the cube's 2 kg times its speed.
        EXPECT_NEAR(hit.impulse, 2 * speed, 0.25f * speed);
        EXPECT_EQ(hit.collider, wall->GetComponent<BoxCollider>());
        EXPECT_EQ(hit.rigidbody, nullptr);
        EXPECT_NEAR(hit.point.x, 5, 0.1f);
        EXPECT_EQ(wallLog->hits[0].rigidbody, body);
        EXPECT_EQ(wallLog->hits[0].impulse, hit.impulse);
    }
}

// Pressed against the wall by a steady push, the cube hits it once; pulled
// away and sent back, it hits it again.
TEST_F(CollisionsTest, APairPressedTogetherIsNotToldAgainUntilItComesApart) {
    body->SetVelocity({4, 0, 0});
    for (int i = 0; i < 100; ++i) {
        body->AddForce({20, 0, 0});
        Ticks(1);
    }
    EXPECT_EQ(cubeLog->hits.size(), 1u);
    body->SetVelocity({-3, 0, 0});
    Seconds(0.5f);
    body->SetVelocity({3, 0, 0});
    Seconds(2);
    EXPECT_EQ(cubeLog->hits.size(), 2u);
}

}  // namespace
}  // namespace curbside
