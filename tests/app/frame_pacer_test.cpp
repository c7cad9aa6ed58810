// SPDX-License-Identifier: MIT
// The desktop loop's frame cap on a made-up clock: frames that a swap paces are
// left alone; frames that come much faster than the display are held to its rate.
#include <gtest/gtest.h>

#include <vector>

#include "app/frame_pacer.h"

namespace curbside::testing {
namespace {

// A loop whose frames each take `work` seconds, on a clock only it advances.
struct FakeLoop {
    explicit FakeLoop(double refreshHz)
        : pacer(
              refreshHz, [this] { return now; },
              [this](double s) {
                  waits.push_back(s);
                  now += s;
              }) {}
    // Runs `n` frames; the times at which each ended.
    std::vector<double> Frames(int n, double work) {
        std::vector<double> ends;
        for (int i = 0; i < n; ++i) {
            now += work;
            pacer.FrameDone();
            ends.push_back(now);
        }
        return ends;
    }
    double now = 100;
    std::vector<double> waits;
    FramePacer pacer;
};

TEST(FramePacer, FramesTheSwapPacesAreNeverHeld) {
    FakeLoop loop(60);
    loop.Frames(300, 1.0 / 60);
    // Some frames of a waiting swap come a little early; that is no reason to cap.
    for (int i = 0; i < 10; ++i) {
        loop.Frames(1, 0.9 / 60);
        loop.Frames(1, 1.1 / 60);
    }
    EXPECT_FALSE(loop.pacer.Capping());
    EXPECT_TRUE(loop.waits.empty());
}

TEST(FramePacer, FastFramesAreHeldToTheDisplaysRate) {
    struct Case {
        double refreshHz, period;
    } cases[] = {{60, 1.0 / 60}, {144, 1.0 / 144}, {0, 1.0 / 60}};  // 0: the display does not say
    for (const Case& c : cases) {
        FakeLoop loop(c.refreshHz);
        // The first frame starts the watch; the frames after it are watched, not held.
        loop.Frames(FramePacer::kWatchedFrames + 1, 0.001);
        EXPECT_TRUE(loop.pacer.Capping()) << c.refreshHz;
        std::vector<double> ends = loop.Frames(121, 0.001);
        EXPECT_NEAR((ends.back() - ends.front()) / 120, c.period, 1e-9) << c.refreshHz;
        for (size_t i = 1; i < ends.size(); ++i)
            EXPECT_NEAR(ends[i] - ends[i - 1], c.period, 1e-9) << c.refreshHz << " frame " << i;
    }
}

TEST(FramePacer, ASlowFrameWhileCappedBringsNoBurstAfterIt) {
    FakeLoop loop(60);
    loop.Frames(FramePacer::kWatchedFrames + 5, 0.001);
    ASSERT_TRUE(loop.pacer.Capping());
    loop.Frames(1, 0.2);  // a level loading
    const double after = loop.now;
    std::vector<double> ends = loop.Frames(3, 0.001);
    EXPECT_NEAR(ends[0] - after, 1.0 / 60, 1e-9) << "a whole period for the next frame";
    EXPECT_NEAR(ends[1] - ends[0], 1.0 / 60, 1e-9);
}

// A driver that paced the swap and stops (a hidden window, a changed display).
TEST(FramePacer, CapsOnceTheSwapStopsWaiting) {
    FakeLoop loop(60);
    loop.Frames(100, 1.0 / 60);
    ASSERT_FALSE(loop.pacer.Capping());
    loop.Frames(2 * FramePacer::kWatchedFrames, 0.001);
    EXPECT_TRUE(loop.pacer.Capping());
}

}  // namespace
}  // namespace curbside::testing
