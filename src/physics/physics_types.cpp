// SPDX-License-Identifier: MIT
#include "physics/physics_types.h"

#include "platform/type_registry.h"

namespace curbside {

// One line a type, in the order of their files.
void RegisterPhysicsTypes() {
    CURBSIDE_REGISTER(CarEffects);
    CURBSIDE_REGISTER(CarLights);
    CURBSIDE_REGISTER(ChaseCamera);
    CURBSIDE_REGISTER(Collider);
    CURBSIDE_REGISTER(BoxCollider);
    CURBSIDE_REGISTER(SphereCollider);
    CURBSIDE_REGISTER(CapsuleCollider);
    CURBSIDE_REGISTER(MeshCollider);
    CURBSIDE_REGISTER(Rigidbody);
    CURBSIDE_REGISTER(TrafficLane);
    CURBSIDE_REGISTER(TrafficCar);
    CURBSIDE_REGISTER(VehicleTuning);
    CURBSIDE_REGISTER(VehicleController);
    CURBSIDE_REGISTER(ComputerDriver);
}

}  // namespace curbside
