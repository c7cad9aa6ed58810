// SPDX-License-Identifier: MIT
// Short rays that skip volumes look at the static scenery through its grid and
// at bodies through the broadphase's tree of moving things: they must meet what a
// walk of the whole broadphase meets, while the scenery comes, goes and moves.
#include <random>

#include "physics/ray_query.h"
#include "physics_fixture.h"

namespace curbside {
namespace {

class SceneryRaysTest : public testing::PhysicsTest {
protected:
    // A small town: ground, a long road at an angle, blocks, posts, a ball, a
    // ramp, a parked crate that comes to rest, a kinematic van and a volume.
    void SetUp() override {
        Box("Ground", {0, -0.5f, 0}, {300, 1, 300}, 0);
        Box("Road", {0, 0.05f, 0}, {10, 0.1f, 1000}, 30);
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> at(-50, 50), size(0.3f, 14), yaw(0, 90);
        for (int i = 0; i < 80; ++i) {
            const Vector3 s{size(rng), size(rng), size(rng)};
            statics_.push_back(&Box("Block", {at(rng), s.y / 2, at(rng)}, s, yaw(rng)));
        }
        auto& ball = SceneObject::Create("Ball");
        ball.SetPosition({5, 1, 5});
        ball.AddComponent<SphereCollider>().radius = 1;
        auto& ramp = SceneObject::Create("Ramp");
        ramp.SetPosition({-20, 0, 10});
        auto& mesh = ramp.AddComponent<MeshCollider>();
        mesh.vertices = {{-3, 0, 0}, {3, 0, 0}, {3, 3, 10}, {-3, 3, 10}};
        mesh.indices = {0, 2, 1, 0, 3, 2};
        auto& crate = Box("Crate", {10, 1, -10}, {2, 2, 2}, 0);
        crate.AddComponent<Rigidbody>().mass = 50;
        auto& van = Box("Van", {-10, 1.5f, -10}, {2, 3, 5}, 20);
        van.AddComponent<Rigidbody>().isKinematic = true;
        auto& volume = SceneObject::Create("Volume");
        volume.SetPosition({0, 2, 0});
        auto& box = volume.AddComponent<BoxCollider>();
        box.size = {8, 4, 8};
        box.isTrigger = true;
    }
    SceneObject& Box(const char* name, Vector3 at, Vector3 size, float yaw) {
        auto& o = SceneObject::Create(name);
        o.SetPositionAndRotation(at, Quaternion::Euler(0, yaw, 0));
        o.AddComponent<BoxCollider>().size = size;
        return o;
    }

