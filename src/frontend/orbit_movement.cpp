// SPDX-License-Identifier: MIT
#include "frontend/orbit_movement.h"

#include <algorithm>

#include "frontend/fixed_touch_field.h"
#include "platform/game_time.h"
#include "platform/physics.h"
#include "platform/type_registry.h"

namespace curbside {

// Turns drags on the touch field into a spin that carries on and fades, and keeps the camera at a
// set distance from its target. Update adds the drag to the velocities and the velocities to the
// angles; LateUpdate then clamps the pitch, places the camera and damps the velocities for the
// next frame. Both skip the frame when the target or the touch field is absent.
CURBSIDE_DESCRIBE(OrbitMovement, t) {
    CURBSIDE_FIELD(t, target);
    CURBSIDE_FIELD(t, distance);
    CURBSIDE_FIELD(t, xSpeed);
    CURBSIDE_FIELD(t, ySpeed);
    CURBSIDE_FIELD(t, yMinLimit);
    CURBSIDE_FIELD(t, yMaxLimit);
    CURBSIDE_FIELD(t, distanceMin);
    CURBSIDE_FIELD(t, distanceMax);
    CURBSIDE_FIELD(t, smoothTime);
    CURBSIDE_FIELD(t, rotationYAxis);
    CURBSIDE_FIELD(t, rotationXAxis);
    CURBSIDE_FIELD(t, velocityX);
    CURBSIDE_FIELD(t, velocityY);
    CURBSIDE_FIELD(t, xpos);
    CURBSIDE_FIELD(t, ypos);
    CURBSIDE_OPERATION(t, GetX);
    CURBSIDE_OPERATION(t, ChangeCamSeting);
}

float OrbitMovement::ClampAngle(float angle, float min, float max) {
    // -370 wraps to -10, but -800 only to -440, which the clamp then lifts to min.
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return std::clamp(angle, min, max);
}

void OrbitMovement::OnEnable() { instance = Ref<OrbitMovement>(this); }

void OrbitMovement::Start() {
    rotationYAxis = 0;
    rotationXAxis = 0;
    if (Rigidbody* body = Owner().GetComponent<Rigidbody>()) body->SetFreezeRotation(true);
}

bool OrbitMovement::HasInput() const { return target && FixedTouchField::instance; }

void OrbitMovement::Update() {
    if (!HasInput()) return;
    Vector2 d = FixedTouchField::instance->TouchDist;
    // At xSpeed 1, a drag of 50 adds 1 degree per frame.
    velocityX += xSpeed * d.x * 0.02f;
    velocityY += ySpeed * d.y * 0.02f;
    rotationYAxis += velocityX;
    rotationXAxis -= velocityY;
}

void OrbitMovement::LateUpdate() {
    if (!HasInput()) return;
    rotationXAxis = ClampAngle(rotationXAxis, yMinLimit, yMaxLimit);
    Quaternion r = Quaternion::Euler(rotationXAxis, rotationYAxis, 0);
    Vector3 o = r * Vector3{xpos, ypos, -distance};
    Owner().SetRotation(r);
    Owner().SetPosition(target->Position() + o);
    // Capped at 1 so that a long frame stops the spin instead of reversing it.
    float c = std::clamp(Time::DeltaTime() * smoothTime, 0.0f, 1.0f);
    velocityX *= 1 - c;
    velocityY *= 1 - c;
}

}  // namespace curbside
