#include "app/frame_driver.h"

namespace curbside {

void DriveFrames(std::function<bool()> step, std::function<void()> done) {
    while (step()) {
    }
    done();
}

}  // namespace curbside
