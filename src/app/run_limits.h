// SPDX-License-Identifier: MIT
// When a run ends by itself: after a number of frames or an amount of play
// time, both counted from the world's start (the program's --frames and
// --seconds). The headless loop and the window's loop use the same test.
#pragma once

#include <optional>

#include "engine/world.h"

namespace curbside {

struct RunLimits {
    std::optional<long> frames;     // stop after this many frames
    std::optional<double> seconds;  // stop after this much play time

    bool Reached(World& world) const {
        const TimeState& t = world.Time();
        if (frames && t.frameCount >= *frames) return true;
        return seconds && t.playTime + 1e-9 >= *seconds;
    }
};

}  // namespace curbside
