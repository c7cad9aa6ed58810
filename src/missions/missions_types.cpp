// SPDX-License-Identifier: MIT
#include "missions/missions_types.h"

#include "platform/type_registry.h"

namespace curbside {

// One line a type, in the order of their files.
void RegisterMissionTypes() {
    // Each type is described beside its own code with CURBSIDE_DESCRIBE or
    // CURBSIDE_DESCRIBE_RECORD; a new mission type needs its line here as well.
    CURBSIDE_REGISTER(DisableObject);
    CURBSIDE_REGISTER(DragRace);
    CURBSIDE_REGISTER(FacingBay);
    CURBSIDE_REGISTER(ImpossibleTrack);
    CURBSIDE_REGISTER(TimerScript);
    CURBSIDE_REGISTER(DestroyObj);
    CURBSIDE_REGISTER(CharacterScript);
    CURBSIDE_REGISTER(MeshSize);
    CURBSIDE_REGISTER(VehicleObject);
    CURBSIDE_REGISTER(IntelligentDistanceCalculator);
    CURBSIDE_REGISTER(MissionObjective);
    CURBSIDE_REGISTER(CheckpointFeedback);
    // A plain struct rather than a behaviour: parking_manager.cpp describes it as a record, and it
    // is held by value in ParkingManager's levels.
    CURBSIDE_REGISTER(Levels);
    CURBSIDE_REGISTER(ParkingManager);
    CURBSIDE_REGISTER(Pendulum);
    CURBSIDE_REGISTER(NewPendulum);
    CURBSIDE_REGISTER(PlayerScript);
    CURBSIDE_REGISTER(RotateZViaDrag);
    CURBSIDE_REGISTER(TimedSwitch);
}

}  // namespace curbside
