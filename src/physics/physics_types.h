// Registers the types physics describes: colliders, bodies, cars, traffic, the chase camera, the
// driving controls and the minimap. Programs and test programs that load scenes using them call
// it at start.
#pragma once

namespace curbside {

void RegisterPhysicsTypes();

}  // namespace curbside
