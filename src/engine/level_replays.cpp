/*
 * Forwards replay requests to callbacks held separately for each world. Install replaces the
 * current world's whole set; without a callback, KeepCompleted answers false and WatchLast only
 * logs.
 */
#include "platform/level_replays.h"

#include "engine/world.h"
#include "platform/debug_log.h"

namespace curbside {
namespace {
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

void LevelReplays::Install(Backend backend) { Installed() = std::move(backend); }

}  // namespace curbside
