// SPDX-License-Identifier: MIT
// A bay that counts a car only when it faces the way its level asks, so that
// "reverse in" or "park facing back" cannot be done by driving in nose first.
// It switches its `volume` (the object with the bay's trigger) on while the
// player's car faces within `tolerance` degrees of `heading`, and off while it
// faces any other way, which ends the car's stay and its dwell count. Without
// a volume it says so in the log once and does nothing.
#pragma once

#include "platform/behaviour.h"
#include "platform/ref.h"
#include "platform/scene_object.h"

namespace curbside {

class FacingBay : public Behaviour {
public:
    Ref<SceneObject> volume;
    float heading = 0;     // degrees from +z towards +x
    float tolerance = 35;  // degrees either side

    // Whether a car facing `forward` faces the asked way.
    bool Faces(Vector3 forward) const;
    void Start() override;
    void Update() override;
};

}  // namespace curbside
