// SPDX-License-Identifier: MIT
#include "platform/chase_camera.h"

#include <algorithm>
#include <cmath>

#include "physics/physics_scene.h"
#include "platform/game_time.h"
#include "platform/physics.h"
#include "platform/type_registry.h"
#include "platform/vehicle.h"

namespace curbside {
namespace {
Vector3 Flat(Vector3 v) {
    const float length = std::sqrt(v.x * v.x + v.z * v.z);
    if (!(length > 1e-12f)) return {};
    const float inverse = 1 / length;
    return {v.x * inverse, 0, v.z * inverse};
}
// Where a rotation turns +z, on the ground plane: the two components of
// q * Forward() that count, without the products with its zeros.
Vector3 FlatForward(Quaternion q) {
    return Flat({2 * (q.x * q.z + q.w * q.y), 0, 1 - 2 * (q.x * q.x + q.y * q.y)});
}
// LookRotation(view) with the world's up, built every frame: the yaw about the
// up axis after the pitch about the right one. Each is a quaternion of half its
// angle, whose cosine and sine stand in proportion to the half-way vector
// between the directions before and after the turn (for a turn of more than a
// quarter, that vector turned a quarter on, which keeps its digits); their
// product is brought to unit length once. The same rotation for fewer roots
// and divisions than a matrix.
Quaternion LookAlong(Vector3 view) {
    const float flat2 = view.x * view.x + view.z * view.z;
    const float flat = std::sqrt(flat2), length = std::sqrt(flat2 + view.y * view.y);
    if (!(flat >= 1e-6f * length)) return Quaternion::LookRotation(view);  // straight up or down
    float yawCos = flat + view.z, yawSin = view.x;
    if (view.z < 0) {
        yawCos = std::fabs(view.x);
        yawSin = std::copysign(flat - view.z, view.x);
    }
    const float pitchCos = length + flat, pitchSin = -view.y;
    const float scale = 1 / std::sqrt((yawCos * yawCos + yawSin * yawSin) *
                                      (pitchCos * pitchCos + pitchSin * pitchSin));
    yawCos *= scale;
    yawSin *= scale;
    return {yawCos * pitchSin, yawSin * pitchCos, -yawSin * pitchSin, yawCos * pitchCos};
}
// Further than this from where its own speed would take it, a car was put there.
constexpr float kPlacedJump = 2.0f;
// How the camera climbs over a car backed up to a wall: steps of elevation, radians.
constexpr float kRiseStep = 0.1745f;  // 10 degrees
constexpr float kHighest = 1.4f;      // about 80 degrees
Vector3 Lowest(Vector3 a, Vector3 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vector3 Highest(Vector3 a, Vector3 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}
}  // namespace

SceneObject* ChaseCamera::Target() const {
    if (SceneObject* t = target.TryGet()) return t;
    if (auto car = VehicleRegistry::ActivePlayerVehicle()) return &car->Owner();
    return nullptr;
}

void ChaseCamera::SnapToTarget() {
    if (SceneObject* t = Target()) Follow(*t, t->Position(), t->GetComponent<Rigidbody>(), 0, true);
}

void ChaseCamera::LateUpdate() {
    SceneObject* t = Target();
    if (!t) return;
    // A car that moved further than its own speed carries it was put there
    // (a mission's start, a reset): the camera goes with it instead of sweeping
    // across the map. So does a new car, or one just switched on.
    float dt = Time::DeltaTime();
    Vector3 now = t->Position();
    const bool newTarget = t != lastTarget_.TryGet();
    const Rigidbody* body = newTarget ? nullptr : targetBody_.TryGet();
    if (!body) {
        Rigidbody* found = t->GetComponent<Rigidbody>();
        targetBody_ = Ref<Rigidbody>(found);
        body = found;
    }
    Vector3 carried;
    if (body) carried = body->Velocity() * dt;
    bool placed = !placed_ || newTarget || !wasActive_ ||
                  (now - lastTargetAt_ - carried).SqrMagnitude() > kPlacedJump * kPlacedJump;
    Follow(*t, now, body, dt, placed);
    if (newTarget) lastTarget_ = Ref<SceneObject>(t);
    lastTargetAt_ = now;
    wasActive_ = t->ActiveInHierarchy();
}

void ChaseCamera::Follow(SceneObject& t, Vector3 at, const Rigidbody* body, float dt, bool snap) {
    const Vector3 up = Vector3::Up();
    Vector3 forward = FlatForward(t.Rotation());
    if (forward.SqrMagnitude() == 0)
        forward = heading_.SqrMagnitude() > 0 ? heading_ : Vector3::Forward();
    // Exponential closing: the same feel at any frame rate. Frames mostly last
    // as long as the one before, so the factors are kept.
    if (dt != closing_.dt || turnSharpness != closing_.turnSharpness ||
        followSharpness != closing_.followSharpness)
        closing_ = {dt, turnSharpness, followSharpness, 1 - std::exp(-turnSharpness * dt),
                    1 - std::exp(-followSharpness * dt)};
    float turn = snap ? 1 : closing_.turn;
    float follow = snap ? 1 : closing_.follow;
    heading_ =
        heading_.SqrMagnitude() == 0 ? forward : Flat(heading_ + (forward - heading_) * turn);
    if (heading_.SqrMagnitude() == 0) heading_ = forward;

    Vector3 look = at + up * lookHeight;
    Vector3 wanted = at - heading_ * distance + up * height;
    Vector3 pos = snap ? wanted : Lerp(Owner().Position(), wanted, follow);

    PhysicsScene* scene = PhysicsScene::Current();
    if (!scene) return Place(pos, look);
    // What the view line and the look at the ground below it may meet is
    // gathered once; the looks over the car, when blocked, go out on their own.
    // Both rays stay inside the box round them grown by the clearance (a hair
    // more, for rounding): with nothing there but the car, neither can meet
    // anything, as most of the time on an open street.
    SolidsNear near;
    const float grow = clearance * 1.01f + 1e-3f;
    const Vector3 margin{grow, grow, grow};
    if (scene->GatherNear(Lowest(look, pos) - margin, Highest(look, pos) + margin, near, body) &&
        near.Empty())
        return Place(pos, look);
    auto blocked = [&](Vector3 from, Vector3 dir, float length, RaycastHit& hit) {
        return scene->Raycast(near, from, dir, length, hit, body);
    };
    RaycastHit hit;
    // Nothing solid between the car and the camera: a wall, a slope, the ground.
    // Blocked, the camera first rises over the car, keeping its distance, and
    // only when even the view from above is blocked does it close in.
    Vector3 out = pos - look;
    float reach = out.Magnitude();
    if (reach > 1e-4f && blocked(look, out, reach + clearance, hit)) {
        // Its full distance, not the eased one, or it would creep in frame by frame.
        reach = std::max(reach, Distance(wanted, look));
        out = out.Normalized() * reach;
        Vector3 back = Flat(out);
        float start = std::asin(std::clamp(out.y / reach, -1.0f, 1.0f));
        bool clear = false;
        for (float a = std::max(start, 0.0f) + kRiseStep; a <= kHighest && !clear; a += kRiseStep) {
            Vector3 raised = back * std::cos(a) + up * std::sin(a);
            if (back.SqrMagnitude() == 0) raised = up;
            if (!blocked(look, raised, reach + clearance, hit)) {
                out = raised * reach;
                clear = true;
            }
        }
        if (!clear && blocked(look, out, reach + clearance, hit))
            out = out * (std::max(hit.distance - clearance, 0.0f) / reach);
        pos = look + out;
    }
    // And the ground right below stays clearance away.
    if (blocked(pos + up * clearance, -up, 2 * clearance, hit))
        pos.y = std::max(pos.y, hit.point.y + clearance);
    Place(pos, look);
}

void ChaseCamera::Place(Vector3 pos, Vector3 look) {
    Vector3 view = look - pos;
    if (view.SqrMagnitude() > 1e-8f)
        Owner().SetPositionAndRotation(pos, LookAlong(view));
    else
        Owner().SetPosition(pos);
    placed_ = true;
}

CURBSIDE_DESCRIBE(ChaseCamera, t) {
    CURBSIDE_FIELD(t, target);
    CURBSIDE_FIELD(t, distance);
    CURBSIDE_FIELD(t, height);
    CURBSIDE_FIELD(t, lookHeight);
    CURBSIDE_FIELD(t, followSharpness);
    CURBSIDE_FIELD(t, turnSharpness);
    CURBSIDE_FIELD(t, clearance);
    CURBSIDE_OPERATION(t, SnapToTarget);
}

}  // namespace curbside
