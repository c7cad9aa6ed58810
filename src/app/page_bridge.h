// SPDX-License-Identifier: MIT
// What the browser's page may ask of the running game: its state dump, as the
// --dump-state file holds it (the browser test reads the game's state this
// way). The desktop has no page: connecting is a no-op there.
#pragma once

namespace curbside {

class World;

// The world the page's questions go to, for as long as the program runs.
void ConnectPage(World& world);

}  // namespace curbside
