// SPDX-License-Identifier: MIT
#include "app/frame_driver.h"

namespace curbside {

void DriveFrames(const std::function<bool()>& step, const std::function<void()>& done) {
    while (step()) {
    }
    done();
}

}  // namespace curbside
