// SPDX-License-Identifier: MIT
// These tests load no scenes.
#include "support/test_main.h"

void curbside::testing::RegisterTestTypes() {}
