// SPDX-License-Identifier: MIT
// The physics side of a VehicleController: building its Bullet raycast vehicle
// and feeding it the driver's input before each step.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <memory>

#include "platform/vehicle.h"

namespace curbside::detail {

struct VehicleAccess {
    static VehicleRecord* Record(const VehicleController& v) { return v.record_; }
    static void Attach(VehicleController& v, VehicleRecord* r) { v.record_ = r; }
    static void Detach(VehicleController& v) { v.record_ = nullptr; }
    // `comOffset`: the chassis body's origin (its centre of mass) in the car's frame.
    static std::unique_ptr<btRaycastVehicle> Build(VehicleController& v, btRigidBody& chassis,
                                                   btVehicleRaycaster& raycaster,
                                                   Vector3 comOffset);
    static void PreStep(VehicleController& v, btRaycastVehicle& vehicle, float dt);
    static void PostStep(VehicleController& v, btRaycastVehicle& vehicle);
    static float WheelSlip(const VehicleController& v, btRaycastVehicle& vehicle, int wheel);
};

}  // namespace curbside::detail
