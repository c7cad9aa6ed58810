// SPDX-License-Identifier: MIT
// What a mission asks of the player, in one line: a level, a track or the drag
// strip carries it, and the play screen's mission line shows it when that set
// is switched on. Checkpoint feedback lives here too: a cue and a short flash
// when the car takes a checkpoint.
#pragma once

#include <string>

#include "platform/behaviour.h"
#include "platform/ref.h"
#include "platform/scene_object.h"

namespace curbside {

class MissionObjective : public Behaviour {
public:
    std::string objective;

    void OnEnable() override;
};

// On a checkpoint volume: the car switches the checkpoint off when it takes it
// during play, which plays the checkpoint cue and shows `flash` (a self-hiding
// screen element).
class CheckpointFeedback : public Behaviour {
public:
    Ref<SceneObject> flash;

    void OnDisable() override;
};

}  // namespace curbside
