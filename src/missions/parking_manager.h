// SPDX-License-Identifier: MIT
// The parking mission driver. When the gameplay manager activates it, it places
// the chosen car at the level's start point, aims the destination indicator at
// the bay and reports the start; when the car has stood in the bay long enough,
// the car's trigger handler calls CarParked, which pays, advances and unlocks.
#pragma once

#include <string>
#include <vector>

#include "missions/levels.h"
#include "platform/behaviour.h"
#include "platform/ref.h"
#include "platform/scene_object.h"
#include "platform/timed_routine.h"

namespace curbside {

class IntelligentDistanceCalculator;

class ParkingManager : public Behaviour {
public:
    static constexpr float kPlaceCarAfterSeconds = 0.5f;
    static constexpr const char* kStartPointName = "StartPoint";

    std::vector<Levels> levels;
    // The reward of entry n is paid for completing level n - 1 (the last level
    // pays entry 0), because the level index has already moved on when it is read.
    std::vector<int> rewardForLevel;
    std::vector<int> XPForLevel;
    float _time = 0;
    Ref<SceneObject> loading;
    std::string strVar;
    Ref<IntelligentDistanceCalculator> _distanceCalculator;

    // Called once by the car's trigger handler after it has cleared isGameStarted.
    void CarParked();

    void Start() override;

private:
    // The level of that index, or nullptr with one log line.
    const Levels* LevelAt(int n) const;
    TimedRoutine InitializeLevel();
    void UpdateParkingLevel();
};

}  // namespace curbside
