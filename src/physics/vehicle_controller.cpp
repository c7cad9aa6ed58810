// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cmath>

#include "physics/physics_scene.h"
#include "physics/vehicle_physics.h"
#include "physics/wheel_roll.h"
// A car's lamps and effects come with it: a program that loads cars loads these types too.
#include "platform/car_effects.h"
#include "platform/car_lights.h"
#include "platform/physics.h"
#include "platform/type_registry.h"
#include "platform/vehicle.h"

namespace curbside {
namespace {

// Drives a Bullet raycast vehicle from a player's or computer driver's input. Build turns the
// tuning into a four-wheeled vehicle; PreStep then converts pedals, nitro, handbrake and steering
// into wheel forces before a physics step, and PostStep copies contacts, slip and wheel poses back
// after it. The controller and the physics side share the record, the input, the nitro level and
// the smoothed steering angle. ComputerDriver fills in the same input by chasing points along a
// path, scaled by the SteerReach that PreStep applies again. Speeds are in km/h and steering
// angles in degrees until they are handed to Bullet.
constexpr float kMsToKmh = 3.6f;
constexpr int kWheels = 4;

// Reads evenly spaced points over 0..1 with linear interpolation; an empty curve means a factor of
// 1. With {1, 0.8, 0.4} and x = 0.75, x becomes 1.5, so i = 1, f = 0.5 and the result is 0.6.
float SampleCurve(const std::vector<float>& curve, float x) {
    if (curve.empty()) return 1;
    if (curve.size() == 1) return curve[0];
    x = std::clamp(x, 0.0f, 1.0f) * static_cast<float>(curve.size() - 1);
    // Capped at the last segment, so x = 1 gives f = 1 there instead of reading past the end.
    size_t i = std::min(static_cast<size_t>(x), curve.size() - 2);
    float f = x - static_cast<float>(i);
    return curve[i] + (curve[i + 1] - curve[i]) * f;
}

}  // namespace

// ---------------------------------------------------------------- controller

void VehicleController::Awake() { engineOn_ = engineOnAtStart; }

void VehicleController::OnEnable() {
    if (isPlayer) VehicleRegistry::SetActivePlayerVehicle(this);
    if (auto* s = PhysicsScene::Current()) s->Enable(*this);
}

void VehicleController::OnDisable() {
    if (auto* s = PhysicsScene::Current()) s->Disable(*this);
}

// A controller that still holds a record is taken out of the scene here, so the scene is not left
// with a vehicle whose controller is gone.
VehicleController::~VehicleController() {
    if (record_)
        if (auto* s = PhysicsScene::Current()) s->Disable(*this);
}

void VehicleController::StartEngine() { engineOn_ = true; }
// Cuts only the drive: PreStep still brakes and steers a car whose engine is off.
void VehicleController::StopEngine() { engineOn_ = false; }
void VehicleController::SetNeutralGear(bool neutral) { neutral_ = neutral; }
void VehicleController::SetNitro(float amount) { nitro_ = std::clamp(amount, 0.0f, 100.0f); }

// The reference is a cache, filled on first use and looked up again once its body is gone. Returns
// null while the object has no Rigidbody, so callers must check.
Rigidbody* VehicleController::Body() const {
    Rigidbody* rb = body_.TryGet();
    if (!rb) {
        rb = Owner().GetComponent<Rigidbody>();
        body_ = rb;
    }
    return rb;
}

// Signed speed along the car's nose: negative when rolling backwards, and blind to sideways
// sliding. 20 m/s straight ahead gives 72.
float VehicleController::Speed() const {
    const Rigidbody* rb = Body();
    return rb ? Dot(rb->Velocity(), Owner().Forward()) * kMsToKmh : 0;
}

// A non-zero speed replaces the whole velocity, sideways and vertical parts included, but keeps
// the spin; zero stops both.
void VehicleController::SetSpeed(float kmh) {
    Rigidbody* rb = Body();
    if (!rb) return;
    if (kmh == 0) {
        rb->SetVelocity({});
        rb->SetAngularVelocity({});
    } else {
        rb->SetVelocity(Owner().Forward() * (kmh / kMsToKmh));
    }
    // Bullet keeps rolling a wheel that is off the ground by its last step's turn, so the old
    // value must not outlive the old speed.
    if (record_ && record_->vehicle)
        for (int i = 0; i < record_->vehicle->getNumWheels(); ++i)
            record_->vehicle->getWheelInfo(i).m_deltaRotation = 0;
}

// The largest steering angle, in degrees, whose sideways pull stays within corneringGrip at the
// present speed. With a 2.5 m wheelbase, a grip of 8 and 20 m/s it is atan(2.5 * 8 / 400), about
// 2.9 degrees.
float VehicleController::SteerReach() const {
    // The turn a wheelbase L makes at angle a has the pull v² tan(a) / L.
    float v = std::fabs(Speed()) / kMsToKmh;
    float wheelbase = std::max(tuning.frontAxle - tuning.rearAxle, 0.5f);
    // Near standstill the limit is meaningless and v * v could be zero in the division below.
    if (v < 1) return tuning.maxSteerAngle;
    float limit = std::atan(wheelbase * std::max(tuning.corneringGrip, 0.0f) / (v * v)) * kRad2Deg;
    return std::min(tuning.maxSteerAngle, limit);
}

// An index outside 0..3 yields a shared default contact, so the returned reference is valid for
// any index.
const VehicleController::WheelContact& VehicleController::Wheel(int index) const {
    static const WheelContact none;
    return index >= 0 && index < kWheels ? wheelContacts_[index] : none;
}

// The count dates from the last PostStep; without a vehicle it would be stale, hence the check.
int VehicleController::WheelsOnGround() const {
    if (!record_ || !record_->vehicle) return 0;
    return wheelsOnGround_;
}

// ---------------------------------------------------------------- physics side

std::unique_ptr<btRaycastVehicle> detail::VehicleAccess::Build(VehicleController& v,
                                                               btRigidBody& chassis,
                                                               btVehicleRaycaster& raycaster,
                                                               Vector3 comOffset) {
    // The vehicle keeps pointers to the chassis and the raycaster, so both must outlive it.
    const VehicleTuning& t = v.tuning;
    const Rigidbody* rb = v.Owner().GetComponent<Rigidbody>();
    float mass = rb ? std::max<float>(rb->mass, 1.0f) : 1000.0f;
    btRaycastVehicle::btVehicleTuning vt;
    vt.m_suspensionStiffness = t.suspensionStiffness;
    vt.m_suspensionCompression = t.suspensionCompression;
    vt.m_suspensionDamping = t.suspensionDamping;
    vt.m_maxSuspensionTravelCm = t.maxSuspensionTravel * 100;
    vt.m_frictionSlip = t.grip;
    // Room for landings from a ramp: one wheel may carry six times its share.
    vt.m_maxSuspensionForce = std::max(6000.0f, mass * 9.81f * 1.5f);
    auto car = std::make_unique<btRaycastVehicle>(vt, &chassis, &raycaster);
    car->setCoordinateSystem(0, 1, 2);
    for (int i = 0; i < kWheels; ++i) {
        bool front = i < 2;
        // Fixes the wheel order the rest of the code relies on: 0 and 1 in front, 2 and 3 behind,
        // even indices on the -x side.
        Vector3 mount{i % 2 == 0 ? -t.halfTrack : t.halfTrack, t.wheelHeight,
                      front ? t.frontAxle : t.rearAxle};
        // The mount is given in the car's frame, while Bullet measures from the chassis's centre
        // of mass, hence the subtraction. The reference points into Bullet's wheel array and may
        // dangle after the next addWheel.
        btWheelInfo& w =
            car->addWheel(ToBt(mount - comOffset), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                          t.suspensionRestLength, t.wheelRadius, vt, front);
        // Bullet's tuning struct has no roll influence, so it is set on each wheel.
        w.m_rollInfluence = t.rollInfluence;
    }
    car->resetSuspension();
    // Gives each wheel a valid world transform before the first step.
    for (int i = 0; i < kWheels; ++i) car->updateWheelTransform(i, false);
    return car;
}

// Must run before Bullet's step, as the forces, brakes and steering set here are what that step
// uses. Engine and brake are first settled for the whole car, then shared out among the wheels.
void detail::VehicleAccess::PreStep(VehicleController& v, btRaycastVehicle& car, float dt) {
    const VehicleTuning& t = v.tuning;
    const VehicleInput& in = v.input_;
    const float speed = v.Speed();
    const float throttle = std::clamp(in.throttle, 0.0f, 1.0f);
    const float brake = std::clamp(in.brake, 0.0f, 1.0f);
    const float topSpeed = std::max(t.topSpeed, 1.0f);
    const bool drives = v.engineOn_ && !v.neutral_;

    float engine = 0, brakeForce = 0;
    bool boost = false;
    if (drives && throttle > 0) {
        if (speed < -1) {
            brakeForce = throttle * t.brakeForce;  // rolling backwards: stop first
        } else {
            // Nitro raises both the force and the speed limit. With a top speed of 180 and a bonus
            // of 40 the engine pulls up to 220; above 180 the curve stays at its last point.
            boost = in.nitro && v.nitro_ > 0;
            float limit = topSpeed + (boost ? t.nitroTopSpeedBonus : 0);
            if (speed < limit)
                engine = throttle * t.maxEngineForce *
                         SampleCurve(t.torqueCurve, speed / topSpeed) *
                         (boost ? t.nitroForceFactor : 1);
        }
    }
    // The brake pedal doubles as reverse: above 1 km/h it brakes and overrides the throttle, below
    // that it drives backwards if the engine can drive and the throttle is released. Otherwise it
    // brakes.
    if (brake > 0) {
        if (speed > 1) {
            brakeForce = std::max(brakeForce, brake * t.brakeForce);
            engine = 0;
        } else if (drives && throttle == 0) {
            if (-speed < t.reverseTopSpeed) engine = -brake * t.reverseForce;
        } else {
            brakeForce = std::max(brakeForce, brake * t.brakeForce);
        }
    }
    // Coasting, which includes a held throttle above the speed limit.
    if (engine == 0 && brakeForce == 0) brakeForce = t.rollingResistance;

    // Nitro is spent only while the engine really pushes; held at the speed limit, it refills
    // instead.
    v.boosting_ = boost && engine > 0;
    if (v.boosting_)
        v.nitro_ = std::max(0.0f, v.nitro_ - t.nitroSpendRate * dt);
    else
        v.nitro_ = std::min(100.0f, v.nitro_ + t.nitroRefillRate * dt);

    // Bullet brakes with an impulse limit per wheel and step.
    const bool frontDriven = t.drivetrain != Drivetrain::RearWheels;
    // No drivetrain value can clear both flags, so the divisor below is 2 or 4, never 0. An engine
    // force of 6000 gives 3000 on each of two wheels or 1500 on each of four.
    const bool rearDriven = t.drivetrain != Drivetrain::FrontWheels;
    const float perWheel =
        engine / static_cast<float>((frontDriven ? 2 : 0) + (rearDriven ? 2 : 0));
    // Force times step time, split over four wheels: 8000 at 0.02 s is an impulse of 40 each. The
    // handbrake's is split over the two rear wheels only.
    const float brakeImpulse = brakeForce * dt / kWheels;
    const float handbrakeImpulse = t.handbrakeForce * dt / 2;
    for (int i = 0; i < car.getNumWheels() && i < kWheels; ++i) {
        bool front = i < 2;
        float force = (front ? frontDriven : rearDriven) ? perWheel : 0;
        float wheelBrake = brakeImpulse;
        bool locked = !front && in.handbrake;
        if (locked) {
            force = 0;
            wheelBrake = std::max(wheelBrake, handbrakeImpulse);
        }
        car.applyEngineForce(force, i);
        // A wheel under engine force gets no brake, while the undriven ones may still have it.
        car.setBrake(force != 0 ? 0 : wheelBrake, i);
        // Written every step, so full grip returns as soon as the handbrake is released.
        car.getWheelInfo(i).m_frictionSlip = locked ? t.grip * t.handbrakeGrip : t.grip;
    }

    // The angle walks towards its target by at most steerSpeed * dt: at 120 degrees per second and
    // 0.02 s, 2.4 degrees a step. When speed shrinks the reach, the wheels come back at that same
    // rate.
    float target = std::clamp(in.steer, -1.0f, 1.0f) * v.SteerReach();
    float turn = t.steerSpeed * dt;
    v.steerAngle_ += std::clamp(target - v.steerAngle_, -turn, turn);
    car.setSteeringValue(v.steerAngle_ * kDeg2Rad, 0);
    car.setSteeringValue(v.steerAngle_ * kDeg2Rad, 1);
}

// How much a wheel on the ground slides, 0..1: the most of Bullet's own skid
// share (it falls below 1 once a tyre's grip is used up), the tyre's sideways
// speed over the ground (a drift) and a rear wheel locked by the handbrake.
float detail::VehicleAccess::WheelSlip(const VehicleController& v, btRaycastVehicle& car, int i) {
    constexpr float kHolds = 1.5f, kSlides = 4;  // m/s sideways: still gripping, fully sliding
    constexpr float kLockedSlip = 0.7f, kLockedFrom = 8;  // a locked tyre skids from 8 km/h
    const btWheelInfo& info = car.getWheelInfo(i);
    float slip = 1.0f - info.m_skidInfo;
    const btRigidBody* body = car.getRigidBody();
    // Bullet wants the point relative to the centre of mass, so that the car's spin counts in the
    // velocity found there.
    btVector3 at = info.m_raycastInfo.m_contactPointWS - body->getCenterOfMassPosition();
    // The axle of the wheel's world pose, a column of a rotation: of unit length.
    btVector3 axle = car.getWheelTransformWS(i).getBasis().getColumn(0);
    if (axle.length2() > 1e-6f) {
        constexpr float kPerSlide = 1 / (kSlides - kHolds);
        float sideways = std::abs(body->getVelocityInLocalPoint(at).dot(axle));
        // 2.75 m/s sideways gives (2.75 - 1.5) * 0.4 = 0.5; below 1.5 the term is negative and max
        // drops it.
        slip = std::max(slip, (sideways - kHolds) * kPerSlide);
    }
    bool rear = i >= 2;
    if (rear && v.input_.handbrake && std::abs(v.Speed()) > kLockedFrom)
        slip = std::max(slip, kLockedSlip);
    return std::clamp(slip, 0.0f, 1.0f);
}

namespace {
// Where Bullet would place a wheel after the step, in the car object's frame:
// its mount, down the suspension, steered about the car's up axis and rolled
// about its axle. Bullet's own world transform of it, taken back into the car's
// frame, is the same pose at several times the cost.
void PlaceWheel(const btWheelInfo& info, Vector3 comOffset, SceneObject& wheel) {
    // Adding comOffset undoes the subtraction made in Build, as the pose is set in the car
    // object's frame.
    const Vector3 at = comOffset + FromBt(info.m_chassisConnectionPointCS) +
                       FromBt(info.m_wheelDirectionCS) * info.m_raycastInfo.m_suspensionLength;
    // A quaternion holds the sine and cosine of half the angle.
    const float steer = info.m_steering * 0.5f;
    const Quaternion rolled = WheelRoll(info.m_rotation);
    // A front wheel pointing straight ahead also takes this path, since its steering turn would be
    // the identity.
    if (steer == 0) {  // the rear wheels
        wheel.SetLocalPoseFromSimulation(at, rolled);
        return;
    }
    const Quaternion steered{0, std::sin(steer), 0, std::cos(steer)};
    // The roll applies first, about the wheel's own axle, and the steering then turns the rolled
    // wheel.
    wheel.SetLocalPoseFromSimulation(at, steered * rolled);
}
}  // namespace

void detail::VehicleAccess::PostStep(VehicleController& v, btRaycastVehicle& car) {
    // Placing a wheel through Bullet's transform clears its contact flag, so the
    // contacts are counted first.
    v.wheelsOnGround_ = 0;
    for (int i = 0; i < car.getNumWheels(); ++i) {
        const btWheelInfo& info = car.getWheelInfo(i);
        bool contact = info.m_raycastInfo.m_isInContact;
        if (contact) ++v.wheelsOnGround_;
        // wheelContacts_ has room for kWheels entries only; further wheels are counted but not
        // stored.
        if (i >= kWheels) continue;
        v.wheelContacts_[i] = {contact, FromBt(info.m_raycastInfo.m_contactPointWS),
                               FromBt(info.m_raycastInfo.m_contactNormalWS),
                               contact ? WheelSlip(v, car, i) : 0.0f};
    }
    // The model list may be shorter than the wheels, and models that no longer exist are skipped.
    int n = std::min(static_cast<int>(v.wheels.size()), car.getNumWheels());
    // The frame shortcut holds for a wheel model straight under an unscaled car
    // on the axes the car was built with.
    const SceneObject& owner = v.Owner();
    const bool carFrame = v.record_ && v.record_->body && owner.LossyScale() == Vector3::One();
    for (int i = 0; i < n; ++i) {
        SceneObject* wheel = v.wheels[static_cast<size_t>(i)].TryGet();
        if (!wheel) continue;
        const btWheelInfo& info = car.getWheelInfo(i);
        // PlaceWheel writes a local pose, which is right only under the car itself. Other wheels
        // take the world pose below.
        if (carFrame && wheel->Parent() == &owner &&
            info.m_wheelDirectionCS == btVector3(0, -1, 0) &&
            info.m_wheelAxleCS == btVector3(-1, 0, 0)) {
            PlaceWheel(info, v.record_->body->comOffset, *wheel);
            continue;
        }
        car.updateWheelTransform(i, false);
        const btTransform& tr = car.getWheelTransformWS(i);
        wheel->SetPoseFromSimulation(FromBt(tr.getOrigin()), FromBt(tr.getRotation()).Normalized());
    }
}

// ---------------------------------------------------------------- computer driver

void ComputerDriver::OnEnable() { next_ = 0; }

// Sets the input for the next PreStep: a constant throttle and a steering value towards the
// current path point. Without a path the steering keeps its default.
void ComputerDriver::FixedUpdate() {
    VehicleController* car = Owner().GetComponent<VehicleController>();
    if (!car) return;
    const SceneObject* points = path.TryGet();
    const Vector3 pos = Owner().Position();
    VehicleInput in;
    in.throttle = throttle;
    if (!points || points->ChildCount() == 0) {
        car->SetInput(in);
        return;
    }
    const int n = static_cast<int>(points->ChildCount());
    auto at = [&](int i) { return points->Child(static_cast<size_t>(i)).Position(); };
    // At most n points are passed in one tick, so a loop whose points all lie within reach cannot
    // run for ever.
    for (int guard = 0; next_ < n && guard < n; ++guard) {
        Vector3 point = at(next_);
        // The first point of an open path has no leg before it. Using the car's position makes the
        // test below never positive, so that point counts only by distance.
        Vector3 legStart = next_ > 0 ? at(next_ - 1) : loop ? at(n - 1) : pos;
        Vector3 to = point - pos;
        to.y = 0;
        // Past the plane through the point, across the leg: a car that misses a point widely does
        // not turn back for it. For a leg from z = 0 to z = 10, a car at x = 6, z = 11 gives 10
        // and has passed.
        bool passed = Dot(pos - point, point - legStart) > 0;
        if (!passed && to.Magnitude() > reachDistance) break;
        ++next_;
        // On an open path next_ stays at n, which selects the branch past the end.
        if (loop && next_ == n) next_ = 0;
    }
    Vector3 target;
    if (next_ < n) {
        target = at(next_);
    } else {
        // Past the end: hold the line of the last leg.
        Vector3 last = at(n - 1);
        Vector3 dir = n >= 2 ? last - at(n - 2) : Owner().Forward();
        dir.y = 0;
        dir = dir.Normalized();
        // The last two points may coincide or lie one above the other, leaving no level direction.
        if (dir.SqrMagnitude() == 0) dir = Owner().Forward();
        float along = std::max(Dot(pos - last, dir), 0.0f);
        // Aims 30 units ahead of the car's projection on the line, which draws it back on. Twelve
        // past the last point, the target is 42 past it.
        target = last + dir * (along + 30);
    }
    // Pure pursuit: the wheel angle of the arc from here through the target.
    Vector3 local = Owner().InverseTransformDirection(target - pos);
    local.y = 0;
    float reach2 = std::max(local.SqrMagnitude(), 1.0f);
    float wheelbase = std::max(car->tuning.frontAxle - car->tuning.rearAxle, 0.5f);
    // The arc through the target has curvature 2x / d². With a wheelbase of 2.5, x = 3 and z = 9
    // this is atan(15 / 90), about 9.5 degrees.
    float angle = std::atan2(2 * wheelbase * local.x, reach2) * kRad2Deg;
    if (local.z < 0) angle = local.x >= 0 ? 90 : -90;  // behind: turn round the short way
    // PreStep multiplies by SteerReach, so dividing by it here makes the wheels aim for this
    // angle, up to the limit. The floor avoids dividing by zero.
    in.steer = std::clamp(angle / std::max(car->SteerReach(), 0.1f), -1.0f, 1.0f);
    car->SetInput(in);
}

// ---------------------------------------------------------------- descriptions

CURBSIDE_DESCRIBE_RECORD(VehicleTuning, t) {
    // Suspension, roll influence, wheel radius, track and wheel height are read only in Build, so
    // a change does not reach a vehicle already built. Engine, brake, nitro and steering values
    // are read anew each step.
    CURBSIDE_FIELD(t, maxEngineForce);
    CURBSIDE_FIELD(t, torqueCurve);
    CURBSIDE_FIELD(t, topSpeed);
    CURBSIDE_FIELD(t, reverseForce);
    CURBSIDE_FIELD(t, reverseTopSpeed);
    CURBSIDE_FIELD(t, drivetrain);
    CURBSIDE_FIELD(t, brakeForce);
    CURBSIDE_FIELD(t, handbrakeForce);
    CURBSIDE_FIELD(t, rollingResistance);
    CURBSIDE_FIELD(t, maxSteerAngle);
    CURBSIDE_FIELD(t, corneringGrip);
    CURBSIDE_FIELD(t, steerSpeed);
    CURBSIDE_FIELD(t, grip);
    CURBSIDE_FIELD(t, handbrakeGrip);
    CURBSIDE_FIELD(t, suspensionStiffness);
    CURBSIDE_FIELD(t, suspensionDamping);
    CURBSIDE_FIELD(t, suspensionCompression);
    CURBSIDE_FIELD(t, suspensionRestLength);
    CURBSIDE_FIELD(t, maxSuspensionTravel);
    CURBSIDE_FIELD(t, rollInfluence);
    CURBSIDE_FIELD(t, wheelRadius);
    CURBSIDE_FIELD(t, halfTrack);
    CURBSIDE_FIELD(t, frontAxle);
    CURBSIDE_FIELD(t, rearAxle);
    CURBSIDE_FIELD(t, wheelHeight);
    CURBSIDE_FIELD(t, nitroForceFactor);
    CURBSIDE_FIELD(t, nitroTopSpeedBonus);
    CURBSIDE_FIELD(t, nitroSpendRate);
    CURBSIDE_FIELD(t, nitroRefillRate);
}

// Only the set-up is listed as fields; running state such as the nitro level, the neutral flag and
// the steering angle is not.
CURBSIDE_DESCRIBE(VehicleController, t) {
    CURBSIDE_FIELD(t, isPlayer);
    CURBSIDE_FIELD(t, engineOnAtStart);
    CURBSIDE_FIELD(t, tuning);
    CURBSIDE_FIELD(t, wheels);
    CURBSIDE_OPERATION(t, StartEngine);
    CURBSIDE_OPERATION(t, StopEngine);
    CURBSIDE_OPERATION(t, SetNeutralGear);
    CURBSIDE_OPERATION(t, SetSpeed);
}

// The progress along the path is not a field: OnEnable starts it again from the first point.
CURBSIDE_DESCRIBE(ComputerDriver, t) {
    CURBSIDE_FIELD(t, path);
    CURBSIDE_FIELD(t, reachDistance);
    CURBSIDE_FIELD(t, throttle);
    CURBSIDE_FIELD(t, loop);
}

}  // namespace curbside
