// SPDX-License-Identifier: MIT
// Registers every layer's types, as the program does, for the test programs
// that link the game folders.
#pragma once

#include "ads/ads_types.h"
#include "engine/engine_types.h"
#include "frontend/frontend_types.h"
#include "game/game_types.h"
#include "missions/missions_types.h"
#include "physics/physics_types.h"

namespace curbside::testing {

inline void RegisterGameTypesAndBelow() {
    RegisterEngineTypes();
    RegisterPhysicsTypes();
    RegisterGameTypes();
    RegisterMissionTypes();
    RegisterFrontendTypes();
    RegisterAdsTypes();
}

}  // namespace curbside::testing
