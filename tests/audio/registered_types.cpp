// SPDX-License-Identifier: MIT
// The scenes of these tests use the engine's types.
#include "engine/engine_types.h"
#include "support/test_main.h"

void curbside::testing::RegisterTestTypes() { RegisterEngineTypes(); }
