// SPDX-License-Identifier: MIT
// Time as the game sees it. Frame time is the real frame time clamped to 1/3 s
// and multiplied by the time scale; play time is the sum of frame times. A time
// scale of 0 freezes frame time, fixed steps and routine waits.
#pragma once

#include <cstdint>

namespace curbside {

class Time {
public:
    static constexpr float kFixedDeltaTime = 0.02f;
    static constexpr float kMaxFrameTime = 1.0f / 3.0f;

    // Scaled duration of the current frame, in seconds.
    static float DeltaTime();
    // Real duration of the current frame, clamped but not scaled.
    static float UnscaledDeltaTime();
    // Scaled seconds since the runtime started.
    static double PlayTime();
    static float TimeScale();
    // A negative scale, NaN or infinity counts as 0.
    static void SetTimeScale(float scale);
    static float FixedDeltaTime() { return kFixedDeltaTime; }
    // Fixed ticks run since the world started; fixed time is ticks times the fixed step.
    static int64_t FixedTicks();
    static int64_t FrameCount();
};

}  // namespace curbside
