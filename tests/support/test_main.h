// SPDX-License-Identifier: MIT
// The main of every test program: it registers the types the program's scenes
// use, then runs the tests. Each test folder names those types in its
// registered_types.cpp.
#pragma once

namespace curbside::testing {

void RegisterTestTypes();

}  // namespace curbside::testing
