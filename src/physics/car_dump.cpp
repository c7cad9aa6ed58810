// SPDX-License-Identifier: MIT
#include "physics/car_dump.h"

#include <nlohmann/json.hpp>

#include "engine/state_dump.h"
#include "engine/world.h"
#include "platform/vehicle.h"

namespace curbside {
namespace {
using Json = nlohmann::json;

// km/h under which a car counts as standing, as its lamps judge reversing.
constexpr float kDumpStandstill = 1;

Json VectorJson(Vector3 v) {
    return {StateDumpFloat(v.x), StateDumpFloat(v.y), StateDumpFloat(v.z)};
}
}  // namespace

// Neutral is tested first, so a car rolling back in neutral still reads "N". The views point at
// string literals and stay valid after the call.
std::string_view GearName(const VehicleController& car) {
    if (car.NeutralGear()) return "N";
    float speed = car.Speed();
    // Below -1 km/h the car counts as reversing whatever the pedal does; from there up to 1 km/h
    // it takes the brake and a running engine. At -0.5 km/h with the engine on, brake 0 gives "D"
    // and brake 0.5 gives "R".
    bool reversing = speed < -kDumpStandstill || (car.CurrentInput().brake > 0.05f &&
                                                  speed < kDumpStandstill && car.EngineRunning());
    return reversing ? "R" : "D";
}

std::string CarsStateJson(World& world) {
    World::Use use(world);
    Ref<VehicleController> player = VehicleRegistry::ActivePlayerVehicle();
    Json cars = Json::array();
    world.ForEachObject([&](SceneObject& o) {
        if (!o.ActiveInHierarchy()) return;
        VehicleController* car = o.GetComponent<VehicleController>();
        // A disabled controller leaves its car out, even on an active object.
        if (!car || !car->Enabled()) return;
        Json c;
        c["path"] = o.Path();
        // Without an active player vehicle this compares null with a real car, so it is false.
        c["player"] = player.TryGet() == car;
        c["position"] = VectorJson(o.Position());
        c["rotation"] = VectorJson(o.Rotation().EulerAngles());
        c["speed"] = StateDumpFloat(car->Speed());
        c["gear"] = GearName(*car);
        c["engineOn"] = car->EngineRunning();
        c["nitro"] = StateDumpFloat(car->Nitro());
        c["boosting"] = car->Boosting();
        c["wheelsOnGround"] = car->WheelsOnGround();
        cars.push_back(std::move(c));
    });
    return cars.dump();
}

}  // namespace curbside
