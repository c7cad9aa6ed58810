// SPDX-License-Identifier: MIT
// Keeps the desktop window's loop at the display's rate when the buffer swap
// does not wait for the display (no vsync: a virtual display, some drivers,
// SDL's offscreen driver); otherwise the loop would draw as fast as it can and
// keep a core busy in the menu or paused. It watches the frames go by and,
// once they come well faster than the display refreshes, waits out the rest of
// each frame's share. With a swap that waits, frames already take the whole
// share and it never waits. The clock and the wait are given, so tests can
// drive it.
#pragma once

#include <functional>

namespace curbside {

class FramePacer {
public:
    using Clock = std::function<double()>;             // seconds, from any start
    using Wait = std::function<void(double seconds)>;  // sleeps that long

    // The rate frames are kept to; 60 when the display does not say.
    static constexpr double kDefaultRefreshHz = 60;
    // Frames watched before deciding whether the swap waits.
    static constexpr int kWatchedFrames = 30;

    FramePacer(double refreshHz, Clock now, Wait wait);
    // After a frame is presented: waits when frames are capped and this one
    // ended early.
    void FrameDone();
    // Whether the swap was found not to wait, and frames are capped.
    bool Capping() const { return capping_; }
    double Period() const { return period_; }

private:
    double period_;
    Clock now_;
    Wait wait_;
    bool capping_ = false;
    double watchStart_ = -1;  // when the frames being watched began
    int watched_ = 0;
    double deadline_ = 0;  // while capping: when the next frame may end
};

// The real clock and sleep of the machine.
FramePacer::Clock SteadyClock();
FramePacer::Wait ThreadSleep();

}  // namespace curbside
