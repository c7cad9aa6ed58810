// SPDX-License-Identifier: MIT
// The scenes of these tests use the types of every layer.
#include "support/game_types.h"
#include "support/test_main.h"

void curbside::testing::RegisterTestTypes() { RegisterGameTypesAndBelow(); }
