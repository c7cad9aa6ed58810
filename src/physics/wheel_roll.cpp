// SPDX-License-Identifier: MIT
#include "physics/wheel_roll.h"

#include <cmath>

namespace curbside {

Quaternion WheelRoll(float angle) {
    constexpr double kHalfPi = 1.57079632679489661923, kTwoOverPi = 0.63661977236758134308;
    // Far past any drive, or not a number: the wheel stands unrolled.
    constexpr double kFarthest = 1e12;
    const double half = static_cast<double>(angle) * 0.5;
    if (!(std::fabs(half) < kFarthest)) return Quaternion::Identity();
    const double q = half * kTwoOverPi;
    const auto quarters = static_cast<long long>(q + (q >= 0 ? 0.5 : -0.5));
    const double y = half - static_cast<double>(quarters) * kHalfPi;  // within -pi/4..pi/4
    const double z = y * y;
    // Taylor series to the 8th and 9th power, the coefficients of z^k from the
    // highest k down: the next terms are below 3e-8 this near 0.
    constexpr double kCos[] = {1 / 40320.0, -1 / 720.0, 1 / 24.0, -1 / 2.0, 1.0};
    constexpr double kSin[] = {1 / 362880.0, -1 / 5040.0, 1 / 120.0, -1 / 6.0, 1.0};
    double c = 0, s = 0;
    for (double k : kCos) c = c * z + k;
    for (double k : kSin) s = s * z + k;
    s *= y;
    // Each quarter turn of h takes (sin, cos) to (cos, -sin).
    double sinH = s, cosH = c;
    switch (quarters & 3) {
        case 1:
            sinH = c;
            cosH = -s;
            break;
        case 2:
            sinH = -s;
            cosH = -c;
            break;
        case 3:
            sinH = -c;
            cosH = s;
            break;
        default:
            break;
    }
    return {static_cast<float>(sinH), 0, 0, static_cast<float>(cosH)};
}

}  // namespace curbside
