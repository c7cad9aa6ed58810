// SPDX-License-Identifier: MIT
// Sums of saved or displayed amounts. Rewards come from scene data and cash from
// the saved store, so a damaged value must not wrap round into a negative total.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace curbside {

inline int SaturatingSum(int a, int b) {
    std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

}  // namespace curbside
