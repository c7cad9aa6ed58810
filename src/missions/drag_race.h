// SPDX-License-Identifier: MIT
// The drag race driver: puts both cars on the grid in neutral gear, runs the
// gameplay manager's count-down, which releases them, and keeps the race clock
// and the race order. The finish line itself is handled by the cars' trigger
// handlers.
#pragma once

#include "platform/behaviour.h"
#include "platform/ref.h"
#include "platform/scene_object.h"
#include "platform/timed_routine.h"

namespace curbside {

class VehicleController;

class DragRace : public Behaviour {
public:
    static constexpr float kGridStepSeconds = 0.5f;

    Ref<SceneObject> dragRaceParent;
    Ref<SceneObject> finishPoint;
    Ref<VehicleController> raceCar_Player;
    Ref<VehicleController> raceCar_AI;
    Ref<SceneObject> racePlayer_spawnPoint;
    Ref<SceneObject> AIplayer_spawnPoint;
    // 1 plus the number of times the opponent has touched the finish line.
    int player_Rank = 1;
    float _time = 0;
    bool isOn = false;
    // The level's loading cover, over the screen while the cars are put on the
    // grid, so the player's car is never seen where the scene left it.
    Ref<SceneObject> loading;

    // Back to the grid; gears, engines, rank and clock stay as they are.
    void ResetValues();

    // Every activation of the driver's object starts the race set-up anew.
    void OnEnable() override;
    void Update() override;

private:
    TimedRoutine LetsGo();
    void Init();
};

}  // namespace curbside
