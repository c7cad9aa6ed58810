// SPDX-License-Identifier: MIT
// The longest run the program plays: a day of play time. A script, a replay
// or a command line that asks for more is refused with one line before the
// run starts, since it would not end in any useful time.
#pragma once

#include <cstdint>

namespace curbside {

inline constexpr double kMaxRunSeconds = 24.0 * 3600.0;
// The loop passes of a recorded run: that day at a fast display's 240 frames
// a second (a pass that steps no time still takes one).
inline constexpr int64_t kMaxRunPasses = static_cast<int64_t>(kMaxRunSeconds) * 240;

}  // namespace curbside
