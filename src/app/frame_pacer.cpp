// SPDX-License-Identifier: MIT
#include "app/frame_pacer.h"

#include <chrono>
#include <thread>
#include <utility>

namespace curbside {
namespace {

// Frames averaging under this share of the display's period did not wait for it
// (a swap that waits gives the whole period, give or take its jitter).
constexpr double kUnpacedShare = 0.8;

}  // namespace

FramePacer::FramePacer(double refreshHz, Clock now, Wait wait)
    : period_(1.0 / (refreshHz > 0 ? refreshHz : kDefaultRefreshHz)),
      now_(std::move(now)),
      wait_(std::move(wait)) {}

void FramePacer::FrameDone() {
    const double t = now_();
    if (capping_) {
        if (t < deadline_) {
            wait_(deadline_ - t);
            deadline_ += period_;
        } else {
            // A slow frame: the next gets a whole period, with no burst to catch up.
            deadline_ = t + period_;
        }
        return;
    }
    if (watchStart_ < 0 || ++watched_ < kWatchedFrames) {
        if (watchStart_ < 0) watchStart_ = t;
        return;
    }
    if ((t - watchStart_) / watched_ < kUnpacedShare * period_) {
        capping_ = true;
        deadline_ = t + period_;
        return;
    }
    // Paced by the swap so far; a driver may stop waiting later (a hidden window).
    watchStart_ = t;
    watched_ = 0;
}

FramePacer::Clock SteadyClock() {
    return [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
}

FramePacer::Wait ThreadSleep() {
    return
        [](double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); };
}

}  // namespace curbside
