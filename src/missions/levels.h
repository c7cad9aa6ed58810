// SPDX-License-Identifier: MIT
// One parking level as the scene lays it out: the level's root (with a direct
// child "StartPoint" where the car is placed) and the bay the player must stand
// in, whose object carries the minimap marker and the "Parking" trigger.
#pragma once

#include "platform/ref.h"
#include "platform/scene_object.h"

namespace curbside {

struct Levels {
    Ref<SceneObject> levelObject;
    // Laid out by the level designers; the game does not read them.
    Ref<SceneObject> spawnPoints;
    Ref<SceneObject> car;
    Ref<SceneObject> parking;
};

}  // namespace curbside
