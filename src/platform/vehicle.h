// SPDX-License-Identifier: MIT
// Cars. A VehicleController turns the Rigidbody on its object into a car on
// four raycast wheels (front left, front right, rear left, rear right), driven
// by a VehicleInput from the player's controls or a ComputerDriver. The car
// faces its object's +z with +x to its right; a positive steer turns it right.
// VehicleRegistry knows the player's active car: activating a car marked
// isPlayer makes it the active one.
#pragma once

#include <string_view>
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/scene_object.h"
#include "platform/type_registry.h"

namespace curbside {

class Rigidbody;

namespace detail {
struct VehicleRecord;
struct VehicleAccess;
}  // namespace detail

enum class Drivetrain { RearWheels, FrontWheels, AllWheels };
template <>
struct EnumNames<Drivetrain> {
    static constexpr std::string_view values[] = {"RearWheels", "FrontWheels", "AllWheels"};
};

// How one car drives: scene data, so every car of the garage can differ. Its
// mass is its Rigidbody's. Forces are newtons over the whole car, speeds km/h,
// angles degrees, lengths metres in the car's frame from its object's origin.
struct VehicleTuning {
    // The drive force at a speed is maxEngineForce times the torque curve,
    // sampled evenly from standing still (first value) to topSpeed (last).
    float maxEngineForce = 7000;
    std::vector<float> torqueCurve{1.0f, 1.0f, 0.95f, 0.85f, 0.7f, 0.5f};
    float topSpeed = 180;
    float reverseForce = 3500;
    float reverseTopSpeed = 30;
    Drivetrain drivetrain = Drivetrain::RearWheels;
    float brakeForce = 14000;
    float handbrakeForce = 9000;  // rear wheels only
    float rollingResistance = 500;
    // Full steering gives maxSteerAngle at low speed and narrows as speed grows,
    // so that it never asks for more sideways pull than corneringGrip (m/s²).
    float maxSteerAngle = 35;
    float corneringGrip = 10;
    float steerSpeed = 150;       // degrees per second the front wheels turn
    float grip = 2.2f;            // tyre friction
    float handbrakeGrip = 0.55f;  // share of the grip the rear keeps under the handbrake
    float suspensionStiffness = 35;
    float suspensionDamping = 5;
    float suspensionCompression = 3.5f;
    float suspensionRestLength = 0.3f;
    float maxSuspensionTravel = 0.25f;
    float rollInfluence = 0.1f;
    float wheelRadius = 0.36f;
    float halfTrack = 0.8f;  // wheel centre line from the car's middle, sideways
    float frontAxle = 1.3f;  // forward of the origin
    float rearAxle = -1.25f;
    float wheelHeight = 0.45f;  // suspension mounts above the origin
    // Nitro: a boost multiplies the drive force and raises the top speed while
    // the tank lasts; the tank holds 0..100 and refills while not boosting.
    float nitroForceFactor = 1.6f;
    float nitroTopSpeedBonus = 40;
    float nitroSpendRate = 25;  // per second of boost
    float nitroRefillRate = 4;  // per second
};

// What the driver asks for this moment: steer -1 (full left) .. 1 (full right),
// pedals 0..1. Brake held at a standstill reverses.
struct VehicleInput {
    float steer = 0;
    float throttle = 0;
    float brake = 0;
    bool handbrake = false;
    bool nitro = false;
    constexpr bool operator==(const VehicleInput&) const = default;
};

class VehicleController : public Behaviour {
public:
    bool isPlayer = false;  // activating the car makes it the active player vehicle
    bool engineOnAtStart = true;
    VehicleTuning tuning;
    // Wheel models placed from the simulation: front left, front right, rear left, rear right.
    std::vector<Ref<SceneObject>> wheels;

    void StartEngine();
    void StopEngine();
    bool EngineRunning() const { return engineOn_; }
    // In neutral the engine does not drive the wheels; brakes and steering still work.
    void SetNeutralGear(bool neutral);
    bool NeutralGear() const { return neutral_; }
    // Along the car's forward axis, km/h; negative when rolling backwards.
    float Speed() const;
    // Gives the car this speed along its forward axis; 0 stops it dead.
    void SetSpeed(float kmh);
    float Nitro() const { return nitro_; }  // 0..100
    void SetNitro(float amount);
    bool Boosting() const { return boosting_; }

    void SetInput(const VehicleInput& input) { input_ = input; }
    const VehicleInput& CurrentInput() const { return input_; }
    float SteeringAngle() const { return steerAngle_; }  // degrees of the front wheels, + right
    // The angle full steering gives at the present speed, degrees.
    float SteerReach() const;
    int WheelsOnGround() const;
    // One wheel (0 front left .. 3 rear right) after the last physics step:
    // whether it touches the ground, where, and how much it slides (0 gripping,
    // 1 sliding freely), for tyre smoke and skid marks.
    struct WheelContact {
        bool onGround = false;
        Vector3 point;
        Vector3 normal = Vector3::Up();
        float slip = 0;
    };
    const WheelContact& Wheel(int index) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    ~VehicleController() override;

private:
    friend struct detail::VehicleAccess;
    // The body on this object, found at the first reading of the speed and
    // again only once it has gone: the speed is read many times a frame.
    Rigidbody* Body() const;
    mutable Ref<Rigidbody> body_;
    detail::VehicleRecord* record_ = nullptr;
    VehicleInput input_;
    bool engineOn_ = true;
    bool neutral_ = false;
    bool boosting_ = false;
    float nitro_ = 100;
    float steerAngle_ = 0;
    int wheelsOnGround_ = 0;  // counted after each step, before the wheel poses are placed
    WheelContact wheelContacts_[4];
};

// Drives the car on its object down a path at full throttle, steering at the
// next point. The path is an object whose children, in order, are the points;
// past the last one it keeps the last leg's heading, or on a loop goes round again.
class ComputerDriver : public Behaviour {
public:
    Ref<SceneObject> path;
    float reachDistance = 8;  // a point counts as passed this close, or once behind the car
    float throttle = 1;
    bool loop = false;

    int NextPoint() const { return next_; }
    void OnEnable() override;
    void FixedUpdate() override;

private:
    int next_ = 0;
};

class VehicleRegistry {
public:
    static void SetActivePlayerVehicle(VehicleController* vehicle);
    // Tests false once the car is destroyed (or when none was set). Read by
    // several behaviours every frame: a reference, so reading copies no handle.
    static const Ref<VehicleController>& ActivePlayerVehicle();
    static bool HasActivePlayerVehicle() { return static_cast<bool>(ActivePlayerVehicle()); }
};

}  // namespace curbside
