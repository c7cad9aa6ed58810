// SPDX-License-Identifier: MIT
// Registers the types the engine describes: the UI, the on-screen driving controls, the minimap,
// cameras, meshes, lights, particles and sounds. Programs and test programs that
// load scenes using them call it at start.
#pragma once

namespace curbside {

void RegisterEngineTypes();

}  // namespace curbside
