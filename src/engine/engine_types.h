// Registers the types engine describes: the UI, cameras, meshes, lights, sounds and the scene
// switch. Programs and test programs that load scenes using them call it at start.
#pragma once

namespace curbside {

void RegisterEngineTypes();

}  // namespace curbside
