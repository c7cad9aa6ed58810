// SPDX-License-Identifier: MIT
// A wheel's turn about its axle, for the player's cars and the city's alike.
#pragma once

#include "platform/math.h"

namespace curbside {

// The turn of a wheel rolled by `angle` radians about its axle, its x axis:
// (sin h, 0, 0, cos h) for the half angle h. The angle only grows as the car
// drives; h is brought within an eighth of a turn of a multiple of pi / 2 in
// double, then short polynomials stand in for the library's sine and cosine,
// within a few parts in 10^8 of them, at a fraction of the cost of its
// reduction and its calls: four wheels roll each tick.
Quaternion WheelRoll(float angle);

}  // namespace curbside
