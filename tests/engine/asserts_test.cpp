// SPDX-License-Identifier: MIT
// Programmer errors stop the program with their message: the caller's duty
// broken is no bad input to log and carry on from.
#include <gtest/gtest.h>

#include "engine/engine_system.h"
#include "engine/world.h"
#include "platform/assert.h"

namespace curbside {
namespace {

TEST(AssertsDeathTest, ABrokenInvariantAbortsWithItsMessage) {
    EXPECT_DEATH(
        CURBSIDE_ASSERT(1 + 1 == 3, "arithmetic is off"),
        "curbside: arithmetic is off \\(1 \\+ 1 == 3 failed at .*asserts_test.cpp:[0-9]+\\)");
    CURBSIDE_ASSERT(1 + 1 == 2, "never shown");  // a kept invariant costs nothing more
}

TEST(AssertsDeathTest, TheWorldsInvariants) {
    EXPECT_DEATH(World::Current(), "a platform facade was used with no World running");
    EXPECT_DEATH(
        {
            World world;
            EngineSystem system;
            world.AddSystem(&system);
            world.AddSystem(&system);
        },
        "a system was added to the world twice");
}

}  // namespace
}  // namespace curbside
