// SPDX-License-Identifier: MIT
// Registers the types missions describes: the parking, stunt and drag race missions and their
// props. Programs and test programs that load scenes using them call it at start.
#pragma once

namespace curbside {

void RegisterMissionTypes();

}  // namespace curbside
