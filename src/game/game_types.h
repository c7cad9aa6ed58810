// SPDX-License-Identifier: MIT
// Registers the types game describes: the menus, the splash screen, sound and the game manager.
// Programs and test programs that load scenes using them call it at start.
#pragma once

namespace curbside {

void RegisterGameTypes();

}  // namespace curbside
