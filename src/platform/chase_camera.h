// SPDX-License-Identifier: MIT
// The camera behind the player's car: it follows from behind and above, closes
// on its place smoothly rather than in jumps, but goes with a car that is put
// somewhere new at once; it never goes into the ground or behind a wall: it
// rises over the car when something solid stands behind it, and only closes in
// when even the view from above is blocked.
#pragma once

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/scene_object.h"

namespace curbside {

class Rigidbody;

class ChaseCamera : public Behaviour {
public:
    Ref<SceneObject> target;    // empty: the VehicleRegistry's active player vehicle
    float distance = 6.5f;      // behind the target, along its heading
    float height = 2.4f;        // above the target's origin
    float lookHeight = 1;       // the point looked at, above the target's origin
    float followSharpness = 6;  // per second: how fast it closes on its place
    float turnSharpness = 4;    // per second: how fast it swings round behind a turning car
    float clearance = 0.4f;     // kept from the ground and from anything in between

    // Jumps to its place at once (after the car was put somewhere new).
    void SnapToTarget();
    void LateUpdate() override;

private:
    SceneObject* Target() const;
    // `at` is the target's position; `body` its own, which the camera looks through.
    void Follow(SceneObject& t, Vector3 at, const Rigidbody* body, float dt, bool snap);
    void Place(Vector3 pos, Vector3 look);
    Vector3 heading_;
    bool placed_ = false;
    // The car as last followed, to tell a drive from a placement.
    Ref<SceneObject> lastTarget_;
    Ref<Rigidbody> targetBody_;  // its body, looked up again once gone or for a new car
    Vector3 lastTargetAt_;
    bool wasActive_ = false;
    // The closing factors of the last frame's length and sharpness.
    struct Closing {
        float dt = -1, turnSharpness = 0, followSharpness = 0;
        float turn = 0, follow = 0;
    } closing_;
};

}  // namespace curbside
