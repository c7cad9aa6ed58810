// SPDX-License-Identifier: MIT
// Compiled with a game folder's include roots only: it must not build, since the
// game may see nothing but the platform headers.
#include "engine/world.h"
