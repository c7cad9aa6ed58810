// SPDX-License-Identifier: MIT
// The names the scene files use for the missions' types: every field in its
// declared order and every operation a scene can bind, letter for letter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/type_registry.h"

namespace curbside {
namespace {

using Names = std::vector<std::string>;

// Looks up each type by its scene name in TypeRegistry and compares the field and operation names
// it describes with a table written out by hand. A row goes from the lookup through two freshly
// filled name lists to two whole-list comparisons, so a renamed, added, dropped or reordered entry
// fails the test. Only names are checked, not field types or what an operation does.
TEST(MissionTypeDescriptions, FieldsInDeclaredOrderAndOperationsByName) {
    struct Case {
        const char* type;
        Names fields;
        Names operations;
    } cases[] = {
        {"Levels", {"levelObject", "spawnPoints", "car", "parking"}, {}},
        {"ParkingManager",
         {"levels", "rewardForLevel", "XPForLevel", "_time", "loading", "strVar",
          "_distanceCalculator"},
         {"CarParked"}},
        {"PlayerScript",
         {"AI", "playersCar", "ownCar", "_indx", "inParking", "t", "player_P"},
         {"CalculatePos"}},
        {"ImpossibleTrack",
         {"level", "startPoint", "rampLastPos", "_time", "nextParkingLevelIndx"},
         {"OnComplete", "ResetPos"}},
        {"DragRace",
         {"dragRaceParent", "finishPoint", "raceCar_Player", "raceCar_AI", "racePlayer_spawnPoint",
          "AIplayer_spawnPoint", "player_Rank", "_time", "isOn", "loading"},
         {"ResetValues"}},
        {"IntelligentDistanceCalculator",
         {"playerCamera", "targetDestination", "arrow2D_Object", "arrowImage", "destinatonImage",
          "distanceWithArrow_Text", "distanceOnDestination_Text", "destinationPosition",
          "totalDistance", "keepClearOf"},
         {}},
        {"Pendulum",
         {"angle", "speed", "activateR", "activateL", "qStart", "qEnd", "startTime"},
         {"resetTimer"}},
        {"NewPendulum", {"MaxAngleDeflection", "SpeedOfPendulum"}, {}},
        {"RotateZViaDrag", {"RotateAroundAxis", "lastPosition"}, {}},
        {"DisableObject", {}, {"SleepObj"}},
        {"TimerScript", {}, {}},
        {"DestroyObj", {}, {}},
        {"CharacterScript", {}, {}},
        {"MeshSize", {"meshFilter"}, {}},
        {"VehicleObject", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const TypeDescription* d = TypeRegistry::Find(c.type);
        // ASSERT rather than EXPECT because d is dereferenced below. It returns from the whole
        // test, so the rows after an unregistered type are not checked in that run.
        ASSERT_NE(d, nullptr);
        Names fields, operations;
        for (const auto& f : d->fields) fields.push_back(f.name);
        for (const auto& o : d->operations) operations.push_back(o.name);
        // Vector equality covers length and order: for MeshSize, a second field after meshFilter
        // fails, and an empty row such as TimerScript requires a registered type with no fields.
        EXPECT_EQ(fields, c.fields);
        // Operations are compared in order too, so OnComplete must come before ResetPos for
        // ImpossibleTrack.
        EXPECT_EQ(operations, c.operations);
    }
}

}  // namespace
}  // namespace curbside
