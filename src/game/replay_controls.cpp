// SPDX-License-Identifier: MIT
#include "game/replay_controls.h"

#include "platform/level_replays.h"
#include "platform/type_registry.h"

namespace curbside {

// Polls LevelReplays each frame, shows or hides the bar to match, and turns a press into a speed
// change or the end of watching.
CURBSIDE_DESCRIBE(ReplayControls, t) {
    CURBSIDE_FIELD(t, bar);
    CURBSIDE_FIELD(t, speeds);
    CURBSIDE_FIELD(t, chosenColor);
    CURBSIDE_FIELD(t, otherColor);
}

namespace {
// Paired with speeds by index; the loops stop at the shorter of the two lists.
constexpr int kSpeeds[] = {1, 2, 4};
}  // namespace

void ReplayControls::Update() {
    const bool watching = LevelReplays::Watching();
    if (bar && bar->ActiveSelf() != watching) bar->SetActive(watching);
    if (!watching) {
        // Zero matches no entry of kSpeeds, so the next watch colours the buttons afresh even at
        // the same speed as before.
        shownSpeed_ = 0;
        return;
    }
    if (std::optional<Vector2> press = LevelReplays::TakeWatchPress()) {
        bool taken = false;
        for (size_t i = 0; i < speeds.size() && i < std::size(kSpeeds); ++i)
            if (speeds[i] && speeds[i]->Contains(*press)) {
                LevelReplays::SetWatchSpeed(kSpeeds[i]);
                taken = true;
            }
        if (!taken) LevelReplays::StopWatching();  // SKIP, or anywhere else
    }
    ShowSpeed(LevelReplays::WatchSpeed());
}

void ReplayControls::ShowSpeed(int times) {
    if (times == shownSpeed_) return;
    shownSpeed_ = times;
    // With times at 2, the second button gets chosenColor and the others otherColor.
    for (size_t i = 0; i < speeds.size() && i < std::size(kSpeeds); ++i)
        if (speeds[i]) speeds[i]->color = kSpeeds[i] == times ? chosenColor : otherColor;
}

}  // namespace curbside
