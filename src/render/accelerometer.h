// SPDX-License-Identifier: MIT
// The device's accelerometer, where there is one, in the game's frame: g
// towards the ground, along the landscape screen's axes. On the desktop (and
// a phone through SDL) it is SDL's sensor; in the browser, the page's
// device-motion events (accelerometer_web.cpp).
#pragma once

#include <optional>

#include "platform/math.h"

namespace curbside {

class Accelerometer {
public:
    Accelerometer();
    ~Accelerometer();
    Accelerometer(const Accelerometer&) = delete;
    Accelerometer& operator=(const Accelerometer&) = delete;

    // The latest reading; nothing when there is no sensor or no reading yet.
    std::optional<Vector3> Read();

private:
    void* sensor_ = nullptr;
};

// SDL's convention (m/s^2 in the device's upright portrait frame, pointing
// away from the ground, as a phone reports it) into the game's frame.
inline Vector3 FromDeviceAcceleration(float x, float y, float z) {
    constexpr float kStandardGravity = 9.80665f;
    return {y / kStandardGravity, -x / kStandardGravity, -z / kStandardGravity};
}

}  // namespace curbside
