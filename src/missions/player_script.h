// SPDX-License-Identifier: MIT
// The missions' sensor on every drivable car: turns the car's trigger contacts
// into mission events (drag-race finish line, end of a stunt track, checkpoints,
// hazards) and runs the parking bay's dwell timer. It reaches the gameplay
// manager and the mission drivers only through GameManager::instance.
#pragma once

#include "platform/behaviour.h"
#include "platform/ref.h"
#include "platform/scene_object.h"

namespace curbside {

class PlayerScript : public Behaviour {
public:
    static constexpr float kStartDrag = 0.01f;
    static constexpr float kFinishedDrag = 2.0f;
    static constexpr float kBayDwellSeconds = 1.5f;
    static constexpr int kDragRaceReward = 150;
    static constexpr int kStuntTrackReward = 130;
    // player_Rank while the opponent has not crossed the line.
    static constexpr int kOpponentNotFinished = 1;

    bool AI = false;
    // While set the bay timer does not run; with AI too, bays are ignored.
    bool playersCar = false;
    bool ownCar = false;
    int _indx = 0;
    bool inParking = false;
    float t = kBayDwellSeconds;
    Ref<SceneObject> player_P;

    // Straight-line distance to the drag race's finish point.
    float CalculatePos();

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace curbside
