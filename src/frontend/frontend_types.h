// SPDX-License-Identifier: MIT
// Registers the types frontend describes: the front end. Programs and test programs that load
// scenes using them call it at start.
#pragma once

namespace curbside {

void RegisterFrontendTypes();

}  // namespace curbside
