// SPDX-License-Identifier: MIT
// The cars in the state dump ("cars"): every car on an active object, in
// hierarchy order, with where it is, how it moves and what its driver set.
#pragma once

#include <string>
#include <string_view>

namespace curbside {

class World;
class VehicleController;

// "N" in neutral, "R" while the car reverses (rolling back, or the brake held
// at a standstill with the engine on), else "D".
std::string_view GearName(const VehicleController& car);

// A JSON array: [{"path", "player", "position": [x, y, z], "rotation": Euler
// degrees [x, y, z], "speed" km/h, "gear", "engineOn", "nitro", "boosting",
// "wheelsOnGround"}].
std::string CarsStateJson(World& world);

}  // namespace curbside
