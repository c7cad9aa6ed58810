#include "platform/chase_camera.h"

#include <cmath>

#include "platform/game_time.h"
#include "platform/physics.h"
#include "platform/type_registry.h"
#include "platform/vehicle.h"

namespace curbside {
namespace {
Vector3 Flat(Vector3 v) { return Vector3{v.x, 0, v.z}.Normalized(); }
}  // namespace

SceneObject* ChaseCamera::Target() const {
    if (SceneObject* t = target.TryGet()) return t;
    if (auto car = VehicleRegistry::ActivePlayerVehicle()) return &car->Owner();
    return nullptr;
}

void ChaseCamera::SnapToTarget() { Follow(0, true); }

void ChaseCamera::LateUpdate() { Follow(Time::DeltaTime(), !placed_); }

void ChaseCamera::Follow(float dt, bool snap) {
    SceneObject* t = Target();
    if (!t) return;
    const Vector3 up = Vector3::Up();
    Vector3 forward = Flat(t->Forward());
    if (forward.SqrMagnitude() == 0) forward = heading_.SqrMagnitude() > 0 ? heading_ : Vector3::Forward();
    // Exponential closing: the same feel at any frame rate.
    float turn = snap ? 1 : 1 - std::exp(-turnSharpness * dt);
    float follow = snap ? 1 : 1 - std::exp(-followSharpness * dt);
    heading_ = heading_.SqrMagnitude() == 0 ? forward : Flat(heading_ + (forward - heading_) * turn);
    if (heading_.SqrMagnitude() == 0) heading_ = forward;

    Vector3 look = t->Position() + up * lookHeight;
    Vector3 wanted = t->Position() - heading_ * distance + up * height;
    Vector3 pos = snap ? wanted : Lerp(Owner().Position(), wanted, follow);

    const Rigidbody* body = t->GetComponent<Rigidbody>();
    RaycastHit hit;
    // Nothing solid between the car and the camera: a wall, a slope, the ground.
    Vector3 out = pos - look;
    float reach = out.Magnitude();
    if (reach > 1e-4f && Physics::Raycast(look, out, reach + clearance, hit, false, body))
        pos = look + out * (std::max(hit.distance - clearance, 0.0f) / reach);
    // And the ground right below stays clearance away.
    if (Physics::Raycast(pos + up * clearance, -up, 2 * clearance, hit, false, body))
        pos.y = std::max(pos.y, hit.point.y + clearance);

    Vector3 view = look - pos;
    Owner().SetPositionAndRotation(pos, view.SqrMagnitude() > 1e-8f ? Quaternion::LookRotation(view)
                                                                      : Owner().Rotation());
    placed_ = true;
}

CURBSIDE_DESCRIBE(ChaseCamera, t) {
    t.Field("target", &ChaseCamera::target);
    t.Field("distance", &ChaseCamera::distance);
    t.Field("height", &ChaseCamera::height);
    t.Field("lookHeight", &ChaseCamera::lookHeight);
    t.Field("followSharpness", &ChaseCamera::followSharpness);
    t.Field("turnSharpness", &ChaseCamera::turnSharpness);
    t.Field("clearance", &ChaseCamera::clearance);
    t.Operation("SnapToTarget", &ChaseCamera::SnapToTarget);
}

bool detail::LinkChaseCameraTypes() { return true; }

}  // namespace curbside
