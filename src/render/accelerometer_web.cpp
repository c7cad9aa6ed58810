// SPDX-License-Identifier: MIT
#include <emscripten.h>

#include "render/accelerometer.h"

namespace curbside {
namespace {

// The page's latest device-motion reading (pre.js), between frames.
struct MotionSample {
    bool fresh = false;
    float x = 0, y = 0, z = 0;
};
MotionSample& LatestMotion() {
    static MotionSample sample;
    return sample;
}

}  // namespace

Accelerometer::Accelerometer() : sensor_(&LatestMotion()) {}
Accelerometer::~Accelerometer() = default;

// A reading is handed on once: between two motion events the game keeps the
// last value it was given, as it does for a sensor that has not moved.
std::optional<Vector3> Accelerometer::Read() {
    MotionSample& s = *static_cast<MotionSample*>(sensor_);
    if (!s.fresh) return std::nullopt;
    s.fresh = false;
    return FromDeviceAcceleration(s.x, s.y, s.z);
}

}  // namespace curbside

// Called by the page for each device-motion event, in the device's own frame
// with gravity included (m/s^2), the same convention as SDL's sensor.
extern "C" EMSCRIPTEN_KEEPALIVE void curbside_motion(float x, float y, float z) {
    curbside::MotionSample& s = curbside::LatestMotion();
    s = {true, x, y, z};
}
