// SPDX-License-Identifier: MIT
#include <SDL.h>

#include "render/accelerometer.h"

namespace curbside {

// Keeps the first accelerometer that opens; a failed open leaves sensor_ null and the search goes
// on.
Accelerometer::Accelerometer() {
    for (int i = 0; i < SDL_NumSensors(); ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
            sensor_ = SDL_SensorOpen(i);
            if (sensor_) break;
        }
}

Accelerometer::~Accelerometer() {
    if (sensor_) SDL_SensorClose(static_cast<SDL_Sensor*>(sensor_));
}

std::optional<Vector3> Accelerometer::Read() {
    if (!sensor_) return std::nullopt;
    float v[3] = {};
    if (SDL_SensorGetData(static_cast<SDL_Sensor*>(sensor_), v, 3) != 0) return std::nullopt;
    // Lying face up, the device reports about (0, 0, 9.81), which becomes (0, 0, -1): one g
    // towards the ground.
    return FromDeviceAcceleration(v[0], v[1], v[2]);
}

}  // namespace curbside
