// SPDX-License-Identifier: MIT
// Cars on the 420 m test strip: driving, neutral, engine, speed, nitro,
// steering, the computer driver, the registry and determinism.
#include <cmath>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/state_dump.h"
#include "physics/car_dump.h"
#include "physics/vehicle_physics.h"
#include "physics_fixture.h"
#include "platform/vehicle.h"

namespace curbside {
namespace {

// Counts how often the object it is added to enters a trigger tagged Finish. Other triggers return
// before either field changes, so enters can end a driving loop.
class FinishWatch : public Behaviour {
public:
    int enters = 0;
    // Stays -1 until the first Finish trigger, then holds the fixed tick of the latest one.
    int64_t tick = -1;
    void OnTriggerEnter(Collider& c) override {
        if (!c.CompareTag("Finish")) return;
        ++enters;
        tick = Time::FixedTicks();
    }
};

// Each test starts with the car from the strip scene, settled for a second. The helpers look the
// car up by path on each call and keep no pointer, so they still work after a test loads the scene
// again.
class VehiclesTest : public testing::PhysicsTest {
protected:
    void SetUp() override {
        Load("strip");
        Seconds(1);  // settle on the suspension
    }
    SceneObject& CarObject() { return Find("/Car"); }
    // The component is dereferenced unchecked, so /Car must carry a VehicleController.
    VehicleController& Car() { return *CarObject().GetComponent<VehicleController>(); }
    Vector3 Pos() { return CarObject().Position(); }
    // The input stays held after this returns. A test can still ask Boosting() afterwards, but
    // must set another input before the car will coast.
    void Drive(VehicleInput in, float seconds) {
        Car().SetInput(in);
        Seconds(seconds);
    }
    // Back to the start line, at rest.
    void Reset(Vector3 at = {0, 0.2f, 0}, float yaw = 0) {
        // Pedals go up first, or the settling second below would drive the car off again. Gear and
        // engine are not touched here, so a test that changed them must put them back itself.
        Car().SetInput({});
        CarObject().SetPositionAndRotation(at, Quaternion::Euler(0, yaw, 0));
        Car().SetSpeed(0);
        Seconds(1);
    }
    static VehicleInput Throttle(float steer = 0) {
        VehicleInput in;
        in.throttle = 1;
        in.steer = steer;
        return in;
    }
};

TEST_F(VehiclesTest, RestsLevelOnFourWheels) {
    EXPECT_EQ(Car().WheelsOnGround(), 4);
    EXPECT_LT(Quaternion::Angle(CarObject().Rotation(), Quaternion::Identity()), 1.0f);
    EXPECT_NEAR(Car().Speed(), 0, 0.2f);
    EXPECT_TRUE(Car().EngineRunning());
    EXPECT_FALSE(Car().NeutralGear());
}

TEST_F(VehiclesTest, TheStateDumpNamesTheGearAsTheCarDrivesIt) {
    VehicleInput brake;
    brake.brake = 1;
    EXPECT_EQ(GearName(Car()), "D");  // at rest, nothing held
    // No tick runs between setting the input and asking for the gear, so the name has to follow
    // from the held input and the present speed.
    Car().SetInput(brake);
    EXPECT_EQ(GearName(Car()), "R");  // the brake at a standstill reverses
    Car().StopEngine();
    EXPECT_EQ(GearName(Car()), "D");  // ... but not with the engine off
    Car().StartEngine();
    Drive(Throttle(), 2);
    Car().SetInput(brake);
    EXPECT_EQ(GearName(Car()), "D");  // braking while rolling forward
    Car().SetNeutralGear(true);
    EXPECT_EQ(GearName(Car()), "N");
    Car().SetNeutralGear(false);
    Reset();
    Drive(brake, 2);
    // With the brake released, the negative speed is what is left to give R. A rule that looked at
    // the pedal alone would answer D here.
    Car().SetInput({});
    EXPECT_LT(Car().Speed(), -1);
    EXPECT_EQ(GearName(Car()), "R");  // rolling back with the pedals up
}

TEST_F(VehiclesTest, TheStateDumpListsEveryCarInPlay) {
    nlohmann::json cars = StateDump(t.world)["cars"];
    ASSERT_EQ(cars.size(), 1u);
    EXPECT_EQ(cars[0]["path"], "/Car");
    EXPECT_EQ(cars[0]["wheelsOnGround"], 4);
    EXPECT_EQ(cars[0]["engineOn"], true);
    EXPECT_EQ(cars[0]["nitro"], 100);
    // Compared with the registry rather than with true, so the check is that the dump and the
    // registry agree.
    EXPECT_EQ(cars[0]["player"], VehicleRegistry::ActivePlayerVehicle().TryGet() == &Car());
    Vector3 at = Pos();
    // The expected numbers go through StateDumpFloat as well, since raw floats need not equal what
    // the dump writes.
    EXPECT_EQ(cars[0]["position"],
              nlohmann::json({StateDumpFloat(at.x), StateDumpFloat(at.y), StateDumpFloat(at.z)}));
    CarObject().SetActive(false);
    // With no car in play the key is still there and holds an empty array, not null.
    EXPECT_EQ(StateDump(t.world)["cars"], nlohmann::json::array());
}

TEST_F(VehiclesTest, WheelModelsDoNotHideTheGroundContacts) {
    // Placing the wheel models after a step must not make the car look airborne.
    for (const char* name : {"FL", "FR", "RL", "RR"})
        Car().wheels.emplace_back(&SceneObject::Create(name, &CarObject()));
    Seconds(0.5);
    EXPECT_EQ(Car().WheelsOnGround(), 4);
}

// The wheel models stand where Bullet's own wheel transforms put them, steered,
// rolling and on the suspension, whether straight under the car or deeper.
TEST_F(VehiclesTest, WheelModelsFollowTheSimulatedWheels) {
    // A parent that is itself shifted and turned 10 degrees inside the car. The RR model hangs
    // under it, so a pose worked out relative to the car but written as the wheel's local pose
    // would be wrong for that wheel.
    SceneObject& group = SceneObject::Create("Axles", &CarObject());
    group.SetLocalPosition({0, 0.1f, 0.2f});
    group.SetLocalRotation(Quaternion::Euler(0, 10, 0));
    const char* names[] = {"FL", "FR", "RL", "RR"};
    for (int i = 0; i < 4; ++i)
        Car().wheels.emplace_back(&SceneObject::Create(names[i], i == 3 ? &group : &CarObject()));
    // The test reaches through to the live Bullet vehicle, both to overwrite wheel rotations and
    // to read the transforms the models are held against.
    btRaycastVehicle& bullet = *detail::VehicleAccess::Record(Car())->vehicle;
    Car().SetInput({0.7f, 1, 0, false, false});
    for (int tick = 0; tick < 100; ++tick) {
        // Half way, the wheels as after a long drive, rolled forwards and backwards
        // through many turns.
        if (tick == 50)
            for (int i = 0; i < 4; ++i)
                bullet.getWheelInfo(i).m_rotation =
                    (i % 2 == 0 ? 1.0f : -1.0f) * (4000.5f + 37.25f * static_cast<float>(i));
        // At tick 50 this step starts from rotations of 4000.5, -4037.75, 4075 and -4112.25
        // radians, hundreds of turns each way, where lost precision would show as a wrong roll
        // angle.
        Ticks(1);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(std::string(names[i]) + " at tick " + std::to_string(tick));
            // False asks for the body's own transform rather than the interpolated one from its
            // motion state, so the reference belongs to the step just taken.
            bullet.updateWheelTransform(i, false);
            const btTransform& want = bullet.getWheelTransformWS(i);
            const SceneObject& wheel = Car().wheels[static_cast<size_t>(i)].Get();
            const Vector3 at = wheel.Position(), to = FromBt(want.getOrigin());
            EXPECT_NEAR(Distance(at, to), 0, 1e-4f);
            for (int axis = 0; axis < 3; ++axis) {
                Vector3 local;
                (axis == 0 ? local.x : axis == 1 ? local.y : local.z) = 1;
                // A unit vector along one local axis, turned into world space. It must match the
                // same column of Bullet's basis, so comparing all three axes pins down the whole
                // rotation, roll included.
                const Vector3 d = wheel.TransformDirection(local);
                EXPECT_NEAR(Distance(d, FromBt(want.getBasis().getColumn(axis))), 0, 1e-4f)
                    << "axis " << axis;
            }
        }
    }
    // Guards the comparison above: a car that stood still with straight wheels would pass it
    // without testing steering or rolling.
    EXPECT_GT(std::fabs(Car().SteeringAngle()), 5);
    EXPECT_GT(Car().Speed(), 20);
}

TEST_F(VehiclesTest, ThrottleDrivesItForwardAlongZ) {
    Vector3 start = Pos();
    Drive(Throttle(), 3);
    Vector3 d = Pos() - start;
    EXPECT_GT(d.z, 15);
    EXPECT_LT(std::fabs(d.x), 0.3f);
    EXPECT_GT(Car().Speed(), 40);
    EXPECT_GT(CarObject().Forward().z, 0.99f);
}

// Wheel rays on one box 440 m long: every one of them finds the road.
TEST_F(VehiclesTest, StaysOnItsWheelsAtTopSpeedDownTheStrip) {
    Car().SetInput(Throttle());
    // At 50 ticks a second the cap is 20 s. The loop leaves off at z 410, short of the end of the
    // 420 m strip, and a car too slow to get there fails the distance check below.
    for (int i = 0; i < 20 * 50 && Pos().z < 410; ++i) {
        Ticks(1);
        // Checked after each tick, so a single step with one wheel off the road fails and reports
        // where it happened.
        ASSERT_EQ(Car().WheelsOnGround(), 4) << "at z " << Pos().z;
    }
    EXPECT_GT(Pos().z, 400);
    EXPECT_LT(std::fabs(Pos().x), 0.01f);
    EXPECT_NEAR(Car().Speed(), Car().tuning.topSpeed, 3);
}

TEST_F(VehiclesTest, NeutralGearHoldsItUnderThrottle) {
    Car().SetNeutralGear(true);
    Vector3 start = Pos();
    Drive(Throttle(), 3);
    EXPECT_LT((Pos() - start).Magnitude(), 0.05f);
    Car().SetNeutralGear(false);
    Drive(Throttle(), 1);
    EXPECT_GT(Pos().z - start.z, 2);
}

TEST_F(VehiclesTest, EngineOffDoesNotDrive) {
    Car().StopEngine();
    EXPECT_FALSE(Car().EngineRunning());
    Vector3 start = Pos();
    Drive(Throttle(), 3);
    EXPECT_LT((Pos() - start).Magnitude(), 0.05f);
    Car().StartEngine();
    Drive(Throttle(), 1);
    EXPECT_GT(Pos().z - start.z, 2);
}

TEST_F(VehiclesTest, SpeedCanBeSetAndZeroStopsIt) {
    // Speeds are in km/h: 72 is 20 m/s. The first reading comes before any tick, so the new speed
    // must show at once.
    Car().SetSpeed(72);
    EXPECT_NEAR(Car().Speed(), 72, 0.01f);
    Ticks(1);
    EXPECT_NEAR(Car().Speed(), 72, 2);
    Drive(Throttle(), 2);
    ASSERT_GT(Car().Speed(), 80);
    Car().SetSpeed(0);
    EXPECT_EQ(Car().Speed(), 0);
    EXPECT_EQ(CarObject().GetComponent<Rigidbody>()->Velocity(), Vector3{});
    // Drive left the throttle held. With the engine running, the car would pull away during the
    // second in which it should stand still.
    Car().StopEngine();
    Vector3 at = Pos();
    Seconds(1);
    EXPECT_LT((Pos() - at).Magnitude(), 0.1f);
    // The body the speed is read from goes, and a new one moving comes in its place.
    CarObject().GetComponent<Rigidbody>()->RemoveSelf();
    EXPECT_EQ(Car().Speed(), 0);
    // The new body moves at 10 m/s, which must read as 36 km/h. A controller still holding on to
    // the removed body could not report that.
    auto& body = CarObject().AddComponent<Rigidbody>();
    body.mass = 1200;
    body.SetVelocity(CarObject().Forward() * 10);
    EXPECT_NEAR(Car().Speed(), 36, 0.01f);
}

TEST_F(VehiclesTest, BrakeStopsThenReverses) {
    Drive(Throttle(), 2);
    ASSERT_GT(Car().Speed(), 40);
    VehicleInput brake;
    brake.brake = 1;
    Car().SetInput(brake);
    float last = Car().Speed();
    int steps = 0;
    // Ends just above standstill, because the same pedal then starts to reverse the car. The cap
    // of 500 ticks keeps a car that never slows from hanging the test.
    while (Car().Speed() > 0.5f && steps++ < 500) {
        Ticks(1);
        EXPECT_LE(Car().Speed(), last + 0.01f);
        last = Car().Speed();
    }
    EXPECT_LT(steps, 250);  // under 5 s from 40+ km/h
    Drive(brake, 4);
    EXPECT_LT(Car().Speed(), -10);
    EXPECT_GE(Car().Speed(), -Car().tuning.reverseTopSpeed - 2);
}

TEST_F(VehiclesTest, NitroDrainsWhileBoostingAndRefills) {
    const VehicleTuning& tuning = Car().tuning;
    EXPECT_FLOAT_EQ(Car().Nitro(), 100);
    VehicleInput boost = Throttle();
    boost.nitro = true;
    Drive(boost, 2);
    EXPECT_TRUE(Car().Boosting());
    EXPECT_NEAR(Car().Nitro(), 100 - 2 * tuning.nitroSpendRate, 0.6f);
    Drive(Throttle(), 5);
    EXPECT_FALSE(Car().Boosting());
    // The sum has no cap at 100, so it holds while five seconds of refill give back no more than
    // two seconds of boost spent. Tuning that refills faster would need shorter coasting here.
    EXPECT_NEAR(Car().Nitro(), 100 - 2 * tuning.nitroSpendRate + 5 * tuning.nitroRefillRate, 0.6f);
    // An empty tank gives no boost.
    Car().SetNitro(0);
    Drive(boost, 0.5f);
    EXPECT_FALSE(Car().Boosting());
    EXPECT_LT(Car().Nitro(), 0.5f * tuning.nitroRefillRate + 0.1f);
}

TEST_F(VehiclesTest, NitroPullsHarder) {
    auto distance = [&](bool nitro) {
        Reset();
        Vector3 start = Pos();
        VehicleInput in = Throttle();
        in.nitro = nitro;
        Drive(in, 3);
        return Pos().z - start.z;
    };
    // The plain run goes first and spends no nitro, so the boosted run starts on a full tank.
    float plain = distance(false);
    float boosted = distance(true);
    EXPECT_GT(boosted, plain * 1.15f);
}

TEST_F(VehiclesTest, PositiveSteerTurnsRightTowardsPlusX) {
    for (float steer : {1.0f, -1.0f}) {
        SCOPED_TRACE(steer);
        Reset();
        VehicleInput in = Throttle(steer);
        in.throttle = 0.5f;
        Drive(in, 2.5f);
        // Multiplying by steer folds both directions into one check: for -1, an x of -2 becomes 2
        // and passes, while a turn to the wrong side goes negative and fails.
        EXPECT_GT(Pos().x * steer, 1.5f);
        EXPECT_GT(CarObject().Forward().x * steer, 0.2f);
        EXPECT_GT(Car().SteeringAngle() * steer, 5);
    }
}

TEST_F(VehiclesTest, SteeringNarrowsWithSpeed) {
    const VehicleTuning& tuning = Car().tuning;
    Drive(Throttle(1), 0.5f);  // steerSpeed 150/s: full lock in under 0.25 s
    EXPECT_NEAR(Car().SteeringAngle(), tuning.maxSteerAngle, 2);
    Reset();
    Car().SetSpeed(108);
    VehicleInput in;
    in.steer = 1;
    Car().SetInput(in);
    // 15 ticks are 0.3 s, time for 45 degrees of steering at 150 a second, so the wheels have long
    // reached the narrowed limit.
    Ticks(15);
    // At 30 m/s the angle whose turn pulls corneringGrip: atan(L * g / v²).
    float v = Car().Speed() / 3.6f;
    // The speed is read again after coasting, as the limit follows the present speed. At exactly
    // 30 m/s the angle is atan(L * g / 900), so the bound of 3 degrees below needs L * g under
    // about 47.
    float expected =
        std::atan((tuning.frontAxle - tuning.rearAxle) * tuning.corneringGrip / (v * v)) * kRad2Deg;
    EXPECT_NEAR(Car().SteerReach(), expected, 1e-3);
    EXPECT_NEAR(Car().SteeringAngle(), expected, 0.3f);
    EXPECT_LT(Car().SteeringAngle(), 3);
}

TEST_F(VehiclesTest, TuningIsSceneData) {
    // Changed after the car has started, so the limit must be read while driving and not copied at
    // start-up. Ten seconds at 60 km/h is under 170 m, well within the strip.
    Car().tuning.topSpeed = 60;
    Drive(Throttle(), 10);
    EXPECT_GT(Car().Speed(), 50);
    EXPECT_LT(Car().Speed(), 63);
}

TEST_F(VehiclesTest, ComputerDriverRunsTheStripToTheFinish) {
    // Off the centre line and turned away, so it must steer back.
    Reset({2, 0.2f, 0}, 8);
    auto& watch = CarObject().AddComponent<FinishWatch>();
    auto& driver = CarObject().AddComponent<ComputerDriver>();
    driver.path = Ref<SceneObject>(&Find("/Path"));
    float widest = 0;
    // Stops at the finish trigger or after 2000 ticks, which is 40 s. The check on enters
    // afterwards tells the two apart.
    for (int i = 0; i < 40 * 50 && watch.enters == 0; ++i) {
        Ticks(1);
        widest = std::max(widest, std::fabs(Pos().x));
        ASSERT_LT(widest, 5.0f) << "left the strip at z " << Pos().z;
    }
    EXPECT_EQ(watch.enters, 1);
    EXPECT_GT(Car().Speed(), 100);  // full throttle all the way
    EXPECT_LT(Quaternion::Angle(CarObject().Rotation(), Quaternion::Identity()), 5.0f);
    EXPECT_GE(driver.NextPoint(), 7);
}

TEST_F(VehiclesTest, ComputerDriverOnALoopGoesRoundAgain) {
    Car().SetNeutralGear(true);  // held still; the driver is walked along by hand
    auto& driver = CarObject().AddComponent<ComputerDriver>();
    auto& path = SceneObject::Create("Ring");
    for (Vector3 p : {Vector3{0, 0, 20}, Vector3{4, 0, 30}, Vector3{-4, 0, 40}})
        SceneObject::Create("P", &path).SetPosition(p);
    driver.path = Ref<SceneObject>(&path);
    driver.reachDistance = 3;
    driver.loop = true;
    // The car is still 20 m from the first point, beyond the 3 m reach, so this tick starts the
    // driver without using up a point.
    Ticks(1);  // started
    std::vector<int> seen;
    for (Vector3 at : {Vector3{0, 0.2f, 19}, Vector3{4, 0.2f, 29}, Vector3{-4, 0.2f, 39},
                       Vector3{0, 0.2f, 19}}) {
        CarObject().SetPosition(at);
        Ticks(1);
        seen.push_back(driver.NextPoint());
    }
    // Each stop is about 1 m short of a point, so each moves the index on by one: 0 to 1, 1 to 2,
    // 2 round to 0, then 0 to 1 again.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
    driver.loop = false;
    CarObject().SetPosition({4, 0.2f, 29});
    Ticks(1);
    CarObject().SetPosition({-4, 0.2f, 39});
    Ticks(1);
    // From index 1, the two stops reach points 1 and 2. Without the loop the index rests at 3, the
    // number of points, which is no valid point, so code that uses it must allow for that.
    EXPECT_EQ(driver.NextPoint(), 3);  // past the end: it holds the last leg
}

TEST_F(VehiclesTest, ComputerDriverWaitsInNeutral) {
    Car().SetNeutralGear(true);
    CarObject().AddComponent<ComputerDriver>().path = Ref<SceneObject>(&Find("/Path"));
    Vector3 start = Pos();
    Seconds(2);
    EXPECT_LT((Pos() - start).Magnitude(), 0.05f);
    // The driver keeps the throttle down while neutral holds the car, so leaving neutral is enough
    // to set it off.
    EXPECT_FLOAT_EQ(Car().CurrentInput().throttle, 1);
    Car().SetNeutralGear(false);
    Seconds(2);
    EXPECT_GT(Pos().z, start.z + 5);
}

TEST_F(VehiclesTest, ActivatingAPlayerCarRegistersIt) {
    EXPECT_EQ(VehicleRegistry::ActivePlayerVehicle().TryGet(), &Car());
    auto& other = SceneObject::Create("Other");
    // Switched off before the controller is added, so that adding a player's car and activating it
    // can be checked as separate steps.
    other.SetActive(false);
    other.AddComponent<Rigidbody>().mass = 1000;
    other.AddComponent<VehicleController>().isPlayer = true;
    EXPECT_EQ(VehicleRegistry::ActivePlayerVehicle().TryGet(), &Car());
    other.SetActive(true);
    EXPECT_EQ(VehicleRegistry::ActivePlayerVehicle().TryGet(),
              other.GetComponent<VehicleController>());
    SceneObject::Destroy(other);
    // Destroying the registered car empties the place. It does not fall back to the first car,
    // though that one is still in play, so the test puts it back by hand.
    EXPECT_FALSE(VehicleRegistry::HasActivePlayerVehicle());
    // A car that is not the player's does not take the place.
    VehicleRegistry::SetActivePlayerVehicle(&Car());
    auto& ai = SceneObject::Create("Opponent");
    ai.AddComponent<Rigidbody>();
    ai.AddComponent<VehicleController>();
    EXPECT_EQ(VehicleRegistry::ActivePlayerVehicle().TryGet(), &Car());
}

// The same inputs, tick for tick, after a fresh load: the same place, bit for bit.
TEST_F(VehiclesTest, SameInputsGiveTheSameEndPosition) {
    auto run = [&] {
        // Both runs load the scene for themselves, so neither inherits contacts, nitro or speed
        // from what ran before.
        Load("strip");
        Seconds(1);
        struct Leg {
            VehicleInput in;
            float seconds;
        };
        VehicleInput handbrake = Throttle(-1);
        handbrake.handbrake = true;
        VehicleInput brake;
        brake.brake = 1;
        VehicleInput boost = Throttle(0.2f);
        boost.nitro = true;
        for (const Leg& leg : {Leg{Throttle(), 2}, Leg{Throttle(0.5f), 1}, Leg{handbrake, 0.5f},
                               Leg{brake, 1}, Leg{boost, 1.5f}})
            Drive(leg.in, leg.seconds);
        // Returned by value, since the next run's load replaces the car these were read from.
        return std::pair{Pos(), CarObject().Rotation()};
    };
    auto [p1, r1] = run();
    auto [p2, r2] = run();
    // Two cars that never moved would also match, so the run must first have gone somewhere.
    EXPECT_GT(p1.Magnitude(), 20);
    EXPECT_EQ(p1, p2);
    EXPECT_EQ(r1, r2);
}

}  // namespace
}  // namespace curbside
