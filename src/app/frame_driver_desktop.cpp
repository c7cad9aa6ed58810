// SPDX-License-Identifier: MIT
#include "app/frame_driver.h"

#include "app/frame_pacer.h"

namespace curbside {

// Runs `step` on the caller's stack until it returns false, pacing only between passes, then calls
// `done` and returns.
void DriveFrames(const std::function<bool()>& step, const std::function<void()>& done,
                 double refreshHz, bool paced) {
    FramePacer pacer(refreshHz, SteadyClock(), ThreadSleep());
    while (step())
        if (paced) pacer.FrameDone();
    done();
}

}  // namespace curbside
