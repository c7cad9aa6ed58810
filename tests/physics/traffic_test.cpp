// SPDX-License-Identifier: MIT
// Traffic cars on a 40 m square loop: a whole lap in the lane, stopping for
// what stands ahead (another body, the player's car, the car in front) and
// going on when it leaves, and hiding with the traffic object.
#include <algorithm>
#include <cmath>

#include "physics_fixture.h"
#include "platform/camera.h"
#include "platform/traffic.h"
#include "platform/vehicle.h"

namespace curbside {
namespace {

class TrafficTest : public testing::PhysicsTest {
protected:
    void SetUp() override { Load("traffic"); }
    TrafficCar& Cab() { return *Find("/Traffic/Cab").GetComponent<TrafficCar>(); }
    Vector3 CabAt() { return Find("/Traffic/Cab").Position(); }
    // How far a point is from the loop A-B-C-D-A.
    static float OffLane(Vector3 p) {
        const Vector3 pts[] = {{0, 0, 0}, {0, 0, 40}, {40, 0, 40}, {40, 0, 0}};
        float best = INFINITY;
        for (int i = 0; i < 4; ++i) {
            Vector3 a = pts[i], b = pts[(i + 1) % 4];
            float t = std::clamp(Dot(p - a, b - a) / (b - a).SqrMagnitude(), 0.0f, 1.0f);
            best = std::min(best, Distance(p, a + (b - a) * t));
        }
        return best;
    }
    SceneObject& Block(Vector3 at) {
        auto& o = SceneObject::Create("Block");
        o.SetPosition(at);
        o.AddComponent<Rigidbody>().isKinematic = true;
        o.AddComponent<BoxCollider>().size = {2, 2, 2};
        return o;
    }
};

TEST_F(TrafficTest, DrivesTheWholeLoopInItsLane) {
    Ticks(1);
    Vector3 start = CabAt();
    float worst = 0;
    int ticks = 0;
    while (Cab().Travelled() < 160 && ticks++ < 40 * 50) {
        Ticks(1);
        worst = std::max(worst, OffLane(CabAt()));
    }
    EXPECT_LT(worst, 1e-3f);
    EXPECT_LT(Distance(CabAt(), start), 0.3f);  // round and back
    EXPECT_NEAR(Cab().Speed(), 36, 0.01f);
    // 10 m/s reached at 3 m/s² after 16.7 m, then 143.3 m at 10 m/s.
    EXPECT_NEAR(static_cast<float>(ticks) * 0.02f, 10.0f / 3 + 143.3f / 10, 0.2f);
}

TEST_F(TrafficTest, WheelsRollWithTheDistanceDriven) {
    SceneObject& wheel = SceneObject::Create("Wheel", &Find("/Traffic/Cab"));
    Cab().wheels = {Ref<SceneObject>(&wheel)};
    Cab().wheelRadius = 0.5f;
    // Rolling d metres turns a wheel of radius r by d / r radians about its axle,
    // its x axis, tick by tick from the start through several whole turns.
    double worst = 0;
    for (int i = 0; i < 150; ++i) {
        Ticks(1);
        const double half = Cab().Travelled() / (2.0 * 0.5);
        const Quaternion q = wheel.LocalRotation();
        const double s = std::sin(half), c = std::cos(half);
        // q and -q are one rotation.
        const double sign = q.w * c + q.x * s < 0 ? -1 : 1;
        worst = std::max({worst, std::abs(q.x - sign * s), std::abs(q.w - sign * c),
                          std::abs(static_cast<double>(q.y)), std::abs(static_cast<double>(q.z))});
    }
    ASSERT_GT(Cab().Travelled(), 4 * kPi * 0.5f) << "it drove two turns of the wheel";
    EXPECT_LT(worst, 1e-5);
}

// Out of every view the wheels stand; the car's first ticks in a view set them
// from all it drove.
TEST_F(TrafficTest, WheelsComingIntoViewAreSetFromTheDistanceDriven) {
    SceneObject& wheel = SceneObject::Create("Wheel", &Find("/Traffic/Cab"));
    Cab().wheels = {Ref<SceneObject>(&wheel)};
    Cab().wheelRadius = 0.5f;
    auto& eye = SceneObject::Create("Eye");
    eye.AddComponent<Camera>();
    eye.SetPositionAndRotation({20, 5, -60}, Quaternion::Euler(0, 180, 0));  // looking away
    Seconds(3);
    EXPECT_EQ(wheel.LocalRotation(), Quaternion::Identity());
    eye.SetRotation(Quaternion::Identity());  // towards the loop
    Ticks(4);
    const float half = Cab().Travelled() / (2 * 0.5f);
    const Quaternion q = wheel.LocalRotation();
    EXPECT_GT(Cab().Travelled(), 10);
    EXPECT_NEAR(std::abs(q.x * std::sin(half) + q.w * std::cos(half)), 1, 1e-5f);
}

TEST_F(TrafficTest, FacesAlongTheLane) {
    Seconds(2);
    EXPECT_GT(Find("/Traffic/Cab").Forward().z, 0.99f);  // first leg runs along +z
    Seconds(4.5f);  // past the corner at B, on the leg along +x
    EXPECT_GT(Find("/Traffic/Cab").Forward().x, 0.99f);
}

TEST_F(TrafficTest, StopsBehindAnObstacleAndGoesOnWhenItLeaves) {
    auto& block = Block({0, 1, 30});
    Seconds(8);
    EXPECT_TRUE(Cab().Blocked());
    EXPECT_EQ(Cab().Speed(), 0);
    float nose = CabAt().z + Cab().halfSize.z;
    EXPECT_NEAR(29 - nose, Cab().stopGap, 0.5f);
    float stoppedAt = Cab().Travelled();
    Seconds(1);
    EXPECT_EQ(Cab().Travelled(), stoppedAt);
    block.SetActive(false);
    Seconds(5);
    EXPECT_FALSE(Cab().Blocked());
    EXPECT_NEAR(Cab().Speed(), 36, 0.01f);
    EXPECT_GT(Cab().Travelled(), stoppedAt + 30);
}

// A car finds its point from the lane segment it stood on: whatever segment it
// starts the search from, the point is the one a search from scratch finds, on
// the corners, past the end of a lap and before its start.
TEST_F(TrafficTest, PointsFromAnySegmentAreThePointsOfTheLane) {
    const TrafficLane& lane = *Find("/Traffic/Loop").GetComponent<TrafficLane>();
    for (float d : {0.0f, 12.5f, 39.99f, 40.0f, 40.01f, 80.0f, 159.99f, 160.0f, 170.0f, -5.0f}) {
        for (size_t from : {size_t{0}, size_t{1}, size_t{2}, size_t{3}, size_t{9}}) {
            size_t segment = from;
            const Vector3 p = lane.PointAt(d, segment);
            EXPECT_EQ(p, lane.PointAt(d)) << d << " from segment " << from;
            EXPECT_EQ(lane.PointAt(d, segment), p) << d << " again from " << segment;
            EXPECT_LT(segment, 4u);
        }
    }
}

// Something put in the lane ahead of a car at full speed, a little further than
// it needs to stop, is seen in time on whichever tick it appears: the car stops
// stopGap short of it without a sudden stop (the sweep's own error alone lets a
// tick brake somewhat harder than its braking).
TEST_F(TrafficTest, BrakesInTimeForWhatAppearsAhead) {
    for (int tick = 0; tick < 8; ++tick) {
        SCOPED_TRACE(tick);
        SetUp();
        Seconds(4);
        Ticks(tick);
        ASSERT_NEAR(Cab().Speed(), 36, 0.01f);
        // Braking from 10 m/s at 8 m/s² takes 6.25 m, and it stops stopGap short.
        const float face = CabAt().z + Cab().halfSize.z + 6.25f + Cab().stopGap + 1;
        Block({0, 1, face + 1});
        float hardest = 0;  // m/s² while it still runs faster than 3 m/s
        for (int i = 0; i < 100; ++i) {
            const float was = Cab().Speed() / 3.6f;
            Ticks(1);
            if (was > 3) hardest = std::max(hardest, (was - Cab().Speed() / 3.6f) / kTick);
        }
        EXPECT_LT(hardest, Cab().braking * 2);
        EXPECT_EQ(Cab().Speed(), 0);
        EXPECT_NEAR(face - (CabAt().z + Cab().halfSize.z), Cab().stopGap, 0.5f);
    }
}

// A dynamic body that has lain still long enough rests in Bullet's tree of static
// things, which a car's look ahead does not walk: it is still seen.
TEST_F(TrafficTest, StopsForABodyThatCameToRest) {
    auto& crate = SceneObject::Create("Crate");
    crate.SetPosition({0, 1.5f, 30});
    crate.AddComponent<Rigidbody>().mass = 50;
    crate.AddComponent<BoxCollider>().size = {2, 2, 2};
    Seconds(8);
    const btRigidBody* body = PhysicsScene::BuiltBody(*crate.GetComponent<Rigidbody>());
    ASSERT_TRUE(body);
    ASSERT_TRUE(SceneBroadphase::AtRest(body->getBroadphaseHandle())) << "the crate sleeps";
    EXPECT_TRUE(Cab().Blocked());
    EXPECT_EQ(Cab().Speed(), 0);
    EXPECT_NEAR(29 - (CabAt().z + Cab().halfSize.z), Cab().stopGap, 0.5f);
}

// A car looks ahead with one sweep along a straight stretch and in pieces round
// a corner: the lane tells which, and what stands just past a corner is seen.
TEST_F(TrafficTest, SeesWhatStandsJustRoundACorner) {
    const TrafficLane& lane = *Find("/Traffic/Loop").GetComponent<TrafficLane>();
    struct Case {
        float from, to;
        bool straight;
    };
    const Case cases[] = {
        {5, 20, true}, {30, 45, false}, {40, 55, true}, {165, 180, true}, {150, 165, false}};
    for (const Case& c : cases)
        EXPECT_EQ(lane.Straight(c.from, c.to), c.straight) << c.from << ".." << c.to;

    Block({6, 1, 40});  // on the second leg, 5 m past the corner at B; its near face 45 m along
    Seconds(8);
    EXPECT_TRUE(Cab().Blocked());
    EXPECT_EQ(Cab().Speed(), 0);
    float nose = Cab().Distance() + Cab().halfSize.z;
    EXPECT_LT(nose, 45);
    EXPECT_GT(nose, 45 - Cab().stopGap - 1.5f);
}

// A look ahead meets bodies by the boxes the last step left them, and also a
// body put somewhere by hand since: it need not wait for the next step.
TEST_F(TrafficTest, ALookSeesABodyMovedByHandBeforeTheNextStep) {
    auto& block = Block({20, 1, -30});  // well off the lane
    Ticks(2);
    PhysicsScene* scene = PhysicsScene::Current();
    ASSERT_TRUE(scene);
    const Rigidbody* cab = Find("/Traffic/Cab").GetComponent<Rigidbody>();
    float d = -1;
    auto sees = [&] {
        return scene->SweepBox({0, 0.7f, 5}, {0.9f, 0.56f, 0.1f}, Quaternion::Identity(), {0, 0, 1},
                               20, cab, d);
    };
    EXPECT_FALSE(sees());
    block.SetPosition({0, 1, 15});  // its near face 14 m up the first leg
    EXPECT_TRUE(sees());
    EXPECT_NEAR(d, 14 - 5.1f, 0.2f);
    block.SetPosition({20, 1, -30});
    EXPECT_FALSE(sees());
}

TEST_F(TrafficTest, StopsForThePlayersCarWithoutTouchingIt) {
    ASSERT_TRUE(t.world.LoadAdditive(std::filesystem::path(CURBSIDE_TEST_DIR) /
                                     "physics/fixtures/parked_car.json"))
        << Log();
    auto& car = Find("/Car");
    car.SetPositionAndRotation({0, 0.2f, 25}, Quaternion::Euler(0, 90, 0));  // across the lane
    Seconds(1);
    Vector3 parked = car.Position();
    Seconds(8);
    EXPECT_EQ(Cab().Speed(), 0);
    EXPECT_TRUE(Cab().Blocked());
    EXPECT_LT(Distance(car.Position(), parked), 0.02f);
    // The player drives off; the cab goes on.
    car.GetComponent<VehicleController>()->SetSpeed(40);
    Seconds(3);
    EXPECT_GT(Cab().Speed(), 20);
}

TEST_F(TrafficTest, CarsQueueBehindEachOther) {
    auto& traffic = Find("/Traffic");
    auto& lane = *Find("/Traffic/Loop").GetComponent<TrafficLane>();
    std::vector<TrafficCar*> cars{&Cab()};
    for (int i = 1; i < 6; ++i) {
        auto& o = SceneObject::Create("Car" + std::to_string(i), &traffic);
        o.AddComponent<Rigidbody>().isKinematic = true;
        o.AddComponent<BoxCollider>().size = {1.8f, 1.2f, 4.2f};
        auto& c = o.AddComponent<TrafficCar>();
        c.lane = Ref<TrafficLane>(&lane);
        c.startDistance = -9.0f * static_cast<float>(i);  // behind the cab, round the loop
        c.cruiseSpeed = static_cast<float>(36 + 4 * i);   // faster ones behind catch up
        cars.push_back(&c);
    }
    Block({0, 1, 30});
    Seconds(30);
    for (size_t i = 0; i < cars.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cars[i]->Speed(), 0);
        EXPECT_TRUE(cars[i]->Blocked());
        EXPECT_NEAR(cars[i]->GapAhead(), cars[i]->stopGap, 0.5f);
        EXPECT_LT(OffLane(cars[i]->Owner().Position()), 1e-3f);
    }
}

TEST_F(TrafficTest, HiddenTrafficKeepsItsPlaceAndGoesOn) {
    Seconds(3);
    float d = Cab().Distance();
    Vector3 at = CabAt();
    Find("/Traffic").SetActive(false);
    RaycastHit hit;
    EXPECT_FALSE(
        Physics::Raycast(at + Vector3{0, 5, 0}, {0, -1, 0}, 4.5f, hit));  // its body is gone
    Seconds(3);
    EXPECT_EQ(Cab().Distance(), d);
    Find("/Traffic").SetActive(true);
    ASSERT_TRUE(Physics::Raycast(at + Vector3{0, 5, 0}, {0, -1, 0}, 4.5f, hit));
    EXPECT_EQ(hit.collider->Owner().Name(), "Cab");
    Seconds(1);
    EXPECT_GT(Cab().Distance(), d + 5);
    EXPECT_LT(OffLane(CabAt()), 1e-3f);
}

}  // namespace
}  // namespace curbside
