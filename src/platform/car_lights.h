// SPDX-License-Identifier: MIT
// A car's rear lamps: the brake lights while it brakes, the reverse lights
// while it backs up. It reads the VehicleController on its object (the
// player's cars, the drag race opponent) each frame, or is told by the
// TrafficCar (a city car brakes while something stands in its way) when that
// changes, and switches the lamp objects, which the scene starts inactive.
#pragma once

#include "platform/behaviour.h"
#include "platform/ref.h"
#include "platform/scene_object.h"

namespace curbside {

class VehicleController;
class TrafficCar;

class CarLights : public Behaviour {
public:
    Ref<SceneObject> brakeLights;
    Ref<SceneObject> reverseLights;

    bool Braking() const { return braking_; }
    bool Reversing() const { return reversing_; }

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    // From the city car on its object, when it starts or stops braking.
    void CityCarBraking(bool braking);

private:
    void Switch();
    Ref<VehicleController> vehicle_;
    Ref<TrafficCar> traffic_;
    bool braking_ = false;
    bool reversing_ = false;
    int shown_ = -1;  // the lamps' state as last switched, none yet
};

}  // namespace curbside
