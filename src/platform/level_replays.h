// Replays of completed levels, kept under the data folder: the game keeps the
// replay of the level it has just completed, and its result screen plays the
// last one back. The program installs what keeps and plays them; without it
// (tests, a run that is itself a replay) nothing is kept.
#pragma once

#include <functional>

namespace curbside {

class LevelReplays {
public:
    // Keeps the replay of the level played since the gameplay scene loaded;
    // false when there is none to keep.
    static bool KeepCompleted();
    // Plays the last kept replay from the next frame on, then returns to the
    // menu; one log line when there is none.
    static void WatchLast();

    struct Backend {
        std::function<bool()> keepCompleted;
        std::function<void()> watchLast;
    };
    // The current world's; an empty Backend removes it.
    static void Install(Backend backend);
};

}  // namespace curbside
