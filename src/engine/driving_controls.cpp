// SPDX-License-Identifier: MIT
#include "platform/driving_controls.h"

#include <algorithm>
#include <cmath>

#include "engine/input_state.h"
#include "platform/debug_log.h"
#include "platform/game_time.h"
#include "platform/input.h"
#include "platform/type_registry.h"

namespace curbside {
namespace {

// Where pointer `id` is now: the mouse (-1) while its button is held, or the
// touch of that finger while it is down.
bool PointerAt(int id, Vector2& out) {
    if (id < 0) {
        out = Input::MousePosition();
        // The frame of release still counts, so the last position of a drag is not lost.
        return Input::GetMouseButton() || Input::GetMouseButtonUp();
    }
    for (const Touch& t : Input::Touches())
        if (t.fingerId == id) {
            out = t.position;
            // A cancelled touch counts as gone, although `out` has already been written; callers
            // use it only when the result is true.
            return t.phase != TouchPhase::Canceled;
        }
    return false;
}

// The element's centre on the screen (a UI object's world position is in pixels).
Vector2 ScreenCentre(const SceneObject& o) {
    if (auto* rt = o.GetComponent<RectTransform>()) return rt->ScreenRect().Center();
    Vector3 p = o.Position();
    return {p.x, p.y};
}

float WrapDegrees(float a) {
    // Brings an angle into -180 up to, but not including, 180. fmod keeps the sign of its input,
    // hence the correction for negatives: 190 becomes 10 and then -170, while -190 becomes -10,
    // 350 and then 170.
    a = std::fmod(a + 180.0f, 360.0f);
    return (a < 0 ? a + 360.0f : a) - 180.0f;
}

float Held(const Ref<Button>& b) {
    // Pressed first: a button is mostly up, and whether it is active walks up
    // its parents.
    const Button* button = b.TryGet();
    // An unset or destroyed button reads as not held.
    return button && button->Pressed() && button->IsActiveAndEnabled() ? 1.0f : 0.0f;
}

// The frame's keys, controller and named inputs, looked up once a frame.
struct Devices {
    explicit Devices(const InputState::Frame& f) : frame(f) {
        // Names that match none of these are ignored, and if a name occurs twice the later value
        // wins.
        for (const auto& [name, value] : f.named) {
            if (name == "left")
                left = value;
            else if (name == "right")
                right = value;
            else if (name == "throttle")
                throttle = value;
            else if (name == "brake")
                brake = value;
            else if (name == "handbrake")
                handbrake = value;
            else if (name == "nitro")
                nitro = value;
        }
    }
    // KeyCode::Count stands for "no second key". Down turns it away before it is used as an index.
    float Key(KeyCode a, KeyCode b = KeyCode::Count) const {
        return Down(a) || Down(b) ? 1.0f : 0.0f;
    }
    float Axis(GamepadAxis a) const { return frame.axes[static_cast<size_t>(a)]; }
    float Button(GamepadButton b) const {
        return frame.buttons[static_cast<size_t>(b)] ? 1.0f : 0.0f;
    }
    // A reference, not a copy, so a Devices object must not outlive the frame it was built from.
    const InputState::Frame& frame;
    float left = 0, right = 0, throttle = 0, brake = 0, handbrake = 0, nitro = 0;

private:
    bool Down(KeyCode k) const { return k != KeyCode::Count && frame.keys[static_cast<size_t>(k)]; }
};

}  // namespace

// ---------------------------------------------------------------- steering wheel

void SteeringWheel::OnPointerDown(const PointerEventData& e) {
    Vector2 d = e.position - ScreenCentre(Owner());
    held_ = true;
    pointer_ = e.pointerId;
    // Only movement from this angle on turns the wheel, so taking hold of it at any point does not
    // make it jump.
    lastPointerAngle_ = std::atan2(d.y, d.x) * kRad2Deg;
}

void SteeringWheel::OnPointerUp(const PointerEventData& e) {
    // Another finger lifted elsewhere must not let go of the wheel.
    if (e.pointerId == pointer_) held_ = false;
}

void SteeringWheel::OnDisable() {
    held_ = false;
    // Both angles are reset along with the rotation, so `shownAngle_` still matches what is on
    // screen when the wheel is enabled again.
    angle_ = shownAngle_ = 0;
    Owner().SetLocalRotation(Quaternion::Identity());
}

void SteeringWheel::Update() {
    Vector2 p;
    if (held_ && PointerAt(pointer_, p)) {
        Vector2 d = p - ScreenCentre(Owner());
        // Within a pixel of the centre the direction means little. The last angle is kept, and the
        // next reading farther out is measured against it.
        if (d.Magnitude() > 1) {
            // Adding up wrapped differences lets the wheel turn beyond half a circle. Going from
            // 170 to -170 is a raw change of -340, wrapped to 20 anticlockwise, so `angle_` drops
            // by 20. A step of more than 180 degrees in one frame reads as the shorter way round.
            float a = std::atan2(d.y, d.x) * kRad2Deg;
            // Screen angles grow anticlockwise; clockwise steers right.
            angle_ -= WrapDegrees(a - lastPointerAngle_);
            lastPointerAngle_ = a;
        }
    } else {
        // Also reached when the pointer vanished without a pointer-up, so the wheel cannot stay
        // held by a lost touch.
        held_ = false;
        float back = returnSpeed * Time::DeltaTime();
        // Eases back at `returnSpeed` degrees per second and stops at 0 without overshooting: at 5
        // degrees with a step of 8, the result is 0.
        angle_ = angle_ > 0 ? std::max(0.0f, angle_ - back) : std::min(0.0f, angle_ + back);
    }
    // Dragging past the stop is not saved up, so turning back takes effect at once.
    angle_ = std::clamp(angle_, -maxAngle, maxAngle);
    if (angle_ != shownAngle_) {
        shownAngle_ = angle_;
        // Negated because `angle_` is positive clockwise while rotation about forward is positive
        // anticlockwise.
        Owner().SetLocalRotation(Quaternion::AngleAxis(-angle_, Vector3::Forward()));
    }
}

// ---------------------------------------------------------------- joystick

void TouchJoystick::OnPointerDown(const PointerEventData& e) {
    // Only the hold is recorded here; Update works out the value from the pointer's position.
    held_ = true;
    pointer_ = e.pointerId;
}

void TouchJoystick::OnPointerUp(const PointerEventData& e) {
    if (e.pointerId == pointer_) Release();
}

void TouchJoystick::OnDisable() { Release(); }

// Zeroes the value at once instead of easing it back, and puts the knob at its parent's origin.
void TouchJoystick::Release() {
    held_ = false;
    value_ = {};
    if (SceneObject* k = knob.TryGet()) k->SetLocalPosition({});
}

void TouchJoystick::Update() {
    Vector2 p;
    if (!held_ || !PointerAt(pointer_, p)) {
        // The pointer is gone without a pointer-up, so let go here, or the last value would keep
        // steering.
        if (held_) Release();
        return;
    }
    // At least one pixel, so a radius of 0 does not divide by zero.
    float r = std::max(radius, 1.0f);
    Vector2 d = (p - ScreenCentre(Owner())) / r;
    float m = d.Magnitude();
    // Limits the length, not each axis, so the direction survives. With a radius of 50, an offset
    // of (60, 80) scales to (1.2, 1.6), whose length is 2, and gives (0.6, 0.8).
    value_ = m > 1 ? d / m : d;
    if (SceneObject* k = knob.TryGet()) {
        Vector3 centre = Owner().Position();
        // Placed from the limited value, so the knob stays within the radius even when the finger
        // leaves it.
        k->SetPosition({centre.x + value_.x * r, centre.y + value_.y * r, centre.z});
    }
}

// ---------------------------------------------------------------- controls

void DrivingControls::SetLayout(int number) {
    // A number out of range is logged and the present layout stays in place.
    if (number < kButtons || number > kJoystick) {
        DebugLog("DrivingControls: there is no layout " + std::to_string(number));
        return;
    }
    layout = number;
    ShowLayout();
}

void DrivingControls::ShowLayout() {
    // Shows the root whose index equals `layout` and hides the others; entries without a root are
    // skipped.
    for (size_t i = 0; i < layouts.size(); ++i)
        if (SceneObject* root = layouts[i].root.TryGet())
            root->SetActive(static_cast<int>(i) == layout);
}

void DrivingControls::OnEnable() { ShowLayout(); }

void DrivingControls::OnDisable() {
    // The car is sent an empty input, since it would otherwise be left with the last one given
    // here.
    input_ = {};
    if (VehicleController* car = VehicleRegistry::ActivePlayerVehicle().TryGet())
        car->SetInput(input_);
}

void DrivingControls::LateUpdate() {
    VehicleInput in;
    float steer = 0, throttle = 0, brake = 0, handbrake = 0, nitro = 0;

    // `layout` is also a described field, so it may hold a number with no entry in `layouts`. The
    // on-screen controls are then skipped and the other devices still drive.
    if (layout >= 0 && static_cast<size_t>(layout) < layouts.size()) {
        const DrivingLayout& l = layouts[static_cast<size_t>(layout)];
        throttle = Held(l.throttle);
        brake = Held(l.brake);
        handbrake = Held(l.handbrake);
        nitro = Held(l.nitro);
        // Left and right held together cancel out.
        steer = Held(l.right) - Held(l.left);
        if (layout == kTilt) {
            // Landscape: x runs along the long side, so tilting the right side
            // down moves gravity towards +x.
            Vector3 g = Input::Acceleration();
            // Shaking can push the reading beyond 1, where asin has no result, hence the clamp.
            float tilt = std::asin(std::clamp(g.x, -1.0f, 1.0f)) * kRad2Deg;
            // The dead zone is subtracted, so steering grows from 0 at its edge instead of
            // jumping. With a dead zone of 5 and a full angle of 30, a tilt of 17.5 steers (17.5 -
            // 5) / 25 = 0.5. The divisor is at least 1 in case the two settings meet.
            float live = std::max(std::fabs(tilt) - tiltDeadZone, 0.0f);
            steer += std::copysign(live / std::max(tiltAngle - tiltDeadZone, 1.0f), tilt);
        }
        if (const SteeringWheel* w = l.wheel.TryGet(); w && w->IsActiveAndEnabled())
            steer += w->Steer();
        if (const TouchJoystick* j = l.joystick.TryGet(); j && j->IsActiveAndEnabled()) {
            Vector2 v = j->Value();
            steer += v.x;
            // Pushing up is throttle and pulling down is brake. The unused one is negative and
            // loses to the value already there, which is at least 0.
            throttle = std::max(throttle, v.y);
            brake = std::max(brake, -v.y);
        }
    }

    // The keyboard, a game controller and the named inputs always drive.
    const Devices d(InputState::Instance().Current());
    steer += d.Key(KeyCode::RightArrow, KeyCode::D) - d.Key(KeyCode::LeftArrow, KeyCode::A);
    steer += d.right - d.left;
    float stick = d.Axis(GamepadAxis::LeftX);
    // Unlike the tilt, the stick is passed on whole once beyond its dead zone: with a zone of 0.2,
    // a reading of 0.25 steers 0.25.
    if (std::fabs(stick) > stickDeadZone) steer += stick;
    // Pedals take the strongest source, so two devices pressed together do not add up. Steering is
    // summed instead, so that opposite directions cancel.
    throttle = std::max({throttle, d.Key(KeyCode::UpArrow, KeyCode::W), d.throttle,
                         d.Axis(GamepadAxis::TriggerRight)});
    brake = std::max(
        {brake, d.Key(KeyCode::DownArrow, KeyCode::S), d.brake, d.Axis(GamepadAxis::TriggerLeft)});
    handbrake =
        std::max({handbrake, d.Key(KeyCode::Space), d.handbrake, d.Button(GamepadButton::South)});
    nitro = std::max({nitro, d.Key(KeyCode::LeftShift, KeyCode::RightShift), d.nitro,
                      d.Button(GamepadButton::RightShoulder)});

    // Clamped only after every source is added. Right key, half a stick to the right and left key
    // make 1 + 0.5 - 1 = 0.5; clamping along the way would give 0.
    in.steer = std::clamp(steer, -1.0f, 1.0f);
    in.throttle = std::clamp(throttle, 0.0f, 1.0f);
    in.brake = std::clamp(brake, 0.0f, 1.0f);
    // Named inputs carry a number, so the two switches need a threshold: 0.5 is still off.
    in.handbrake = handbrake > 0.5f;
    in.nitro = nitro > 0.5f;
    // Stored even when there is no player vehicle to receive it.
    input_ = in;
    if (VehicleController* car = VehicleRegistry::ActivePlayerVehicle().TryGet())
        car->SetInput(input_);
}

// ---------------------------------------------------------------- descriptions

CURBSIDE_DESCRIBE(SteeringWheel, t) {
    CURBSIDE_FIELD(t, maxAngle);
    CURBSIDE_FIELD(t, returnSpeed);
}

CURBSIDE_DESCRIBE(TouchJoystick, t) {
    CURBSIDE_FIELD(t, radius);
    CURBSIDE_FIELD(t, knob);
}

CURBSIDE_DESCRIBE_RECORD(DrivingLayout, t) {
    CURBSIDE_FIELD(t, root);
    CURBSIDE_FIELD(t, left);
    CURBSIDE_FIELD(t, right);
    CURBSIDE_FIELD(t, throttle);
    CURBSIDE_FIELD(t, brake);
    CURBSIDE_FIELD(t, handbrake);
    CURBSIDE_FIELD(t, nitro);
    CURBSIDE_FIELD(t, wheel);
    CURBSIDE_FIELD(t, joystick);
}

CURBSIDE_DESCRIBE(DrivingControls, t) {
    CURBSIDE_FIELD(t, layout);
    CURBSIDE_FIELD(t, layouts);
    CURBSIDE_FIELD(t, tiltAngle);
    CURBSIDE_FIELD(t, tiltDeadZone);
    CURBSIDE_FIELD(t, stickDeadZone);
    CURBSIDE_OPERATION(t, SetLayout);
}

}  // namespace curbside
