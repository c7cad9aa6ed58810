// SPDX-License-Identifier: MIT
// Replays of completed levels, kept under the data folder: the game keeps the
// replay of the level it has just completed, and its result screen plays the
// last one back. The program installs what keeps and plays them; without it
// (tests, a run that is itself a replay) nothing is kept.
//
// While a level is watched, its own recorded inputs drive it: the game shows
// no ads over it, and the replay's controls (fast-forward, skip) take the
// person's presses.
#pragma once

#include <functional>
#include <optional>

#include "platform/math.h"

namespace curbside {

class LevelReplays {
public:
    // Keeps the replay of the level played since the gameplay scene loaded;
    // false when there is none to keep.
    static bool KeepCompleted();
    // Plays the last kept replay from the next frame on, then returns to the
    // menu; one log line when there is none.
    static void WatchLast();
    // A kept level is being watched.
    static bool Watching();
    // A press of the person watching (screen pixels), taken once; one nobody
    // takes within its frame stops the watching, as a press anywhere does.
    static std::optional<Vector2> TakeWatchPress();
    // How many times real speed the watched level plays: 1, 2 or 4.
    static void SetWatchSpeed(int times);
    static int WatchSpeed();
    // Stops watching at the next frame and returns to the menu.
    static void StopWatching();

    struct Backend {
        std::function<bool()> keepCompleted;
        std::function<void()> watchLast;
        std::function<bool()> watching;
        std::function<std::optional<Vector2>()> takeWatchPress;
        std::function<void(int)> setWatchSpeed;
        std::function<int()> watchSpeed;
        std::function<void()> stopWatching;
    };
    // The current world's; an empty Backend removes it.
    static void Install(Backend backend);
};

}  // namespace curbside
