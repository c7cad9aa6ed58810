// SPDX-License-Identifier: MIT
#include "support/test_main.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    curbside::testing::RegisterTestTypes();
    // The result is nonzero when a test fails, making the process fail.
    return RUN_ALL_TESTS();
}
