#include "platform/car_lights.h"

#include "platform/traffic.h"
#include "platform/type_registry.h"
#include "platform/vehicle.h"

namespace curbside {
namespace {
// km/h below which a held brake pedal means reverse gear, as the car drives it.
constexpr float kStandstill = 1;

void Show(const Ref<SceneObject>& lamp, bool on) {
    if (SceneObject* o = lamp.TryGet(); o && o->ActiveSelf() != on) o->SetActive(on);
}
}  // namespace

void CarLights::Awake() {
    vehicle_ = Owner().GetComponent<VehicleController>();
    traffic_ = Owner().GetComponent<TrafficCar>();
}

void CarLights::LateUpdate() {
    braking_ = reversing_ = false;
    if (const VehicleController* car = vehicle_.TryGet()) {
        const VehicleInput& in = car->CurrentInput();
        float speed = car->Speed();
        bool pedal = in.brake > 0.05f;
        reversing_ = pedal && speed < kStandstill && car->EngineRunning() && !car->NeutralGear();
        braking_ = (pedal && !reversing_) || in.handbrake;
    } else if (const TrafficCar* city = traffic_.TryGet()) {
        braking_ = city->Blocked();
    }
    // The lamps are this behaviour's alone: switched when the state changes,
    // not looked at every frame (a city car's stay the same for seconds).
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
