// SPDX-License-Identifier: MIT
// Rear lamps follow the driving: brake lights while braking forward or on the
// handbrake, reverse lights once the held brake backs the car up, neither
// while cruising; a city car shows its brake lights while it waits.
#include "platform/car_lights.h"
#include "physics_fixture.h"
#include "platform/traffic.h"
#include "platform/vehicle.h"

namespace curbside {
namespace {

// Each test loads a scene, fits lamps to one of its cars with Fit, runs the simulation and reads
// the lamps back through On. A lamp counts as lit when its object is active.
class CarLightsTest : public testing::PhysicsTest {
protected:
    // Both lamps start dark, so one found lit later was switched on by CarLights.
    CarLights& Fit(SceneObject& car) {
        auto& brake = SceneObject::Create("BrakeLights", &car);
        auto& reverse = SceneObject::Create("ReverseLights", &car);
        brake.SetActive(false);
        reverse.SetActive(false);
        auto& lights = car.AddComponent<CarLights>();
        lights.brakeLights = &brake;
        lights.reverseLights = &reverse;
        return lights;
    }
    static bool On(const Ref<SceneObject>& lamp) { return lamp->ActiveSelf(); }
};

TEST_F(CarLightsTest, BrakeAndReverseLightsFollowThePedals) {
    Load("strip");
    SceneObject& car = Find("/Car");
    CarLights& lights = Fit(car);
    auto& vehicle = *car.GetComponent<VehicleController>();
    struct Step {
        const char* what;
        VehicleInput input;
        float seconds;
        bool brake, reverse;
    };
    // The steps run in order on one car, each from the speed the last one left. The same full
    // brake gives the brake lamp after 0.3 s, while the car still rolls forward, and the reverse
    // lamp after 4 s more, once it is backing up.
    const Step steps[] = {
        {"at rest", {}, 1, false, false},
        {"accelerating", {0, 1, 0, false, false}, 3, false, false},
        {"braking from speed", {0, 0, 1, false, false}, 0.3f, true, false},
        {"brake held until it backs up", {0, 0, 1, false, false}, 4, false, true},
        {"pedals released", {}, 0.2f, false, false},
        {"handbrake", {0, 0, 0, true, false}, 0.2f, true, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        vehicle.SetInput(s.input);
        Seconds(s.seconds);
        EXPECT_EQ(On(lights.brakeLights), s.brake) << "speed " << vehicle.Speed();
        EXPECT_EQ(On(lights.reverseLights), s.reverse) << "speed " << vehicle.Speed();
    }
    // Speed is signed. Below zero even here, it shows the handbrake step lit the brake lamp on a
    // car rolling backwards.
    EXPECT_LT(vehicle.Speed(), 0);  // it did back up
}

TEST_F(CarLightsTest, CityCarBrakesForWhatStandsAhead) {
    Load("traffic");
    SceneObject& cab = Find("/Traffic/Cab");
    CarLights& lights = Fit(cab);
    Seconds(1);
    EXPECT_FALSE(On(lights.brakeLights));
    auto& block = SceneObject::Create("Block");
    Vector3 ahead = cab.Position() + cab.Forward() * 10;
    block.SetPosition(ahead);
    block.AddComponent<Rigidbody>().isKinematic = true;
    block.AddComponent<BoxCollider>().size = {2, 2, 2};
    Seconds(3);
    EXPECT_TRUE(On(lights.brakeLights));
    EXPECT_FALSE(On(lights.reverseLights));
    // The car tells its lamps when it drives on, and lamps switched off
    // meanwhile catch up once on again.
    block.SetActive(false);
    Seconds(1);
    EXPECT_FALSE(On(lights.brakeLights));
    lights.SetEnabled(false);
    block.SetActive(true);
    Seconds(2);
    EXPECT_TRUE(cab.GetComponent<TrafficCar>()->Blocked());
    EXPECT_FALSE(On(lights.brakeLights));
    lights.SetEnabled(true);
    EXPECT_TRUE(On(lights.brakeLights));
}

}  // namespace
}  // namespace curbside
