// Who calls a run's passes: on the desktop a plain loop, in the browser the
// page's animation frame (the browser must get control back between frames,
// so a blocking loop cannot run there). Each build links one driver.
#pragma once

#include <functional>

namespace curbside {

// Calls `step` once a frame until it returns false, then `done` once. The
// desktop's returns after `done`; the browser's never returns, and what its
// caller keeps on the stack stays alive for the frames.
void DriveFrames(std::function<bool()> step, std::function<void()> done);

}  // namespace curbside
