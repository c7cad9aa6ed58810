// SPDX-License-Identifier: MIT
#include "platform/car_lights.h"

#include "platform/traffic.h"
#include "platform/type_registry.h"
#include "platform/vehicle.h"

namespace curbside {
namespace {
// km/h below which a held brake pedal means reverse gear, as the car drives it.
constexpr float kLightsStandstill = 1;

void Show(const Ref<SceneObject>& lamp, bool on) {
    if (SceneObject* o = lamp.TryGet(); o && o->ActiveSelf() != on) o->SetActive(on);
}
}  // namespace

void CarLights::Awake() {
    vehicle_ = Owner().GetComponent<VehicleController>();
    traffic_ = Owner().GetComponent<TrafficCar>();
}

// A city car's state may have changed while these lamps were off.
void CarLights::OnEnable() {
    if (!vehicle_.TryGet())
        if (const TrafficCar* city = traffic_.TryGet()) CityCarBraking(city->Blocked());
}

void CarLights::LateUpdate() {
    if (const VehicleController* car = vehicle_.TryGet()) {
        const VehicleInput& in = car->CurrentInput();
        float speed = car->Speed();
        bool pedal = in.brake > 0.05f;
        reversing_ =
            pedal && speed < kLightsStandstill && car->EngineRunning() && !car->NeutralGear();
        braking_ = (pedal && !reversing_) || in.handbrake;
        Switch();
        return;
    }
    // A city car tells its lamps when its state changes (a street of them waits
    // for seconds on end), so they need no frames: the base hook says so.
    if (const TrafficCar* city = traffic_.TryGet()) {
        CityCarBraking(city->Blocked());
        Behaviour::LateUpdate();
        return;
    }
    braking_ = reversing_ = false;
    Switch();
}

void CarLights::CityCarBraking(bool braking) {
    if (!Enabled()) return;  // OnEnable catches up
    braking_ = braking;
    reversing_ = false;
    Switch();
}

void CarLights::Switch() {
    // The lamps are this behaviour's alone: switched when the state changes,
    // not looked at every frame (a car's stay the same for seconds).
    const int state = (braking_ ? 1 : 0) | (reversing_ ? 2 : 0);
    if (state == shown_) return;
    shown_ = state;
    Show(brakeLights, braking_);
    Show(reverseLights, reversing_);
}

CURBSIDE_DESCRIBE(CarLights, t) {
    CURBSIDE_FIELD(t, brakeLights);
    CURBSIDE_FIELD(t, reverseLights);
}

}  // namespace curbside
