// SPDX-License-Identifier: MIT
// The active player vehicle: the car the driving controls steer, one per world.
#include "engine/world.h"
#include "platform/vehicle.h"

namespace curbside {
namespace {
struct ActivePlayerVehicle {
    Ref<VehicleController> vehicle;
};
Ref<VehicleController>& ActiveSlot() {
    return World::Current().Local<ActivePlayerVehicle>().vehicle;
}
}  // namespace

void VehicleRegistry::SetActivePlayerVehicle(VehicleController* vehicle) {
    ActiveSlot() = Ref<VehicleController>(vehicle);
}

const Ref<VehicleController>& VehicleRegistry::ActivePlayerVehicle() { return ActiveSlot(); }

}  // namespace curbside
