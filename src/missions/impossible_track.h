// SPDX-License-Identifier: MIT
// The stunt track driver: activates the chosen track, puts the car on the start
// point, and on finishing advances the current track and the unlock mark. The
// car can be put back at the start or the last checkpoint touched (ResetPos,
// the HUD's reset button) at any moment once it has been placed.
#pragma once

#include <vector>

#include "platform/behaviour.h"
#include "platform/ref.h"
#include "platform/scene_object.h"
#include "platform/timed_routine.h"

namespace curbside {

class ImpossibleTrack : public Behaviour {
public:
    static constexpr float kPlaceCarAfterSeconds = 0.2f;

    std::vector<Ref<SceneObject>> level;
    Ref<SceneObject> startPoint;
    // The reset target: the start point, then the last checkpoint touched.
    Ref<SceneObject> rampLastPos;
    float _time = 0;
    int nextParkingLevelIndx = 0;

    // Called by the car's trigger handler on reaching the finish, before the reward.
    void OnComplete();
    void ResetPos();

    void Start() override;

private:
    TimedRoutine Init();
};

}  // namespace curbside
