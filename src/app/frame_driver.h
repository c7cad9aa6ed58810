// SPDX-License-Identifier: MIT
// Who calls a run's passes: on the desktop a plain loop, in the browser the
// page's animation frame (the browser must get control back between frames,
// so a blocking loop cannot run there). Each build links one driver.
#pragma once

#include <functional>

namespace curbside {

// Calls `step` once a frame until it returns false, then `done` once. The
// desktop's returns after `done`. The browser's never returns: the call
// unwinds to the page, taking its callers' stack frames with it, so nothing
// the frames use may live there (the program keeps its session on the heap).
// `refreshHz` is the display's rate (0: unknown, 60 is taken), which the
// desktop's loop keeps to when the swap does not wait for the display;
// `paced` false runs frames as fast as they come (a screenshot run's fixed
// steps). The browser's animation frame keeps the page's own rate.
void DriveFrames(const std::function<bool()>& step, const std::function<void()>& done,
                 double refreshHz, bool paced);

}  // namespace curbside
