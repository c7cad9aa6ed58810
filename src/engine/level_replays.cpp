// SPDX-License-Identifier: MIT
#include "platform/level_replays.h"

#include "engine/world.h"
#include "platform/debug_log.h"

namespace curbside {
namespace {
// Passes each question or command about replays to the Backend held for the current world. Each
// method tests its own callback before calling it, so a backend may leave some out and the caller
// gets a harmless default.
LevelReplays::Backend& Installed() { return World::Current().Local<LevelReplays::Backend>(); }
}  // namespace

bool LevelReplays::KeepCompleted() {
    const Backend& b = Installed();
    return b.keepCompleted && b.keepCompleted();
}

void LevelReplays::WatchLast() {
    const Backend& b = Installed();
    if (b.watchLast)
        b.watchLast();
    else
        DebugLog("No replay to watch");
}

bool LevelReplays::Watching() {
    const Backend& b = Installed();
    return b.watching && b.watching();
}

std::optional<Vector2> LevelReplays::TakeWatchPress() {
    const Backend& b = Installed();
    // Without the callback there is no press to report.
    return b.takeWatchPress ? b.takeWatchPress() : std::nullopt;
}

void LevelReplays::SetWatchSpeed(int times) {
    if (const Backend& b = Installed(); b.setWatchSpeed) b.setWatchSpeed(times);
}

int LevelReplays::WatchSpeed() {
    const Backend& b = Installed();
    // The default is 1, not 0, so code that multiplies by the speed still works.
    return b.watchSpeed ? b.watchSpeed() : 1;
}

void LevelReplays::StopWatching() {
    if (const Backend& b = Installed(); b.stopWatching) b.stopWatching();
}

// Replaces the whole set: callbacks left empty in the new backend don't fall back to the old ones.
void LevelReplays::Install(Backend backend) { Installed() = std::move(backend); }

}  // namespace curbside