    // Random rays in and round the town, mostly short; each against the whole walk.
    void ExpectTheWholeWalksHits(int rays) {
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> at(-60, 60), up(-1, 16), unit(-1, 1), len(0.1f, 12);
        const Vector3 aims[] = {{10, 1, -10}, {-10, 1.5f, -10}, {5, 1, 5}, {-20, 1.5f, 15}};
        int hits = 0;
        for (int i = 0; i < rays; ++i) {
            Vector3 from{at(rng), up(rng), at(rng)};
            Vector3 dir = Vector3{unit(rng), unit(rng), unit(rng)}.Normalized();
            float reach = i % 10 == 0 ? 150 : len(rng);
            if (i % 4 == 1) {  // at one of the small things, from a few metres off
                const Vector3 aim = aims[static_cast<size_t>(i / 4) % std::size(aims)];
                from = aim - dir * 6;
                reach = 8;
            }
            float expected = 0;
            const bool hit = WholeWalk(from, from + dir * reach, expected);
            RaycastHit got;
            ASSERT_EQ(Physics::Raycast(from, dir, reach, got), hit) << "ray " << i;
            if (!hit) continue;
            ++hits;
            EXPECT_NEAR(got.distance, expected * reach, Tolerance(got)) << "ray " << i;
        }
        EXPECT_GT(hits, rays / 5);  // the town is in the way of many of them
    }
    // Bullet's convex ray cast, which bodies and balls go through, lands up to a
    // centimetre or so off depending on the compiler and on what was met before
    // it; boxes and meshes are exact.
    static float Tolerance(const RaycastHit& hit) {
        const bool convex = hit.rigidbody || dynamic_cast<const SphereCollider*>(hit.collider);
        return convex ? 0.03f : 1e-3f;
    }
    // Every solid thing along from..to, found walking both broadphase trees whole.
    static bool WholeWalk(Vector3 from, Vector3 to, float& fraction) {
        struct Solid : btCollisionWorld::ClosestRayResultCallback {
            using ClosestRayResultCallback::ClosestRayResultCallback;
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                return !PhysicsScene::IsTrigger(o) &&
                       ClosestRayResultCallback::needsCollision(proxy);
            }
        } solid(ToBt(from), ToBt(to));
        solid.m_collisionFilterGroup = solid.m_collisionFilterMask = -1;
        PhysicsScene::Current()->Sync();
        CastRay(PhysicsScene::Current()->BulletWorld(), ToBt(from), ToBt(to), solid);
        fraction = solid.m_closestHitFraction;
        return solid.hasHit();
    }
    std::vector<SceneObject*> statics_;
};

TEST_F(SceneryRaysTest, MeetWhatTheWholeBroadphaseMeets) {
    ExpectTheWholeWalksHits(3000);  // just built: the scenery still in the moving tree
    Seconds(8);                     // everything at rest in the tree of static things
    ASSERT_TRUE(SceneBroadphase::AtRest(
        PhysicsScene::BuiltBody(*Find("/Crate").GetComponent<Rigidbody>())->getBroadphaseHandle()));
    ExpectTheWholeWalksHits(3000);
}

TEST_F(SceneryRaysTest, SeeTheSceneryAsItComesGoesAndMoves) {
    Seconds(1);
    ExpectTheWholeWalksHits(500);
    for (size_t i = 0; i < statics_.size(); i += 3)
        statics_[i]->SetPosition(statics_[i]->Position() + Vector3{7, 0, -5});
    ExpectTheWholeWalksHits(500);
    Ticks(3);  // the moved ones at rest in the tree of static things again
    ExpectTheWholeWalksHits(500);
    for (size_t i = 1; i < statics_.size(); i += 3) statics_[i]->SetActive(false);
    Box("Newcomer", {0, 2, 0}, {30, 4, 1}, 45);
    ExpectTheWholeWalksHits(500);

    // A wall put up in the middle of a street is hit at once, where it is moved
    // to, and not once taken away.
    RaycastHit hit;
    const Vector3 from{100, 3, 100};
    EXPECT_FALSE(Physics::Raycast(from, {0, 0, 1}, 4, hit));
    SceneObject& wall = Box("Wall", {100, 3, 102}, {4, 6, 0.5f}, 0);
    ASSERT_TRUE(Physics::Raycast(from, {0, 0, 1}, 4, hit));
    EXPECT_NEAR(hit.distance, 1.75f, 1e-3f);
    Ticks(3);
    wall.SetPosition({100, 3, 103});
    Ticks(3);
    ASSERT_TRUE(Physics::Raycast(from, {0, 0, 1}, 4, hit));
    EXPECT_NEAR(hit.distance, 2.75f, 1e-3f);
    SceneObject::Destroy(wall);
    EXPECT_FALSE(Physics::Raycast(from, {0, 0, 1}, 4, hit));
}

// Rays gathered for near one place meet what each would meet on its own, inside
// the box and out of it, with the car that casts them left out.
TEST_F(SceneryRaysTest, RaysNearOnePlaceMeetWhatTheyMeetAlone) {
    Seconds(8);
    PhysicsScene& scene = *PhysicsScene::Current();
    const Rigidbody* van = Find("/Van").GetComponent<Rigidbody>();
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> at(-50, 50), up(0, 6), unit(-1, 1), len(0.1f, 9);
    int inside = 0, hits = 0;
    for (int place = 0; place < 200; ++place) {
        // Now and then at the van, as the camera's car, or at the crate at rest.
        Vector3 centre{at(rng), up(rng), at(rng)};
        if (place % 5 < 2) centre = place % 5 ? Vector3{10, 1, -10} : Vector3{-10, 1.5f, -10};
        const Vector3 half{4, 2, 4};
        SolidsNear near;
        ASSERT_TRUE(scene.GatherNear(centre - half, centre + half, near));
        for (int i = 0; i < 10; ++i) {
            const Vector3 from = centre + Vector3{unit(rng) * 4, unit(rng) * 2, unit(rng) * 4};
            const Vector3 dir = Vector3{unit(rng), unit(rng), unit(rng)}.Normalized();
            const float reach = len(rng);
            const Vector3 end = from + dir * reach;
            inside += std::abs(end.x - centre.x) <= 4 && std::abs(end.y - centre.y) <= 2 &&
                      std::abs(end.z - centre.z) <= 4;
            RaycastHit alone, gathered;
            const bool hit = Physics::Raycast(from, dir, reach, alone, false, van);
            ASSERT_EQ(scene.Raycast(near, from, dir, reach, gathered, van), hit)
                << "place " << place << " ray " << i;
            if (!hit) continue;
            ++hits;
            EXPECT_EQ(gathered.collider, alone.collider) << "place " << place << " ray " << i;
            EXPECT_NEAR(gathered.distance, alone.distance, Tolerance(alone));
        }
    }
    EXPECT_GT(inside, 500);
    EXPECT_GT(hits, 300);

    // Walking along, as the camera does, with a wall put up on the way.
    for (int step = 0; step < 400; ++step) {
        if (step == 200) Box("Roadblock", {0, 1, 10}, {8, 2, 0.5f}, 0);
        const Vector3 centre{-40 + 0.2f * static_cast<float>(step), 1.5f, 10 + unit(rng)};
        const Vector3 half{3.5f, 1.2f, 3.5f};
        SolidsNear near;
        ASSERT_TRUE(scene.GatherNear(centre - half, centre + half, near));
        for (int i = 0; i < 3; ++i) {
            const Vector3 from = centre + Vector3{unit(rng) * 3, unit(rng), unit(rng) * 3};
            const Vector3 dir = Vector3{unit(rng), unit(rng) * 0.3f, unit(rng)}.Normalized();
            RaycastHit alone, gathered;
            const bool hit = Physics::Raycast(from, dir, 3, alone, false, van);
            ASSERT_EQ(scene.Raycast(near, from, dir, 3, gathered, van), hit) << "step " << step;
            if (hit) {
                EXPECT_EQ(gathered.collider, alone.collider) << "step " << step;
            }
        }
    }

    // Something built after the gathering is not missed.
    SolidsNear near;
    ASSERT_TRUE(scene.GatherNear({96, 0, 96}, {104, 6, 104}, near));
    Box("Wall", {100, 3, 102}, {4, 6, 0.5f}, 0);
    RaycastHit hit;
    ASSERT_TRUE(scene.Raycast(near, {100, 3, 100}, {0, 0, 1}, 3, hit, nullptr));
    EXPECT_NEAR(hit.distance, 1.75f, 1e-3f);
}

// Gathered without the car the rays look through, a place with nothing else
// there is empty, until another body comes into it.
TEST_F(SceneryRaysTest, GatheringLeavesOutTheCarItLooksThrough) {
    Seconds(1);
    PhysicsScene& scene = *PhysicsScene::Current();
    SceneObject& van = Find("/Van");
    const Rigidbody* car = van.GetComponent<Rigidbody>();
    van.SetPosition({100, 20, 100});  // above the town, on its own
    const Vector3 lo{96, 17, 94}, hi{104, 23, 106};
    SolidsNear near;
    ASSERT_TRUE(scene.GatherNear(lo, hi, near));
    EXPECT_FALSE(near.Empty());
    ASSERT_TRUE(scene.GatherNear(lo, hi, near, car));
    EXPECT_TRUE(near.Empty());
    RaycastHit hit;
    EXPECT_FALSE(scene.Raycast(near, {100, 20, 95}, {0, 0, 1}, 10, hit, car));
    // The same gathering does not stand for rays that would meet the car.
    ASSERT_TRUE(scene.Raycast(near, {100, 20, 95}, {0, 0, 1}, 10, hit, nullptr));
    EXPECT_EQ(hit.rigidbody, car);

    Find("/Crate").SetPosition({100, 20, 104});
    ASSERT_TRUE(scene.GatherNear(lo, hi, near, car));
    EXPECT_FALSE(near.Empty());
    ASSERT_TRUE(scene.Raycast(near, {100, 20, 95}, {0, 0, 1}, 10, hit, car));
    EXPECT_EQ(hit.rigidbody, Find("/Crate").GetComponent<Rigidbody>());
    EXPECT_NEAR(hit.distance, 8, 0.03f);
}

// Each object is handed out once however many of the looked-at cells it covers,
// and a box over too many cells is left to the tree.
TEST(SceneryGridTest, VisitsEachMeetingObjectOnceAndRefusesLongBoxes) {
    btBoxShape small(btVector3(1, 1, 1)), big(btVector3(30, 1, 30)), huge(btVector3(900, 1, 900));
    btCollisionObject objects[3];
    btBroadphaseProxy proxies[3];
    const btCollisionShape* shapes[3] = {&small, &big, &huge};
    SceneryGrid grid;
    for (int i = 0; i < 3; ++i) {
        objects[i].setCollisionShape(const_cast<btCollisionShape*>(shapes[i]));
        shapes[i]->getAabb(btTransform::getIdentity(), proxies[i].m_aabbMin, proxies[i].m_aabbMax);
        objects[i].setBroadphaseHandle(&proxies[i]);
        grid.Add(objects[i]);
    }
    grid.Finish();
    int seen[3] = {};
    auto count = [&](const SceneryGrid::Entry& e) { ++seen[e.proxy - proxies]; };
    ASSERT_TRUE(grid.ForEachMeeting({-12, 0, -12}, {12, 0.5f, 12}, count));
    EXPECT_EQ(seen[0], 1);
    EXPECT_EQ(seen[1], 1);
    EXPECT_EQ(seen[2], 1);
    ASSERT_TRUE(grid.ForEachMeeting({20, 0, 20}, {25, 0.5f, 25}, count));
    EXPECT_EQ(seen[0], 1);  // not there
    EXPECT_EQ(seen[1], 2);
    EXPECT_EQ(seen[2], 2);
    EXPECT_FALSE(grid.ForEachMeeting({-30, 0, -30}, {30, 0.5f, 30}, count));
    EXPECT_EQ(seen[1], 2);
}

}  // namespace
}  // namespace curbside
