// SPDX-License-Identifier: MIT
// Registers the types physics describes: colliders, bodies, cars with their lamps and effects,
// traffic and the chase camera. Programs and test programs that load scenes using them call it at
// start.
#pragma once

namespace curbside {

void RegisterPhysicsTypes();

}  // namespace curbside
