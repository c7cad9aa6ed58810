#include "frontend/orbit_movement.h"

#include <algorithm>

#include "frontend/fixed_touch_field.h"
#include "platform/game_time.h"
#include "platform/physics.h"
#include "platform/type_registry.h"

namespace curbside {

CURBSIDE_DESCRIBE(OrbitMovement, t) {
    t.Field("target", &OrbitMovement::target);
    t.Field("distance", &OrbitMovement::distance);
    t.Field("xSpeed", &OrbitMovement::xSpeed);
    t.Field("ySpeed", &OrbitMovement::ySpeed);
    t.Field("yMinLimit", &OrbitMovement::yMinLimit);
    t.Field("yMaxLimit", &OrbitMovement::yMaxLimit);
    t.Field("distanceMin", &OrbitMovement::distanceMin);
    t.Field("distanceMax", &OrbitMovement::distanceMax);
    t.Field("smoothTime", &OrbitMovement::smoothTime);
    t.Field("rotationYAxis", &OrbitMovement::rotationYAxis);
    t.Field("rotationXAxis", &OrbitMovement::rotationXAxis);
    t.Field("velocityX", &OrbitMovement::velocityX);
    t.Field("velocityY", &OrbitMovement::velocityY);
    t.Field("xpos", &OrbitMovement::xpos);
    t.Field("ypos", &OrbitMovement::ypos);
    t.Operation("GetX", &OrbitMovement::GetX);
    t.Operation("ChangeCamSeting", &OrbitMovement::ChangeCamSeting);
}

float OrbitMovement::ClampAngle(float angle, float min, float max) {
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
    float c = std::clamp(Time::DeltaTime() * smoothTime, 0.0f, 1.0f);
    velocityX *= 1 - c;
    velocityY *= 1 - c;
}

}  // namespace curbside
