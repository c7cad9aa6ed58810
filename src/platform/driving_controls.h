// SPDX-License-Identifier: MIT
// The on-screen driving controls. Layouts: 0 touch buttons, 1 tilt (the
// device's accelerometer steers), 2 steering wheel, 3 joystick (known, never
// chosen by the game). Each layout has its own UI elements, given in the scene,
// under a root that is shown only while the layout is in use. Whatever the
// layout, the keyboard (arrows and WASD, space handbrake, shift nitro), a game
// controller and the named inputs of scripts drive too. Every frame, after the
// wheel and the stick have read their fingers, the combined input goes to the
// VehicleRegistry's active player vehicle.
#pragma once

#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/scene_object.h"
#include "platform/ui.h"
#include "platform/vehicle.h"

namespace curbside {

// A wheel on the screen: a finger that presses it turns it by going round its
// centre; let go, it springs back. Turning it clockwise steers right.
class SteeringWheel : public Behaviour {
public:
    float maxAngle = 135;     // degrees each way for full steering
    float returnSpeed = 400;  // degrees per second back to the centre once let go

    float Steer() const { return angle_ / (maxAngle > 0 ? maxAngle : 1); }  // -1..1
    bool Held() const { return held_; }

    bool HandlesPointerEvents() const override { return true; }
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void Update() override;
    void OnDisable() override;

private:
    float angle_ = 0;
    float shownAngle_ = 0;
    float lastPointerAngle_ = 0;
    int pointer_ = 0;
    bool held_ = false;
};

// A pad: the finger's offset from its centre, up to `radius` screen pixels, is
// the stick; `knob` (optional) follows the finger.
class TouchJoystick : public Behaviour {
public:
    float radius = 100;
    Ref<SceneObject> knob;

    Vector2 Value() const { return value_; }  // -1..1 each way, y up

    bool HandlesPointerEvents() const override { return true; }
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void Update() override;
    void OnDisable() override;

private:
    void Release();
    Vector2 value_;
    int pointer_ = 0;
    bool held_ = false;
};

// The elements of one layout; any may be left out.
struct DrivingLayout {
    Ref<SceneObject> root;
    Ref<Button> left, right, throttle, brake, handbrake, nitro;
    Ref<SteeringWheel> wheel;
    Ref<TouchJoystick> joystick;
};

class DrivingControls : public Behaviour {
public:
    static constexpr int kButtons = 0, kTilt = 1, kWheel = 2, kJoystick = 3;

    int layout = kButtons;               // the layout at the start
    std::vector<DrivingLayout> layouts;  // by layout number
    float tiltAngle = 25;                // degrees of tilt for full steering
    float tiltDeadZone = 3;              // degrees of tilt that do nothing
    float stickDeadZone = 0.15f;

    // Switches layout at once (0..3); another number is logged and ignored.
    void SetLayout(int number);
    int Layout() const { return layout; }
    // What went to the car this frame.
    const VehicleInput& CurrentInput() const { return input_; }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void ShowLayout();
    VehicleInput input_;
};

}  // namespace curbside
